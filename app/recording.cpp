/*
 * Writes the device a session ran on as one line of command options, and reads such a line back.
 * Reading goes through the same option definitions as the command line, so values are checked by
 * the same rules. The recorded settings are then copied onto the options of a new run, and the
 * same code supplies the quoting for script arguments.
 */
#include "app/recording.h"

#include <sstream>

#include "platform/engine/escape.h"

namespace furrow::app {

namespace {

// Seventeen significant digits are enough for any double to read back as exactly the same value: 1
// is written as 1, and 0.1 as 0.10000000000000001.
std::string number(double value) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

}  // namespace

std::string recording_header(const CommonOptions& d, std::string_view start_scene) {
    std::string out(kRecordingHeader);
    out += " --seed " + std::to_string(d.seed);
    if (d.offline) out += " --offline";
    out += " --ram-mb " + std::to_string(d.ram_mb) + " --vram-mb " + std::to_string(d.vram_mb);
    out += " --ad-fill " + number(d.ads.fill) + " --ad-latency " + number(d.ads.latency) + " --ad-open-fail " +
           number(d.ads.open_fail);
    if (d.ads.live) out += " --ads-live";
    if (d.ads_debug) out += " --ads-debug";
    if (d.analytics_unavailable) out += " --analytics-unavailable";
    out += " --platform " + d.platform;
    if (const std::optional<std::string> scene = script_word(start_scene); scene && !start_scene.empty())
        out += " --start-scene " + *scene;
    return out;
}

std::optional<RecordedDevice> parse_recording_header(std::string_view line, std::string& error) {
    error.clear();
    if (!line.starts_with(kRecordingHeader)) return std::nullopt;
    const std::string_view rest = line.substr(kRecordingHeader.size());
    // The prefix must end at a word break, so "#!furrow runner" counts as no header and error
    // stays empty.
    if (!rest.empty() && rest.front() != ' ') return std::nullopt;
    std::vector<std::string> words;
    std::istringstream in{std::string(rest)};
    for (std::string w; in >> w;)
        words.push_back(w);

    RecordedDevice recorded;
    CLI::App parser("recording header", "furrow run");
    add_game_options(parser, recorded.device);
    parser.add_option_function<std::string>("--start-scene",
                                            [&recorded](const std::string& s) { recorded.start_scene = s; });
    // CLI11 takes a vector of arguments last first, as it consumes them from the back.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        parser.parse(reversed);
    } catch (const std::exception& e) {
        // The line is outside text: what the parser quotes of it is shown escaped.
        error = "the recording's header line: " + engine::escape_text(e.what());
        return std::nullopt;
    }
    // The shared option definitions accept these three, so they have to be refused separately
    // after parsing.
    if (recorded.device.data || recorded.device.log_file || recorded.device.country_url) {
        error = "the recording's header line sets --data, --log or --country-url, which a recording never holds";
        return std::nullopt;
    }
    return recorded;
}

// Copies field by field so that data, log_file and country_url in into keep their values. A new
// device option needs a line here and one in recording_header, or a replay silently loses it.
void apply_recorded_device(const CommonOptions& recorded, CommonOptions& into) {
    into.seed = recorded.seed;
    into.offline = recorded.offline;
    into.ram_mb = recorded.ram_mb;
    into.vram_mb = recorded.vram_mb;
    into.ads = recorded.ads;
    into.ads_debug = recorded.ads_debug;
    into.analytics_unavailable = recorded.analytics_unavailable;
    into.platform = recorded.platform;
}

std::optional<std::string> script_word(std::string_view text) {
    bool plain = !text.empty() && text.front() != '#';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // The cast matters where char is signed: bytes from 0x80 up would compare as negative and
        // be refused, and UTF-8 text with them.
        if (u < 0x20 || u == 0x7F) return std::nullopt;
        if (c == ' ' || c == '"' || c == '\\') plain = false;
    }
    if (plain) return std::string(text);
    // Empty text becomes "" and a leading '#' is quoted too. For example, say "hi" becomes "say
    // \"hi\"".
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace furrow::app
