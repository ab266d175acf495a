/*
 * Plays a parsed script against a headless game host, with time advanced by frames instead of by
 * the real clock. run_command turns options and script into a started host, run_script feeds each
 * command to a ScriptRunner, and actions that advance time reach the engine through step_frame.
 * Runner and clock each count frames and move together in step_frame, so game time and wall time
 * agree. Log entries go to a printed sink and a captured one, and the runner reads the captured
 * one from the last mark on. Input errors end the run before a host starts; a failed command ends
 * it at that command.
 */
#include "app/runner/runner.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/engine/escape.h"
#include "platform/prefs/output_file.h"
#include "platform/ui/ui.h"
#include "platform/web/web_client.h"
#include "scenes/build_list.h"

namespace furrow::app::runner {

namespace fs = std::filesystem;

// Multiplying before dividing keeps the error under one nanosecond: 90 frames give exactly 1.5 s,
// and 1 frame gives 16,666,666 ns. Adding up that rounded frame instead would lose 40 ns every
// second. The 64-bit product has room for about 9.2 billion frames, over four years of play.
engine::WallClock::TimePoint VirtualClock::now() const {
    // Whole nanoseconds from the frame count, so the clock never drifts from the frames.
    const auto since_start =
        std::chrono::nanoseconds(static_cast<std::int64_t>(frames_) * 1'000'000'000 / kFramesPerSecond);
    // The sum is cast once, at the end, because the clock's own tick may be coarser than a
    // nanosecond.
    return start_ + std::chrono::duration_cast<TimePoint::duration>(since_start + offset_);
}

std::string object_path(const engine::Object& object) {
    std::string path = object.name();
    for (const engine::Object* o = object.parent(); o; o = o->parent())
        path = o->name() + "/" + path;
    return path;
}

// Yields either an object or an error. One active object wins over inactive namesakes, and since
// active ones come first, looking at the second entry is enough to detect ambiguity. When every
// match is inactive the first is returned, so callers that need an active object must check for
// that.
NamedObject find_named_object(const engine::Engine& engine, std::string_view name) {
    NamedObject found;
    const std::vector<engine::Object*> objects = engine.find_objects(name);
    if (objects.empty()) {
        found.error = "expected an object named " + in_quotes(name) + ", got none";
        return found;
    }
    // find_objects lists the active ones first.
    if (objects.size() >= 2 && objects[1]->active_in_hierarchy()) {
        found.error = "expected one active object named " + in_quotes(name) + ", got " +
                      in_quotes(object_path(*objects[0])) + " and " + in_quotes(object_path(*objects[1]));
        return found;
    }
    found.object = objects[0];
    return found;
}

// The checks run from existence to state, so the message names the first thing that stops a touch.
// A null button always comes with an error.
TouchableButton touchable_button(const engine::Engine& engine, std::string_view name) {
    const NamedObject found = find_named_object(engine, name);
    if (!found.object) return {nullptr, found.error};
    auto* button = found.object->get_component<engine::Button>();
    if (!button) return {nullptr, "expected a button on " + in_quotes(object_path(*found.object)) + ", got none"};
    if (!found.object->active_in_hierarchy()) return {nullptr, "expected button " + in_quotes(name) + " active, got inactive"};
    if (!button->interactable)
        return {nullptr, "expected button " + in_quotes(name) + " interactable, got not interactable"};
    return {button, {}};
}

// Local answers are installed only when the device's lookup address is the scripted one, so an
// address given by the caller is left alone. The handler captures this, so the runner must stay in
// place for as long as the client may call it.
ScriptRunner::ScriptRunner(GameHost& host, const engine::CaptureSink& log, VirtualClock* clock)
    : host_(host), log_(log), clock_(clock) {
    auto* web = host_.engine().find_system<engine::WebClient>();
    if (!web || host_.device().country_lookup_url() != kScriptedCountryUrl) return;
    answers_country_ = true;
    web->serve_locally(
        std::string(kScriptedCountryUrl), [this](const std::string&) -> std::optional<engine::WebResponse> {
            // Each request uses up one queued answer, in order, and an empty queue counts as
            // "fail". Any text other than "hang" or "fail" becomes the body of a 200 response.
            std::string answer = "fail";
            if (!country_answers_.empty()) {
                answer = std::move(country_answers_.front());
                country_answers_.pop_front();
            }
            if (answer == "hang") return std::nullopt;
            if (answer == "fail")
                return engine::WebResponse{engine::WebResult::connection_error, 0, {}, "the script answered fail"};
            return engine::WebResponse{engine::WebResult::success, 200, std::move(answer), {}};
        });
}

Outcome ScriptRunner::execute(const Command& command) {
    // Remembers a command that may not run frames for the length of its action, so that step_frame
    // can refuse it by name.
    between_frames_ = command.def->advances_time ? nullptr : &command;
    Outcome outcome = command.def->run(*this, command);
    between_frames_ = nullptr;
    return outcome;
}

// Runs one frame and returns false once the game has asked to quit; that last frame is still
// counted.
bool ScriptRunner::step_frame() {
    if (between_frames_)
        throw std::logic_error(std::string(between_frames_->name()) +
                               " ran a frame, but its registry entry says it acts between frames");
    // Virtual time holds still while a real exchange is in flight: the next frame sees its answer.
    if (auto* web = host_.engine().find_system<engine::WebClient>()) {
        // The network is advanced once before the count is read, then again after each 1 ms sleep.
        // This spends real time only: neither the frame count nor the virtual clock moves.
        for (web->advance_network(); web->in_flight_on_network() > 0; web->advance_network())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A stick or brake the script holds is held again every frame: a component may clear the input.
    if (stick_) host_.input().set_move(stick_->first, stick_->second);
    // Only a held brake is written here; a false brake_ leaves the input as it is.
    if (brake_) host_.input().set_brake(true);
    host_.engine().step(kFrameSeconds);
    ++frames_;
    // The clock moves after the step, so code running inside a frame sees the time reached by the
    // frames before it.
    if (clock_) clock_->advance_frame();
    return !host_.engine().quit_requested();
}

// A quit cuts the rest short: if the 10th of 60 frames asks for it, the other 50 never run. Zero
// frames is a plain success.
Outcome ScriptRunner::advance(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i)
        if (!step_frame()) return quit();
    return ok();
}

std::span<const engine::LogEntry> ScriptRunner::log_window() const {
    const std::vector<engine::LogEntry>& entries = log_.entries();
    // The start is clamped because a subspan beginning past the end is undefined. The result is a
    // view into the sink's entries, so use it before more is logged.
    return std::span(entries).subspan(std::min(window_start_, entries.size()));
}

void ScriptRunner::mark(int line) {
    // With 12 entries logged so far, the window starts at index 12 and is empty until something
    // new arrives.
    window_start_ = log_.entries().size();
    marked_line_ = line;
}

// Stops at the first failed command; a quit ends the script as a success.
int run_script(const Script& script, GameHost& host, const engine::CaptureSink& log, std::ostream& err,
               VirtualClock* clock) {
    ScriptRunner runner(host, log, clock);
    int exit_code = kExitOk;
    for (const Command& command : script.commands) {
        const Outcome outcome = runner.execute(command);
        if (outcome.status == Status::failed) {
            err << script.file << ':' << command.line << ": " << outcome.message << '\n';
            exit_code = kExitFailed;
            break;
        }
        if (outcome.status == Status::quit) break;
    }
    // Shutdown happens after a failure too, and comes before the progress check so that the check
    // covers it. The check is skipped after a failure, which leaves the script's own message as
    // the only one.
    host.shutdown();
    if (exit_code == kExitOk && host.unsaved_progress()) {
        err << script.file << ": the saved progress could not be written to " << host.prefs().file().string() << '\n';
        exit_code = kExitFailed;
    }
    return exit_code;
}

namespace {

struct ReadFile {
    // Unset means the read failed; an empty file is a set, empty string.
    std::optional<std::string> text;
    std::string error;
};

ReadFile read_script(const std::string& path) {
    ReadFile result;
    const std::string shown = engine::escape_text(path);
    std::error_code ec;
    // On some systems a directory opens like a file and only reading it fails, so it is caught by
    // name here. With the error code overload a failed check does not throw, and the open below
    // then reports the reason.
    if (fs::is_directory(path, ec)) {
        result.error = "furrow run: cannot read " + shown + ": it is a directory";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "furrow run: cannot read " + shown + ": " + std::strerror(errno);
        return result;
    }
    // A pipe is a fine script, but an endless one (a device, a runaway writer) must not take all memory.
    std::string text;
    char buffer[1 << 16];
    // The last, partly filled read fails but still delivers bytes, hence the gcount test: 70,000
    // bytes arrive as 65,536 and then 4,464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Tested after every block, so the text never exceeds the limit by more than one buffer.
        if (text.size() > kMaxScriptBytes) {
            result.error = "furrow run: " + shown + " is longer than a script may be (" +
                           std::to_string(kMaxScriptBytes) + " bytes)";
            return result;
        }
    }
    // Reaching the end also sets the fail bit, so only bad() tells a real read error from a normal
    // finish.
    if (in.bad()) {
        result.error = "furrow run: cannot read " + shown;
        return result;
    }
    result.text = std::move(text);
    return result;
}

}  // namespace

int run_command(const RunOptions& options, Console& console) {
    const ReadFile file = read_script(options.script);
    if (!file.text) {
        console.err << file.error << '\n';
        return kExitUsage;
    }
    ParseResult parsed = parse_script(*file.text, options.script);
    if (!parsed.script) {
        console.err << parsed.error << '\n';
        return kExitUsage;
    }

    // A recording replays on the device it was made on; where it keeps its files stays the caller's.
    CommonOptions common = options.common;
    std::optional<std::string> start_scene = options.start_scene;
    if (parsed.script->recorded) {
        apply_recorded_device(parsed.script->recorded->device, common);
        // A scene given on the command line wins over the recorded one.
        if (!start_scene) start_scene = parsed.script->recorded->start_scene;
    }
    HostSetup setup = host_options(common, options.build_list);
    if (!setup.options) {
        console.err << "furrow run: " << setup.error << '\n';
        return kExitUsage;
    }
    HostOptions& settings = *setup.options;
    // This tests the caller's options, not the copy merged with the recorded device, so only an
    // address from the caller keeps the scripted one out. It must precede the build list, which is
    // made from these device settings.
    if (!options.common.country_url) settings.device.country_url = std::string(kScriptedCountryUrl);
    if (!settings.build_list) settings.build_list = scenes::make_build_list(settings.device);
    if (start_scene) settings.start_scene = parse_scene_ref(*start_scene);
    // Checked here rather than left to the host, so a bad start scene leaves no log file behind.
    const StartScene start = resolve_start_scene(*settings.build_list, settings.start_scene);
    if (start.index < 0) {
        console.err << "furrow run: " << start.error << '\n';
        return kExitUsage;
    }

    engine::OutputFile log_file;
    std::ostream* log_out = &console.out;
    if (options.common.log_file) {
        if (!log_file.open(*options.common.log_file, engine::WriteMode::truncate)) {
            console.err << "furrow run: " << log_file.error() << '\n';
            return kExitUsage;
        }
        log_out = &log_file;
    }

    // Declared before the host: they must outlive the engine that writes to them.
    engine::StreamSink printed(*log_out);
    engine::CaptureSink captured;
    // Real time is read once, as the starting point; from then on the clock depends on frames and
    // its offset.
    VirtualClock clock(std::chrono::system_clock::now());
    settings.log_sinks = {&printed, &captured};
    settings.wall_clock = &clock;

    StartedHost started = start_host(std::move(settings), "run", console);
    if (!started.host) return started.exit_code;
    return run_script(*parsed.script, *started.host, captured, console.err, &clock);
}

namespace {

// The registry's commands, one a line, and what a run prints and returns.
std::string commands_help() {
    // The first pass finds the widest entry, so the resize below only pads and never cuts. "brake
    // on|off" counts 5 + 1 + 6 = 12.
    std::size_t width = 0;
    for (const CommandDef& c : commands())
        width = std::max(width, c.name.size() + 1 + c.usage().size());
    std::string out = "Script commands, one a line (# starts a comment; any argument may be double-quoted):\n";
    for (const CommandDef& c : commands()) {
        std::string syntax = std::string(c.name) + (c.args.empty() ? "" : " " + c.usage());
        syntax.resize(width, ' ');
        out += std::string(c.advances_time ? "  * " : "    ") + syntax + "  " + std::string(c.help) + "\n";
    }
    out +=
        "* advances time; every other command acts between two frames. A quoted VALUE is text. The log\n"
        "window is the whole run, or what was logged since the last mark.\n"
        "The engine log goes to standard output (or --log FILE), one \"[level] text\" line per entry.\n"
        "Exit status: 0 the script ended or quit, 1 an expectation failed (FILE:LINE: expected ..., got ...)\n"
        "or the progress could not be saved, 2 a bad command line, script file or start scene.\n";
    return out;
}

}  // namespace

void add_run_command(CommandLine& cli, BuildListFactory build_list) {
    // Parsing happens after this function returns, so the options are shared with the callbacks,
    // which keep them alive.
    auto options = std::make_shared<RunOptions>();
    options->build_list = std::move(build_list);
    CLI::App& run = cli.add_command("run", "Play an input script headless, on a virtual clock of 1/60 s per frame",
                                    [options](Console& console) { return run_command(*options, console); });
    run.add_option("SCRIPT", options->script, "The input script, one command per line")->required();
    add_game_options(run, options->common);
    // Set through a callback so the scene stays unset when the option is absent, which lets a
    // recording supply its own.
    run.add_option_function<std::string>(
           "--start-scene", [options](const std::string& scene) { options->start_scene = scene; },
           "Build index or name of the first scene (default: build index 0)")
        ->type_name("INDEX|NAME");
    run.footer(commands_help());
}

}  // namespace furrow::app::runner
