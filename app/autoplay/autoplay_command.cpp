/*
 * Runs one career headless from the command line. It checks the options, settles the build list
 * and start scene, opens the log if one was asked for, starts the host, and lets an Autoplayer
 * play until it has nothing more to do. The checks that can refuse come before the host is
 * started, so a bad command line costs no engine. The result then becomes the closing lines and
 * the exit status. Registration only stores the options and a callback; the parser fills the one
 * before the other runs.
 */
#include "app/autoplay/autoplay_command.h"

#include <limits>
#include <memory>
#include <ostream>
#include <utility>

#include "platform/engine/log.h"
#include "platform/prefs/output_file.h"
#include "scenes/build_list.h"

namespace furrow::app::autoplay {

int autoplay_command(const AutoplayOptions& options, Console& console) {
    if (options.levels && *options.levels < 1) {
        console.err << "furrow autoplay: --levels must be at least 1\n";
        return kExitUsage;
    }
    HostSetup setup = host_options(options.common, options.build_list);
    if (!setup.options) {
        console.err << "furrow autoplay: " << setup.error << '\n';
        return kExitUsage;
    }
    HostOptions& settings = *setup.options;
    // Filled in here when the options gave none, because the start scene is picked from this list
    // before the host exists.
    if (!settings.build_list) settings.build_list = scenes::make_build_list(settings.device);
    // The first scene there is, as a player's launch starts: build index 0 in the game's list.
    const std::vector<int> indices = settings.build_list->indices();
    if (indices.empty()) {
        console.err << "furrow autoplay: the build list holds no scenes\n";
        return kExitUsage;
    }
    settings.start_scene = indices.front();
    // Checked before the log file is opened, so a run that cannot start leaves nothing behind.
    if (const StartScene start = resolve_start_scene(*settings.build_list, settings.start_scene); start.index < 0) {
        console.err << "furrow autoplay: " << start.error << '\n';
        return kExitUsage;
    }

    // The level lines are the output; the engine log is written only where --log asks.
    engine::OutputFile log_file;
    if (options.common.log_file && !log_file.open(*options.common.log_file, engine::WriteMode::truncate)) {
        console.err << "furrow autoplay: " << log_file.error() << '\n';
        return kExitUsage;
    }

    // Declared before the host: they must outlive the engine that writes to them.
    engine::StreamSink printed(log_file);
    // Starts at the machine's present time and from then on moves one frame per engine step, so
    // the time the game reads keeps pace with its own frames however fast the loop runs.
    runner::VirtualClock clock(std::chrono::system_clock::now());
    if (log_file.is_open()) settings.log_sinks = {&printed};
    settings.wall_clock = &clock;

    StartedHost started = start_host(std::move(settings), "autoplay", console);
    if (!started.host) return started.exit_code;
    GameHost& host = *started.host;

    AutoplaySettings bot;
    bot.skip_cutscenes = options.skip_cutscenes;
    bot.max_levels = options.levels;
    Autoplayer player(host, bot, &clock);
    const AutoplayResult result = player.play(console.out);
    // Must come before unsaved_progress() is asked below, so that the save made on quitting is
    // judged too.
    host.shutdown();

    // A run that played no level because the story was already over also counts as completed and
    // exits with kExitOk.
    int code = result.all_completed() ? kExitOk : kExitFailed;
    for (const std::string& line : closing_lines(result))
        console.out << line << '\n';
    if (host.unsaved_progress()) {
        console.err << "furrow autoplay: the saved progress could not be written to " << host.prefs().file().string()
                    << '\n';
        // Lost progress overrides the result, even when each level was completed.
        code = kExitFailed;
    }
    return code;
}

void add_autoplay_command(CommandLine& cli, BuildListFactory build_list) {
    // Shared by the option setters and the command callback, which run after this function has
    // returned.
    auto options = std::make_shared<AutoplayOptions>();
    options->build_list = std::move(build_list);
    CLI::App& command =
        cli.add_command("autoplay",
                        "Play the career headless with a bot, from the first scene through the menu, from the saved "
                        "progress as it stands",
                        [options](Console& console) { return autoplay_command(*options, console); });
    add_game_options(command, options->common);
    // The range of 1 to the largest int makes the narrowing cast in the setter lossless.
    add_decimal_option(
        command, "--levels", [options](std::uint64_t n) { options->levels = static_cast<int>(n); }, 1,
        std::numeric_limits<int>::max(), "Stop after N levels were played");
    command.add_flag("--skip-cutscenes", options->skip_cutscenes, "Press the skip button whenever it shows");
    command.footer(
        "One line per level: \"level N completed|failed in S s, coins C\" (game time on a virtual clock of\n"
        "1/60 s a frame), and one per tractor bought in the shop: \"bought a tractor for P coins, coins left C\".\n"
        "Exit status: 0 every level played was completed, 1 a level failed or the bot got stuck (a\n"
        "\"stopped: ...\" line says where), 2 a bad command line or data directory.\n"
        "The engine log is written only with --log FILE.\n");
}

}  // namespace furrow::app::autoplay
