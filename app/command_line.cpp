/*
 * Builds the command tree on CLI11, checks option values while they are parsed and turns them into
 * the settings a GameHost starts from. Commands are added first; run then looks for a misspelled
 * command, and parsing fires the chosen command's callback, which leaves its result in exit_code_.
 * Option callbacks write through references into the caller's storage, so that storage must
 * outlive the parse. Setup problems come back as values, from which a command can choose its exit
 * status.
 */
#include "app/command_line.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <sstream>
#include <vector>

#include "app/data_dir.h"
#include "app/in_quotes.h"
#include "platform/prefs/data_dir_files.h"

namespace furrow::app {

std::optional<std::uint64_t> parse_decimal(std::string_view text, std::uint64_t min, std::uint64_t max) {
    // The largest 64-bit value has 20 digits, so longer text cannot fit. A lone "0" passes, "007"
    // does not.
    if (text.empty() || text.size() > 20 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, because unsigned overflow would wrap silently. At
        // 1844674407370955161 a next digit of 5 still fits and gives the maximum, while 6 is
        // refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (value < min || value > max) return std::nullopt;
    return value;
}

namespace {

// 1 for 1.0, 0.25 for 0.25: how a range's ends read in a message.
std::string shortest(double value) {
    // Default stream formatting drops trailing zeros and keeps six significant digits, enough for
    // a message but not for reading the value back.
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

CLI::Option* add_decimal_option(CLI::App& command, const std::string& name, std::function<void(std::uint64_t)> store,
                                std::uint64_t min, std::uint64_t max, const std::string& description) {
    // Captures copies, since it runs during the parse, long after this function has returned. The
    // ValidationError it throws is a CLI::ParseError, which run turns into kExitUsage.
    const auto take = [name, store = std::move(store), min, max](const std::string& text) {
        const std::optional<std::uint64_t> value = parse_decimal(text, min, max);
        if (!value)
            throw CLI::ValidationError(name, "takes a decimal number from " + std::to_string(min) + " to " +
                                                 std::to_string(max) + ", got " + in_quotes(text));
        store(*value);
    };
    return command.add_option_function<std::string>(name, take, description)->type_name("N");
}

CLI::Option* add_real_option(CLI::App& command, const std::string& name, double& store, double min, double max,
                             const std::string& description) {
    // Changes only the wording of the message; the range check below applies either way.
    const bool open_ended = max == std::numeric_limits<double>::max();
    const auto take = [name, &store, min, max, open_ended](const std::string& text) {
        char* end = nullptr;
        // strtod skips leading white space by itself, so such text is turned away beforehand. In
        // that case end stays null and the comparison with the end of the text fails as well. For
        // "1.5x" end stops at the x, which fails the same comparison.
        const double value = text.empty() || std::isspace(static_cast<unsigned char>(text.front()))
                                 ? std::nan("")
                                 : std::strtod(text.c_str(), &end);
        // Not a number (nan) and the infinities pass no range check, so they are refused by name.
        if (end != text.c_str() + text.size() || !std::isfinite(value) || value < min || value > max)
            throw CLI::ValidationError(name, "takes a number from " + shortest(min) +
                                                 (open_ended ? " up" : " to " + shortest(max)) + ", got " +
                                                 in_quotes(text));
        // Reached only once every check has passed, so a refused value leaves the default in
        // place.
        store = value;
    };
    return command.add_option_function<std::string>(name, take, description);
}

void add_data_option(CLI::App& command, std::optional<std::string>& data) {
    command
        .add_option_function<std::string>(
            "--data", [&data](const std::string& dir) { data = dir; },
            "Directory of the saved progress (default: $XDG_DATA_HOME/furrow, else ~/.local/share/furrow)")
        ->type_name("DIR");
}

void add_game_options(CLI::App& command, CommonOptions& options) {
    add_data_option(command, options.data);
    add_decimal_option(
        command, "--seed", [&options](std::uint64_t seed) { options.seed = seed; }, 0,
        std::numeric_limits<std::uint64_t>::max(), "Seed of every random choice the run makes (default 0)");
    command
        .add_option_function<std::string>(
            "--log", [&options](const std::string& file) { options.log_file = file; }, "Write the engine log to FILE")
        ->type_name("FILE");
    command.add_flag("--offline", options.offline, "Start with the device's network unreachable");

    // Capping the range at the largest int keeps the narrowing casts below lossless.
    constexpr auto kMostMb = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    add_decimal_option(
        command, "--ram-mb", [&options](std::uint64_t mb) { options.ram_mb = static_cast<int>(mb); }, 0, kMostMb,
        "System memory the device reports, in MB (default 4096)")
        ->type_name("MB");
    add_decimal_option(
        command, "--vram-mb", [&options](std::uint64_t mb) { options.vram_mb = static_cast<int>(mb); }, 0, kMostMb,
        "Graphics memory the device reports, in MB (default 1024)")
        ->type_name("MB");
    // The value add_real_option recognises as having no upper end, so its message reads "from 0
    // up".
    constexpr double kNoEnd = std::numeric_limits<double>::max();
    add_real_option(command, "--ad-fill", options.ads.fill, 0, 1,
                    "Chance that the sandbox ad network fills a load (default 1)")
        ->type_name("RATE");
    add_real_option(command, "--ad-latency", options.ads.latency, 0, kNoEnd,
                    "Mean real seconds from an advert load to its answer (default 1)")
        ->type_name("SECONDS");
    add_real_option(command, "--ad-open-fail", options.ads.open_fail, 0, 1,
                    "Chance that showing a loaded advert fails to open (default 0)")
        ->type_name("RATE");
    command.add_flag("--ads-live", options.ads.live, "Serve ad units other than the published test units");
    command.add_flag("--ads-debug", options.ads_debug, "Turn the ad controller's debug log on");
    command.add_flag("--analytics-unavailable", options.analytics_unavailable,
                     "The analytics dependency check answers UnavailableMissing");
    command.add_option("--platform", options.platform, "Platform profile: phone or ios (default phone)")
        ->type_name("phone|ios")
        ->check(CLI::IsMember({"phone", "ios"}));
    command
        .add_option_function<std::string>(
            "--country-url", [&options](const std::string& url) { options.country_url = url; },
            "Address of the country-lookup service (default: a public service for play, none otherwise)")
        ->type_name("URL");
}

// Exactly one of options and error is filled in. The data directory is settled first because the
// log file is checked against it.
HostSetup host_options(const CommonOptions& common, const BuildListFactory& build_list) {
    HostSetup setup;
    DataDirChoice dir = choose_data_dir(common.data);
    if (!dir.dir) {
        setup.error = dir.error;
        return setup;
    }
    if (common.log_file)
        if (std::string clash = output_clash("--log", *dir.dir, *common.log_file); !clash.empty()) {
            setup.error = std::move(clash);
            return setup;
        }
    HostOptions options;
    options.device.seed = common.seed;
    // Moves the path out of dir, so this has to come after the clash check that reads it.
    options.device.data_dir = std::move(*dir.dir);
    options.device.network = !common.offline;
    options.device.system_memory_mb = common.ram_mb;
    options.device.graphics_memory_mb = common.vram_mb;
    options.device.ads = common.ads;
    options.device.ads_debug = common.ads_debug;
    options.device.analytics_unavailable = common.analytics_unavailable;
    // A word parse_platform gives no value for counts as android.
    options.device.platform = engine::parse_platform(common.platform).value_or(engine::Platform::android);
    options.device.country_url = common.country_url.value_or("");
    // Called once the device profile is complete, because the factory reads it. Without a factory,
    // build_list keeps its default.
    if (build_list) options.build_list = build_list(options.device);
    setup.options = std::move(options);
    return setup;
}

std::string output_clash(std::string_view option, const std::filesystem::path& data_dir, const std::string& file) {
    const std::string over = engine::data_files::written_over(data_dir, file);
    if (over.empty()) return {};
    return std::string(option) + " " + in_quotes(file) + " would write over " + over + " of the data directory " +
           in_quotes(data_dir.string()) + "; name a file of its own";
}

// Only HostError is handled here. Anything else thrown passes through the command's action and is
// reported by run as kExitFailed.
StartedHost start_host(HostOptions options, std::string_view command, Console& console) {
    StartedHost started;
    try {
        started.host = std::make_unique<GameHost>(std::move(options));
    } catch (const HostError& e) {
        console.err << "furrow " << command << ": " << e.what() << '\n';
        started.exit_code = e.kind() == HostError::Kind::start_scene ? kExitUsage : kExitFailed;
    }
    return started;
}

namespace {

// Edits (insert, delete, replace, swap two neighbours) from one word to the other.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b. The first row
    // and column are plain lengths, and each other cell builds on cells already filled.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two neighbouring letters swapped count as one edit: "paly" is 1 from "play", where
            // replacing letters alone would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

CommandLine::CommandLine() : app_("Furrow: a farming game, played in a terminal or run headless.", "furrow") {
    // Exactly one subcommand is required, so a bare "furrow" is a parse error and ends as a usage
    // error.
    app_.require_subcommand(1);
    app_.set_version_flag("--version", std::string("furrow ") + FURROW_VERSION, "Print the version and exit");
}

// Runs ahead of the real parse and judges only the leading words. An empty result means that the
// parser should decide, which includes anything starting with a dash.
std::string CommandLine::unknown_command(CLI::App& parent, std::string_view word, int argc, const char* const* argv,
                                         int at) {
    if (word.empty() || word.front() == '-') return {};
    std::string closest;
    std::size_t best = std::string::npos;
    // Passing an empty filter lists every registered subcommand; the call without arguments would
    // give only those already parsed, none at this point.
    for (CLI::App* command : parent.get_subcommands({})) {
        if (command->get_name() == word) {
            // A command of commands (prefs): its own word is looked at the same way.
            if (at + 1 < argc && !command->get_subcommands({}).empty())
                return unknown_command(*command, argv[at + 1], argc, argv, at + 1);
            return {};
        }
        const std::size_t d = edit_distance(word, command->get_name());
        // The strict comparison keeps the first of equally close names. "paly" scores 1 against
        // "play", within the limit of 4 / 2 = 2 applied below, so it is suggested.
        if (d < best) best = d, closest = command->get_name();
    }
    std::string where = parent.get_parent() ? "furrow " + parent.get_name() : std::string("furrow");
    std::string out = where + ": there is no command " + in_quotes(word);
    // A word no closer than half its letters to any command is no typo of one.
    if (!closest.empty() && best <= std::max<std::size_t>(1, closest.size() / 2))
        out += "; did you mean " + in_quotes(closest) + "?";
    return out + " (" + where + " --help lists the commands)";
}

CLI::App& CommandLine::add_command(const std::string& name, const std::string& description,
                                   std::function<int(Console&)> action, CLI::App* parent) {
    CLI::App* command = (parent ? parent : &app_)->add_subcommand(name, description);
    // The callback captures this and reads console_ when it fires, so it depends on run having set
    // the pointer. A command without an action, such as one that only groups others, gets no
    // callback.
    if (action) command->callback([this, action = std::move(action)] { exit_code_ = action(*console_); });
    return *command;
}

int CommandLine::run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    Console console{out, err};
    // Points at a local, so it is valid only for the length of this call.
    console_ = &console;
    // Reset so that a second run on the same object cannot return the previous command's result.
    exit_code_ = kExitOk;
    if (argc > 1)
        if (const std::string unknown = unknown_command(app_, argv[1], argc, argv, 1); !unknown.empty()) {
            err << unknown << '\n';
            return kExitUsage;
        }
    try {
        // Callbacks fire inside parse, so an exception from a command's action also lands in the
        // handlers below. ParseError is caught first because it is itself a std::exception.
        app_.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app_.exit(e, out, err);
        // Help and version are successes; every other parse error is a usage error.
        return code == 0 ? kExitOk : kExitUsage;
    } catch (const std::exception& e) {
        err << "furrow: " << e.what() << '\n';
        return kExitFailed;
    }
    return exit_code_;
}

int CommandLine::run(int argc, const char* const* argv) { return run(argc, argv, std::cout, std::cerr); }

int CommandLine::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The parser skips the first entry as the program name, and unknown_command starts at index 1,
    // so a placeholder has to stand there. The other pointers borrow from args, which outlives the
    // call.
    std::vector<const char*> argv{"furrow"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return run(static_cast<int>(argv.size()), argv.data(), out, err);
}

}  // namespace furrow::app
