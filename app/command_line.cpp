#include "app/command_line.h"

#include <exception>
#include <iostream>
#include <limits>

#include "app/data_dir.h"
#include "app/in_quotes.h"

namespace furrow::app {

std::optional<std::uint64_t> parse_decimal(std::string_view text, std::uint64_t min, std::uint64_t max) {
    if (text.empty() || text.size() > 20 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (value < min || value > max) return std::nullopt;
    return value;
}

CLI::Option* add_decimal_option(CLI::App& command, const std::string& name, std::function<void(std::uint64_t)> store,
                                std::uint64_t min, std::uint64_t max, const std::string& description) {
    const auto take = [name, store = std::move(store), min, max](const std::string& text) {
        const std::optional<std::uint64_t> value = parse_decimal(text, min, max);
        if (!value)
            throw CLI::ValidationError(name, "takes a decimal number from " + std::to_string(min) + " to " +
                                                 std::to_string(max) + ", got " + in_quotes(text));
        store(*value);
    };
    return command.add_option_function<std::string>(name, take, description)->type_name("N");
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

    command.add_option("--ram-mb", options.ram_mb, "System memory the device reports, in MB (default 4096)")
        ->type_name("MB")
        ->check(CLI::NonNegativeNumber);
    command.add_option("--vram-mb", options.vram_mb, "Graphics memory the device reports, in MB (default 1024)")
        ->type_name("MB")
        ->check(CLI::NonNegativeNumber);
    command.add_option("--ad-fill", options.ads.fill, "Chance that the sandbox ad network fills a load (default 1)")
        ->type_name("RATE")
        ->check(CLI::Range(0.0, 1.0));
    command
        .add_option("--ad-latency", options.ads.latency,
                    "Mean real seconds from an advert load to its answer (default 1)")
        ->type_name("SECONDS")
        ->check(CLI::NonNegativeNumber);
    command
        .add_option("--ad-open-fail", options.ads.open_fail,
                    "Chance that showing a loaded advert fails to open (default 0)")
        ->type_name("RATE")
        ->check(CLI::Range(0.0, 1.0));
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

HostSetup host_options(const CommonOptions& common, const BuildListFactory& build_list) {
    HostSetup setup;
    DataDirChoice dir = choose_data_dir(common.data);
    if (!dir.dir) {
        setup.error = dir.error;
        return setup;
    }
    HostOptions options;
    options.device.seed = common.seed;
    options.device.data_dir = std::move(*dir.dir);
    options.device.network = !common.offline;
    options.device.system_memory_mb = common.ram_mb;
    options.device.graphics_memory_mb = common.vram_mb;
    options.device.ads = common.ads;
    options.device.ads_debug = common.ads_debug;
    options.device.analytics_unavailable = common.analytics_unavailable;
    options.device.platform = engine::parse_platform(common.platform).value_or(engine::Platform::android);
    options.device.country_url = common.country_url.value_or("");
    if (build_list) options.build_list = build_list(options.device);
    setup.options = std::move(options);
    return setup;
}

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

CommandLine::CommandLine() : app_("Furrow: a farming game, played in a terminal or run headless.", "furrow") {
    app_.require_subcommand(1);
}

CLI::App& CommandLine::add_command(const std::string& name, const std::string& description,
                                   std::function<int(Console&)> action, CLI::App* parent) {
    CLI::App* command = (parent ? parent : &app_)->add_subcommand(name, description);
    if (action) command->callback([this, action = std::move(action)] { exit_code_ = action(*console_); });
    return *command;
}

int CommandLine::run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    Console console{out, err};
    console_ = &console;
    exit_code_ = kExitOk;
    try {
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
    std::vector<const char*> argv{"furrow"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return run(static_cast<int>(argv.size()), argv.data(), out, err);
}

}  // namespace furrow::app
