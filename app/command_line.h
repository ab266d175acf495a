#pragma once
// The furrow command line: one CLI11 app, a subcommand per front end or tool. A subcommand is one
// call in main.cpp:
//
//     CommandLine cli;
//     add_prefs_command(cli);
//     runner::add_run_command(cli);
//     return cli.run(argc, argv);
//
// A command that runs the game takes the common game options with add_game_options() and turns
// them into GameHost options with host_options().

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/game_host.h"

namespace furrow::app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a failed expectation, a damaged file, a failed save
inline constexpr int kExitUsage = 2;   // a bad command line or script, a missing file

// Where a command prints; the process's streams, or a test's.
struct Console {
    std::ostream& out;
    std::ostream& err;
};

struct CommonOptions {
    std::optional<std::string> data;
    std::uint64_t seed = 0;
    std::optional<std::string> log_file;
    bool offline = false;
    // The device profile: memory, the stand-ins' behaviour, the platform.
    int ram_mb = 4096;
    int vram_mb = 1024;
    engine::AdSandboxProfile ads;
    bool ads_debug = false;
    bool analytics_unavailable = false;
    std::string platform = "phone";
    // Unset: `furrow play` asks the public service, every other command has none.
    std::optional<std::string> country_url;
};

// A whole number written plainly in decimal, from MIN to MAX: digits only, no sign, no leading zero
// (which would read as octal elsewhere), no base prefix, nothing around it. Nullopt for anything else.
std::optional<std::uint64_t> parse_decimal(std::string_view text, std::uint64_t min, std::uint64_t max);

// An option NAME taking such a number, handed to STORE. Any other form ends the parse as a usage
// error (exit 2) with one line naming the option, the range and what was given.
CLI::Option* add_decimal_option(CLI::App& command, const std::string& name, std::function<void(std::uint64_t)> store,
                                std::uint64_t min, std::uint64_t max, const std::string& description);

// An option NAME taking a real number from MIN to MAX (MAX the largest double: no upper end) into
// STORE. Anything else, not a number (nan) and the infinities included, ends the parse as a usage
// error with one line naming the option, the range and what was given.
CLI::Option* add_real_option(CLI::App& command, const std::string& name, double& store, double min, double max,
                             const std::string& description);

// --data DIR, for tools that read the saved progress without running the game.
void add_data_option(CLI::App& command, std::optional<std::string>& data);
// --data DIR, --seed N, --log FILE, --offline and the device profile (--ram-mb, --vram-mb,
// --ad-fill, --ad-latency, --ad-open-fail, --ads-live, --ads-debug, --analytics-unavailable,
// --platform, --country-url): every command that runs the game.
void add_game_options(CLI::App& command, CommonOptions& options);

using BuildListFactory = std::function<engine::BuildList(const engine::DeviceProfile&)>;

struct HostSetup {
    std::optional<HostOptions> options;
    // Set when options is empty: no data directory could be chosen, or --log names a file of it.
    std::string error;
};

// Device profile (seed, data directory, network) and build list for a run with these options.
HostSetup host_options(const CommonOptions& common, const BuildListFactory& build_list);

// Why the output OPTION names (--log, --record) must not be written: it is the saved progress or
// another file the game keeps in DATA_DIR (compared by device and inode). Empty when it is a file
// of its own. A usage error, found before anything is opened.
std::string output_clash(std::string_view option, const std::filesystem::path& data_dir, const std::string& file);

struct StartedHost {
    std::unique_ptr<GameHost> host;
    int exit_code = kExitOk;  // when host is null: kExitUsage for a start scene, else kExitFailed
};

// The host of a run, or null after "furrow COMMAND: why" went to the error stream: the data
// directory is in use or cannot keep progress, or the start scene does not exist.
StartedHost start_host(HostOptions options, std::string_view command, Console& console);

class CommandLine {
public:
    CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    CLI::App& app() { return app_; }

    // A subcommand of `parent` (the top level when null); its action's result is the exit status.
    CLI::App& add_command(const std::string& name, const std::string& description, std::function<int(Console&)> action,
                          CLI::App* parent = nullptr);

    // Parses once and runs the chosen command. Help prints to `out` and exits 0; a bad command
    // line prints to `err` and exits kExitUsage.
    int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
    int run(int argc, const char* const* argv);
    // Arguments without the program name, for tests.
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

private:
    // "furrow: there is no command ...; did you mean ...?" for a first word that names no command
    // and is no option; empty otherwise.
    std::string unknown_command(CLI::App& parent, std::string_view word, int argc, const char* const* argv, int at);

    CLI::App app_;
    Console* console_ = nullptr;
    int exit_code_ = kExitOk;
};

}  // namespace furrow::app
