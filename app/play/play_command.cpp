#include "app/play/play_command.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>

#include "app/core/log_pane.h"
#include "app/core/recorder.h"
#include "app/play/session.h"
#include "app/play/terminal.h"
#include "platform/device/url_opener.h"
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/output_file.h"
#include "scenes/build_list.h"

namespace furrow::app::play {

namespace {

using Clock = std::chrono::steady_clock;

// Until the player or the game quits, or a stop signal comes.
void run_loop(GameHost& host, const LogPane& pane, Recorder* recorder) {
    Terminal terminal;
    PlaySession session(host.engine(), &pane, recorder);
    Clock::time_point last = Clock::now();
    Canvas shown(0, 0);
    int unchanged = 0;  // turns since the screen last changed
    while (!session.finished() && !StopSignals::caught()) {
        const Clock::time_point start = Clock::now();
        session.keys(terminal.read_keys(), kFrameSeconds);
        // While a screen of the terminal's own holds the game, real time owes it nothing.
        session.real_time(std::chrono::duration<double>(start - last).count());
        last = start;
        Canvas canvas(terminal.width(), terminal.height());
        session.render(canvas);
        if (canvas != shown) {
            terminal.draw(canvas);
            shown = std::move(canvas);
            unchanged = 0;
        } else {
            ++unchanged;
        }
        const Clock::time_point next = start + (unchanged >= kTurnsBeforeIdle ? kIdleTurn : kTurn);
        terminal.wait_for_key(std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()));
    }
}

}  // namespace

int play(const PlayOptions& options, Console& console, const BuildListFactory& build_list) {
    const BuildListFactory factory =
        build_list ? build_list : [](const engine::DeviceProfile& d) { return scenes::make_build_list(d); };
    CommonOptions common = options.common;
    // Only the game a player plays asks the real service; runs and tests answer for themselves.
    if (!common.country_url) common.country_url = std::string(engine::kPublicCountryUrl);
    HostSetup setup = host_options(common, factory);
    if (!setup.options) {
        console.err << "furrow play: " << setup.error << '\n';
        return kExitUsage;
    }
    HostOptions& host_opts = *setup.options;
    if (options.record)
        if (const std::string clash = output_clash("--record", host_opts.device.data_dir, *options.record);
            !clash.empty()) {
            console.err << "furrow play: " << clash << '\n';
            return kExitUsage;
        }
    if (options.start_scene) {
        host_opts.start_scene = parse_scene_ref(*options.start_scene);
    } else {
        const std::vector<int> indices = host_opts.build_list->indices();
        if (indices.empty()) {
            console.err << "furrow play: the build list holds no scenes\n";
            return kExitFailed;
        }
        host_opts.start_scene = indices.front();
    }
    // Refused before anything is written, the log file included.
    if (const StartScene start = resolve_start_scene(*host_opts.build_list, host_opts.start_scene); start.index < 0) {
        console.err << "furrow play: " << start.error << '\n';
        return kExitUsage;
    }

    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        console.err << "furrow play: needs a terminal (furrow run plays headless)\n";
        return kExitUsage;
    }
    if (const std::string why = Terminal::unusable(); !why.empty()) {
        console.err << "furrow play: " << why
                    << "; play it in a terminal that can (xterm, tmux, screen, a Linux console), or headless with "
                       "furrow run\n";
        return kExitUsage;
    }

    LogPane pane;
    std::unique_ptr<FileLog> file;
    host_opts.log_sinks.push_back(&pane);
    if (options.common.log_file) {
        file = std::make_unique<FileLog>(*options.common.log_file);
        if (!file->ok()) {
            console.err << "furrow play: " << file->error() << '\n';
            return kExitUsage;
        }
        host_opts.log_sinks.push_back(file.get());
    }

    const std::string start_scene =
        std::to_string(resolve_start_scene(*host_opts.build_list, host_opts.start_scene).index);

    // From before the game starts until after its last save: a stop signal ends the loop, not the process.
    const StopSignals stop_signals;
    // Before the screen changes: a refusal is read on the terminal as it was.
    StartedHost started = start_host(std::move(host_opts), "play", console);
    if (!started.host) return started.exit_code;
    GameHost& host = *started.host;
    // Opened only once the game may start: a refused game leaves an earlier recording as it was.
    engine::OutputFile record_file;
    if (options.record && !record_file.open(*options.record, engine::WriteMode::truncate)) {
        console.err << "furrow play: " << record_file.error() << '\n';
        return kExitUsage;
    }
    // The menu's pages open in the desktop's browser; headless runs only log them.
    host.device().opener = [](const std::string& url) { return engine::open_with_desktop(url); };

    std::optional<Recorder> recorder;
    if (options.record) {
        recorder.emplace(record_file);
        recorder->begin(options.common, start_scene, host.prefs());
        recorder->listen_to_country_lookup(host.engine(), host.device().country_lookup_url());
    }

    int code = kExitOk;
    try {
        run_loop(host, pane, recorder ? &*recorder : nullptr);
    } catch (const std::exception& e) {
        // The terminal is back to normal here: the Terminal unwound before this handler.
        console.err << "furrow play: " << e.what() << '\n';
        code = kExitFailed;
    }
    host.shutdown();
    if (recorder) {
        recorder->end();
        record_file.close();
        // Whole, in place of what was written as the game went.
        if (const std::string error = engine::replace_file(*options.record, recorder->script()); !error.empty()) {
            console.err << "furrow play: the recording is incomplete: " << error << '\n';
            code = kExitFailed;
        }
    }
    if (host.unsaved_progress()) {
        console.err << "furrow play: the saved progress could not be written\n";
        code = kExitFailed;
    }
    // Also a signal that came during the save.
    if (const int sig = StopSignals::caught(); sig != 0 && code == kExitOk) code = 128 + sig;
    return code;
}

void add_play_command(CommandLine& cli, BuildListFactory build_list) {
    auto options = std::make_shared<PlayOptions>();
    CLI::App& command = cli.add_command("play", "Play the game in this terminal",
                                        [options, build_list = std::move(build_list)](Console& console) {
                                            return play(*options, console, build_list);
                                        });
    add_game_options(command, options->common);
    command
        .add_option_function<std::string>(
            "--start-scene", [options](const std::string& scene) { options->start_scene = scene; },
            "Scene to start in, by build index or name (default: the lowest build index there is)")
        ->type_name("INDEX|NAME");
    command
        .add_option_function<std::string>(
            "--record", [options](const std::string& file) { options->record = file; },
            "Write the session to FILE as a script that `furrow run FILE --data DIR` replays to the same saved "
            "progress")
        ->type_name("FILE");
}

}  // namespace furrow::app::play
