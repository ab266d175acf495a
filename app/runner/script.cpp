#include "app/runner/script.h"

#include <array>
#include <charconv>
#include <cmath>

#include "app/in_quotes.h"
#include "app/pref_value.h"

namespace furrow::app::runner {

namespace {

struct Syntax {
    std::string_view name;
    CommandKind kind;
    std::string_view usage;  // the arguments, as the error messages show them
    int min_args;
    int max_args;
};

constexpr std::array kSyntax{
    Syntax{"wait", CommandKind::wait, "SECONDS", 1, 1},
    Syntax{"frames", CommandKind::frames, "N", 1, 1},
    Syntax{"press", CommandKind::press, "NAME", 1, 1},
    Syntax{"set-pref", CommandKind::set_pref, "KEY VALUE", 2, 2},
    Syntax{"expect-scene", CommandKind::expect_scene, "NAME|INDEX", 1, 1},
    Syntax{"expect-active", CommandKind::expect_active, "NAME", 1, 1},
    Syntax{"expect-inactive", CommandKind::expect_inactive, "NAME", 1, 1},
    Syntax{"expect-text", CommandKind::expect_text, "NAME TEXT", 2, 2},
    Syntax{"expect-pref", CommandKind::expect_pref, "KEY VALUE", 2, 2},
    Syntax{"expect-log", CommandKind::expect_log, "TEXT", 1, 1},
    Syntax{"expect-no-log", CommandKind::expect_no_log, "TEXT", 1, 1},
    Syntax{"call", CommandKind::call, "CLASS.HANDLER [INT]", 1, 2},
    Syntax{"quit", CommandKind::quit, "", 0, 0},
    Syntax{"move", CommandKind::move, "X Z SECONDS", 3, 3},
    Syntax{"goto", CommandKind::go_to, "NAME [SECONDS]", 1, 2},
    Syntax{"network", CommandKind::network, "on|off", 1, 1},
    Syntax{"background", CommandKind::background, "", 0, 0},
    Syntax{"foreground", CommandKind::foreground, "", 0, 0},
};

struct Token {
    std::string text;
    bool quoted = false;
};

// Splits one line into its words; an error message on a malformed line.
std::string tokenize(std::string_view line, std::vector<Token>& out) {
    std::size_t i = 0;
    const auto blank = [&](std::size_t k) { return line[k] == ' ' || line[k] == '\t'; };
    while (true) {
        while (i < line.size() && blank(i))
            ++i;
        if (i == line.size() || line[i] == '#') return {};
        Token token;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    if (i == line.size()) break;
                    const char e = line[i++];
                    if (e != '"' && e != '\\')
                        return "unknown escape \\" + engine::escape_text(std::string_view(&e, 1)) +
                               " in a quoted argument (only \\\" and \\\\)";
                    token.text += e;
                } else {
                    token.text += c;
                }
            }
            if (!closed) return "unterminated quoted argument";
            if (i < line.size() && !blank(i)) return "expected a space after the closing quote";
        } else {
            while (i < line.size() && !blank(i)) {
                if (line[i] == '"') return "a quote inside an unquoted argument (quote the whole argument)";
                token.text += line[i++];
            }
        }
        out.push_back(std::move(token));
    }
}

std::string arguments_word(std::size_t n) {
    if (n == 0) return "no arguments";
    return std::to_string(n) + (n == 1 ? " argument" : " arguments");
}

bool parse_double(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

// Fills `command` from its arguments; an error message when one is malformed.
std::string fill(Command& command, const std::vector<Token>& args) {
    const auto seconds = [&](const Token& t, std::string_view what, double& out) -> std::string {
        if (!parse_double(t.text, out)) return "bad number " + in_quotes(t.text) + " for " + std::string(what);
        if (out < 0 || out > kMaxSeconds)
            return std::string(what) + " must be from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)) +
                   ", got " + t.text;
        return {};
    };
    const auto name = [&](const Token& t, std::string_view what, std::string& out) -> std::string {
        if (t.text.empty()) return std::string(what) + " must not be empty";
        out = t.text;
        return {};
    };
    const auto value = [&](const Token& t) -> std::string {
        ParsedPrefValue parsed = parse_pref_value(t.text, t.quoted);
        if (!parsed.value) return parsed.error + " (quote it to store it as text)";
        command.value = std::move(*parsed.value);
        return {};
    };

    switch (command.kind) {
        case CommandKind::wait: {
            double s = 0;
            if (auto e = seconds(args[0], "SECONDS", s); !e.empty()) return e;
            command.frames = seconds_to_frames(s);
            return {};
        }
        case CommandKind::frames: {
            const auto n = parse_int32(args[0].text);
            if (!n) return "bad number " + in_quotes(args[0].text) + " for N";
            const auto most = static_cast<std::int64_t>(kMaxSeconds) * kFramesPerSecond;
            if (*n < 0 || *n > most) return "N must be from 0 to " + std::to_string(most) + ", got " + args[0].text;
            command.frames = *n;
            return {};
        }
        case CommandKind::press:
        case CommandKind::expect_active:
        case CommandKind::expect_inactive: return name(args[0], "NAME", command.name);
        case CommandKind::expect_text: command.text = args[1].text; return name(args[0], "NAME", command.name);
        case CommandKind::set_pref:
        case CommandKind::expect_pref:
            if (auto e = name(args[0], "KEY", command.name); !e.empty()) return e;
            return value(args[1]);
        case CommandKind::expect_scene:
            if (args[0].text.empty()) return "NAME|INDEX must not be empty";
            command.scene = args[0].quoted ? SceneRef(args[0].text) : parse_scene_ref(args[0].text);
            return {};
        case CommandKind::expect_log:
        case CommandKind::expect_no_log:
            if (args[0].text.empty()) return "TEXT must not be empty";
            command.text = args[0].text;
            return {};
        case CommandKind::call: {
            const std::string& target = args[0].text;
            const auto dot = target.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == target.size() ||
                target.find('.', dot + 1) != std::string::npos)
                return "call takes CLASS.HANDLER, got " + in_quotes(target);
            command.name = target.substr(0, dot);
            command.handler = target.substr(dot + 1);
            if (args.size() == 2) {
                command.argument = parse_int32(args[1].text);
                if (!command.argument) return "bad integer " + in_quotes(args[1].text) + " for INT";
            }
            return {};
        }
        case CommandKind::move: {
            double axes[2] = {0, 0};
            const char* names[2] = {"X", "Z"};
            for (int k = 0; k < 2; ++k) {
                if (!parse_double(args[static_cast<std::size_t>(k)].text, axes[k]))
                    return "bad number " + in_quotes(args[static_cast<std::size_t>(k)].text) + " for " + names[k];
                if (axes[k] < -1 || axes[k] > 1)
                    return std::string(names[k]) + " must be from -1 to 1, got " +
                           args[static_cast<std::size_t>(k)].text;
            }
            command.x = static_cast<float>(axes[0]);
            command.z = static_cast<float>(axes[1]);
            double s = 0;
            if (auto e = seconds(args[2], "SECONDS", s); !e.empty()) return e;
            command.frames = seconds_to_frames(s);
            return {};
        }
        case CommandKind::go_to: {
            double s = kDefaultGotoSeconds;
            if (args.size() == 2)
                if (auto e = seconds(args[1], "SECONDS", s); !e.empty()) return e;
            command.frames = seconds_to_frames(s);
            return name(args[0], "NAME", command.name);
        }
        case CommandKind::network:
            if (args[0].text != "on" && args[0].text != "off")
                return "network takes on or off, got " + in_quotes(args[0].text);
            command.on = args[0].text == "on";
            return {};
        case CommandKind::quit:
        case CommandKind::background:
        case CommandKind::foreground: return {};
    }
    return {};
}

}  // namespace

std::string_view command_name(CommandKind kind) {
    for (const Syntax& s : kSyntax)
        if (s.kind == kind) return s.name;
    return "?";
}

std::int64_t seconds_to_frames(double seconds) { return std::llround(seconds * kFramesPerSecond); }

ParseResult parse_script(std::string_view text, std::string file) {
    ParseResult result;
    Script script;
    script.file = engine::escape_text(file);
    int line_number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const auto fail = [&](const std::string& what) {
            result.error = script.file + ":" + std::to_string(line_number) + ": " + what;
            return result;
        };
        std::vector<Token> tokens;
        if (std::string e = tokenize(line, tokens); !e.empty()) return fail(e);
        if (tokens.empty()) continue;

        const Syntax* syntax = nullptr;
        if (!tokens[0].quoted)
            for (const Syntax& s : kSyntax)
                if (s.name == tokens[0].text) syntax = &s;
        if (!syntax) return fail("unknown command " + in_quotes(tokens[0].text));

        const std::vector<Token> args(tokens.begin() + 1, tokens.end());
        const auto count = static_cast<int>(args.size());
        if (count < syntax->min_args || count > syntax->max_args) {
            const std::string takes = syntax->usage.empty() ? "no arguments" : std::string(syntax->usage);
            return fail(std::string(syntax->name) + " takes " + takes + ", got " + arguments_word(args.size()));
        }
        Command command;
        command.kind = syntax->kind;
        command.line = line_number;
        if (std::string e = fill(command, args); !e.empty()) return fail(e);
        script.commands.push_back(std::move(command));
    }
    result.script = std::move(script);
    return result;
}

}  // namespace furrow::app::runner
