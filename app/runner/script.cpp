/*
 * Turns script text into checked commands in a single pass that stops at the first fault.
 * parse_script cuts the text into lines, tokenize splits a line into words, the first word picks a
 * CommandDef from the registry, and read_arg converts the remaining words by the shapes that
 * definition lists. The helpers hand back an error string, empty on success, and parse_script
 * alone puts the file and line number in front of it. Commands gather in a local Script that
 * reaches the result only after the last line has passed, so a caller gets a script or an error,
 * not both.
 */
#include "app/runner/script.h"

#include <algorithm>
#include <cmath>

#include "app/in_quotes.h"
#include "app/pref_value.h"
#include "platform/engine/number_text.h"

namespace furrow::app::runner {

namespace {

// One word of a line with its quotes and escapes already resolved. The quoted flag has to travel
// with it, since the text alone no longer shows whether 5 or "5" was written.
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
        // The end test comes first so that line[i] stays in range. A # counts only where a word
        // would begin: a#b is one word, and "#1" in quotes starts with the quote character.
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
                    // A backslash as the last character leaves closed false, so the line is
                    // reported as unterminated.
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
            // Here i is already past the closing quote, so "a"b is refused instead of becoming two
            // words or one.
            if (i < line.size() && !blank(i)) return "expected a space after the closing quote";
        } else {
            while (i < line.size() && !blank(i)) {
                if (line[i] == '"') return "a quote inside an unquoted argument (quote the whole argument)";
                token.text += line[i++];
            }
        }
        // A quoted "" arrives here with empty text and still counts as an argument; whether empty
        // is acceptable is up to read_arg.
        out.push_back(std::move(token));
    }
}

std::string arguments_word(std::size_t n) {
    if (n == 0) return "no arguments";
    return std::to_string(n) + (n == 1 ? " argument" : " arguments");
}

// On failure out keeps its old value, so callers must test the result before using it.
bool parse_double(std::string_view text, double& out) {
    const std::optional<double> number = engine::parse_number(text);
    if (number) out = *number;
    return number.has_value();
}

// "on or off", "a, b or c": the words of a choice's label.
std::vector<std::string_view> choices_of(std::string_view label) {
    // The views point into the label's own characters, so that storage must outlive the returned
    // list.
    std::vector<std::string_view> words;
    for (std::size_t start = 0;;) {
        const std::size_t bar = label.find('|', start);
        words.push_back(label.substr(start, bar - start));
        if (bar == std::string_view::npos) return words;
        start = bar + 1;
    }
}

std::string either(const std::vector<std::string_view>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The last word gets " or " and the ones between get a comma: a|b|c reads "a, b or c", and
        // a single word stands alone.
        if (i) out += i + 1 == words.size() ? " or " : ", ";
        out += words[i];
    }
    return out;
}

// Checks and converts one argument to its shape; an error message when it is malformed.
std::string read_arg(const CommandDef& command, const ArgDef& shape, const Token& token, Arg& arg) {
    arg.text = token.text;
    arg.quoted = token.quoted;
    const std::string label(shape.label);
    const std::string& text = token.text;
    switch (shape.kind) {
        case ArgKind::seconds: {
            double s = 0;
            if (!parse_double(text, s)) return "bad number " + in_quotes(text) + " for " + label;
            if (s < 0 || s > kMaxSeconds)
                return label + " must be from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)) + ", got " + text;
            // Seconds are stored as a frame count, in the same field and unit as an argument given
            // in frames.
            arg.number = seconds_to_frames(s);
            return {};
        }
        case ArgKind::frames:
        case ArgKind::count: {
            const auto n = parse_int32(text);
            if (!n) return "bad number " + in_quotes(text) + " for " + label;
            // The seconds limit expressed in frames, so both ways of giving a duration share one
            // ceiling.
            const auto most = static_cast<std::int64_t>(kMaxSeconds) * kFramesPerSecond;
            if (shape.kind == ArgKind::frames && (*n < 0 || *n > most))
                return label + " must be from 0 to " + std::to_string(most) + ", got " + text;
            // Only a count can fail here, as negative frames were caught above. A count has no
            // ceiling of its own beyond what parse_int32 accepts.
            if (*n < 0) return label + " must be 0 or more, got " + text;
            arg.number = *n;
            return {};
        }
        case ArgKind::axis: {
            double v = 0;
            if (!parse_double(text, v)) return "bad number " + in_quotes(text) + " for " + label;
            if (v < -1 || v > 1) return label + " must be from -1 to 1, got " + text;
            // The range is tested on the double, before narrowing to float.
            arg.real = static_cast<float>(v);
            return {};
        }
        case ArgKind::name:
        case ArgKind::search:
            if (text.empty()) return label + " must not be empty";
            return {};
        case ArgKind::text: return {};
        case ArgKind::integer: {
            const auto n = parse_int32(text);
            if (!n) return "bad integer " + in_quotes(text) + " for " + label;
            arg.number = *n;
            return {};
        }
        case ArgKind::pref_value: {
            ParsedPrefValue parsed = parse_pref_value(text, token.quoted);
            if (!parsed.value) return parsed.error + " (quote it to store it as text)";
            arg.value = std::move(*parsed.value);
            return {};
        }
        case ArgKind::scene:
            if (text.empty()) return label + " must not be empty";
            // Quoting bypasses parse_scene_ref, which is how a script names a scene whose name
            // would otherwise be read as something else.
            arg.scene = token.quoted ? SceneRef(text) : parse_scene_ref(text);
            return {};
        case ArgKind::handler: {
            // Exactly one dot, with text on both sides: Door.Open gives text Door and member Open,
            // while A.B.C, .Open and Door. are refused.
            const auto dot = text.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == text.size() ||
                text.find('.', dot + 1) != std::string::npos)
                return std::string(command.name) + " takes " + label + ", got " + in_quotes(text);
            arg.text = text.substr(0, dot);
            arg.member = text.substr(dot + 1);
            return {};
        }
        case ArgKind::field: {
            // Splits at the first dot and allows more after it, unlike a handler: A.b.c gives text
            // A and member b.c.
            const auto dot = text.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
                return std::string(command.name) + " takes " + label + ", got " + in_quotes(text);
            arg.text = text.substr(0, dot);
            arg.member = text.substr(dot + 1);
            return {};
        }
        case ArgKind::clock_step: {
            double s = 0;
            // The plus sign is required and stripped before parsing; the empty test must stay
            // first because front() needs a character.
            if (text.empty() || text.front() != '+' || !parse_double(text.substr(1), s))
                return label + " is a + and a number of seconds, got " + in_quotes(text);
            if (s < 0 || s > kMaxClockSeconds)
                return label + " must be from +0 to +" + std::to_string(static_cast<long>(kMaxClockSeconds)) +
                       ", got " + text;
            // Kept in whole milliseconds, so +1.5 becomes 1500. Rounding matters because the
            // product can land just under the intended integer.
            arg.number = std::llround(s * 1000);
            return {};
        }
        case ArgKind::choice: {
            // The label doubles as the list of accepted words, so changing its text changes what
            // scripts may say. The match is exact, including case.
            const std::vector<std::string_view> words = choices_of(shape.label);
            if (std::find(words.begin(), words.end(), text) == words.end())
                return std::string(command.name) + " takes " + either(words) + ", got " + in_quotes(text);
            return {};
        }
    }
    return {};
}

}  // namespace

// Empty text gives a script with no commands, not an error. A final newline does not start another
// line.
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
        // Moved on before any of the checks, so the continue for a blank line cannot loop forever.
        // After a last line without a newline it lies past the end, which also ends the loop.
        start = end + 1;
        ++line_number;
        // Files with CRLF endings leave a carriage return here; tokenize does not treat it as
        // blank, so it would stick to the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const auto fail = [&](const std::string& what) {
            result.error = script.file + ":" + std::to_string(line_number) + ": " + what;
            return result;
        };
        // A header begins with #, so tokenize then sees a comment and the line yields no command.
        if (line_number == 1) {
            std::string header_error;
            script.recorded = parse_recording_header(line, header_error);
            if (!header_error.empty()) return fail(header_error);
        }
        std::vector<Token> tokens;
        if (std::string e = tokenize(line, tokens); !e.empty()) return fail(e);
        if (tokens.empty()) continue;

        // A quoted first word is refused even when it spells a command's name.
        const CommandDef* def = tokens[0].quoted ? nullptr : find_command(tokens[0].text);
        if (!def) return fail("unknown command " + in_quotes(tokens[0].text));

        const std::size_t given = tokens.size() - 1;
        const std::size_t most = def->args.size();
        // Arguments are matched to shapes by position, so a definition must list its optional ones
        // last. With two required and one optional, two or three words pass.
        const auto least = static_cast<std::size_t>(
            std::count_if(def->args.begin(), def->args.end(), [](const ArgDef& a) { return !a.optional; }));
        if (given < least || given > most) {
            const std::string usage = def->usage();
            return fail(std::string(def->name) + " takes " + (usage.empty() ? "no arguments" : usage) + ", got " +
                        arguments_word(given));
        }
        Command command;
        command.def = def;
        command.line = line_number;
        // Sized to what was written, not to the definition: an omitted optional argument has no
        // entry, so args.size() must be checked before reading one.
        command.args.resize(given);
        for (std::size_t i = 0; i < given; ++i)
            if (std::string e = read_arg(*def, def->args[i], tokens[i + 1], command.args[i]); !e.empty())
                return fail(e);
        script.commands.push_back(std::move(command));
    }
    result.script = std::move(script);
    return result;
}

}  // namespace furrow::app::runner
