/*
 * Turns a query string into checked options in three stages. The pairs are split, decoded and
 * rewritten as command line arguments; a CLI parser fills the options from them; then come the
 * rules that are the page's own. Each stage can stop with a message in error, and options is
 * filled only at the very end, so a caller never sees a half-read set.
 */
#include "app/page_options.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

#include "app/in_quotes.h"
#include "platform/engine/escape.h"

namespace furrow::app {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoded, '+' a space; nullopt for a '%' not followed by two hexadecimal digits.
std::optional<std::string> decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%41" at the end passes, "%4" does not. "%2F"
            // then gives 2 * 16 + 15 = 47, a slash, and the loop skips the two digits.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hex_digit(text[i + 1]), low = hex_digit(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

PageOptionsRead parse_page_options(std::string_view query) {
    PageOptionsRead read;
    if (query.starts_with('?')) query.remove_prefix(1);
    // `?seed=3&offline` becomes "--seed", "3", "--offline".
    std::vector<std::string> args;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // The last pair is handled apart because npos + 1 wraps to 0, which would leave the query
        // as it was and loop forever.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        // Split at the first '=' and before decoding, so a later '=' or an encoded "%26" stays
        // part of the value.
        const std::size_t eq = pair.find('=');
        const std::optional<std::string> name = decoded(pair.substr(0, eq));
        const std::optional<std::string> value =
            eq == std::string_view::npos ? std::optional<std::string>("") : decoded(pair.substr(eq + 1));
        if (!name || !value) {
            read.error = "the option " + in_quotes(engine::escape_text(pair)) + " is not written as an address writes it";
            return read;
        }
        if (name->empty() || name->front() == '-') {
            read.error = "there is no option " + in_quotes(engine::escape_text(*name)) + " (options are named " +
                         "without dashes: ?seed=3)";
            return read;
        }
        args.push_back("--" + *name);
        // A flag takes no value: `offline` and `offline=` alike.
        if (!value->empty()) args.push_back(*value);
    }

    PageOptions options;
    CLI::App parser("the page's options", "furrow");
    add_game_options(parser, options.common);
    parser.add_option_function<std::string>("--start-scene",
                                            [&options](const std::string& s) { options.start_scene = s; });
    bool autoplay = false;
    PageAutoplay bot;
    // Which bot options were given, spelled as in the address, with a '=' on those that take a
    // value. They are judged after the parse, since autoplay may stand anywhere in the address.
    std::vector<std::string> bot_only;
    parser.add_flag("--autoplay", autoplay);
    add_decimal_option(
        parser, "--speed",
        [&](std::uint64_t n) {
            bot.speed = static_cast<int>(n);
            bot_only.push_back("speed=");
        },
        1, kMostBotSpeed, "");
    add_decimal_option(
        parser, "--levels",
        [&](std::uint64_t n) {
            bot.levels = static_cast<int>(n);
            bot_only.push_back("levels=");
        },
        1, std::numeric_limits<int>::max(), "");
    parser.add_flag_callback("--skip-cutscenes", [&] {
        bot.skip_cutscenes = true;
        bot_only.push_back("skip-cutscenes");
    });
    // CLI11 takes a vector of arguments in reverse order, reading it from the back.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        parser.parse(reversed);
    } catch (const std::exception& e) {
        // The address is outside text: what the parser quotes of it is shown escaped, its options
        // as the address writes them.
        std::string said = e.what();
        for (const std::string& arg : args) {
            if (!arg.starts_with("--")) continue;
            const std::string written = arg.substr(2) + "=";
            // Turns "--seed" in the message into "seed=". The search goes on behind the
            // replacement, so replaced text is not looked at again.
            for (std::size_t at = said.find(arg); at != std::string::npos; at = said.find(arg, at + written.size()))
                said.replace(at, arg.size(), written);
        }
        // Escaped only after the replacing, which compares with the raw arguments.
        read.error = engine::escape_text(said);
        return read;
    }
    // The shared game options include data and log, so the parser accepts both and the page has to
    // refuse them itself.
    if (options.common.data) {
        read.error = "data= does not apply to the page: it keeps the saved progress in this browser";
        return read;
    }
    if (options.common.log_file) {
        read.error = "log= does not apply to the page: the log is the browser console's";
        return read;
    }
    if (!autoplay && !bot_only.empty()) {
        const std::string& option = bot_only.front();
        // "speed=" yields the hint `?autoplay&speed=N`; "skip-cutscenes" has no '=' and gets no N.
        read.error = option + " applies only with autoplay (?autoplay&" + option +
                     (option.ends_with('=') ? "N" : "") + "): it steers the bot";
        return read;
    }
    // The bot's settings are handed on only with the flag, so a filled autoplay is itself the sign
    // that the bot plays.
    if (autoplay) options.autoplay = bot;
    read.options = std::move(options);
    return read;
}

}  // namespace furrow::app
