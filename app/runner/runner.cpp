#include "app/runner/runner.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <utility>
#include <variant>

#include "app/pref_value.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/build_list.h"

namespace furrow::app::runner {

namespace fs = std::filesystem;

engine::WallClock::TimePoint VirtualClock::now() const {
    // Whole nanoseconds from the frame count, so the clock never drifts from the frames.
    const auto since_start =
        std::chrono::nanoseconds(static_cast<std::int64_t>(frames_) * 1'000'000'000 / kFramesPerSecond);
    return start_ + std::chrono::duration_cast<TimePoint::duration>(since_start);
}

std::string object_path(const engine::Object& object) {
    std::string path = object.name();
    for (const engine::Object* o = object.parent(); o; o = o->parent())
        path = o->name() + "/" + path;
    return path;
}

namespace {

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

ScriptRunner::Outcome ok() { return {}; }
ScriptRunner::Outcome fail(std::string message) { return {ScriptRunner::Status::failed, std::move(message)}; }

std::string line_of(const engine::LogEntry& entry) {
    return "[" + std::string(engine::level_tag(entry.level)) + "] " + entry.text;
}

std::string describe_scene(const engine::SceneInfo& scene) {
    if (scene.index < 0) return "no scene loaded yet";
    return "build index " + std::to_string(scene.index) + " " + in_quotes(scene.name);
}

bool scene_matches(const SceneRef& wanted, const engine::SceneInfo& scene) {
    if (scene.index < 0) return false;
    if (const int* index = std::get_if<int>(&wanted)) return *index == scene.index;
    return std::get<std::string>(wanted) == scene.name;
}

// The target's volume when contacts decide the goto, else null and distance decides.
const engine::TriggerVolume* target_volume(const engine::Object& target) {
    const auto* volume = target.get_component_in_children<engine::TriggerVolume>();
    return volume && volume->is_active_and_enabled() ? volume : nullptr;
}

float distance_to(const engine::Object& body, const engine::Object& target) {
    return (aim_point(target) - body.position()).flat_length();
}

std::string metres(float m) {
    std::ostringstream out;
    out.precision(1);
    out << std::fixed << m << " m";
    return out.str();
}

std::string seconds_text(std::int64_t frames) {
    std::ostringstream out;
    out << static_cast<double>(frames) / kFramesPerSecond << " s";
    return out.str();
}

std::string handler_list(const engine::HandlerTable& table) {
    if (table.size() == 0) return "it publishes none";
    std::string out = "it publishes ";
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i) out += ", ";
        out += std::string(table.entries()[i].name) + (table.entries()[i].takes_int ? "(INT)" : "");
    }
    return out;
}

}  // namespace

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

ScriptRunner::ScriptRunner(GameHost& host, const engine::CaptureSink& log, VirtualClock* clock)
    : host_(host), log_(log), clock_(clock) {}

bool ScriptRunner::step_frame() {
    host_.engine().step(kFrameSeconds);
    ++frames_;
    if (clock_) clock_->advance_frame();
    return !host_.engine().quit_requested();
}

ScriptRunner::Outcome ScriptRunner::execute(const Command& c) {
    engine::Engine& engine = host_.engine();
    switch (c.kind) {
        case CommandKind::wait:
        case CommandKind::frames: return advance(c.frames);
        case CommandKind::press: return press(c);
        case CommandKind::set_pref: return set_pref(c);
        case CommandKind::expect_scene: return expect_scene(c);
        case CommandKind::expect_active: return expect_active(c, true);
        case CommandKind::expect_inactive: return expect_active(c, false);
        case CommandKind::expect_text: return expect_text(c);
        case CommandKind::expect_pref: return expect_pref(c);
        case CommandKind::expect_log: return expect_log(c, true);
        case CommandKind::expect_no_log: return expect_log(c, false);
        case CommandKind::call: return call(c);
        case CommandKind::move: return move(c);
        case CommandKind::go_to: return go_to(c);
        case CommandKind::network: host_.device().set_network(c.on); return ok();
        case CommandKind::background: engine.set_background(true); return ok();
        case CommandKind::foreground: engine.set_background(false); return ok();
        case CommandKind::quit: return {Status::quit, {}};
    }
    return ok();
}

ScriptRunner::Outcome ScriptRunner::advance(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i)
        if (!step_frame()) return {Status::quit, {}};
    return ok();
}

ScriptRunner::Outcome ScriptRunner::press(const Command& c) {
    const NamedObject found = find_named_object(host_.engine(), c.name);
    if (!found.object) return fail(found.error);
    auto* button = found.object->get_component<engine::Button>();
    if (!button) return fail("expected a button on " + in_quotes(object_path(*found.object)) + ", got none");
    if (!found.object->active_in_hierarchy())
        return fail("expected button " + in_quotes(c.name) + " active, got inactive");
    if (!button->interactable)
        return fail("expected button " + in_quotes(c.name) + " interactable, got not interactable");
    button->click();
    return ok();
}

ScriptRunner::Outcome ScriptRunner::set_pref(const Command& c) {
    engine::PrefsStore& store = host_.prefs();
    if (const auto* number = std::get_if<std::int32_t>(&c.value))
        store.set_int(c.name, *number);
    else
        store.set_string(c.name, std::get<std::string>(c.value));
    return ok();
}

ScriptRunner::Outcome ScriptRunner::expect_scene(const Command& c) {
    const engine::SceneInfo& scene = host_.engine().active_scene();
    if (scene_matches(c.scene, scene)) return ok();
    return fail("expected scene " + describe(c.scene) + ", got " + describe_scene(scene));
}

ScriptRunner::Outcome ScriptRunner::expect_active(const Command& c, bool active) {
    const NamedObject found = find_named_object(host_.engine(), c.name);
    if (!found.object) return fail(found.error);
    const bool is_active = found.object->active_in_hierarchy();
    if (is_active == active) return ok();
    const auto word = [](bool a) { return a ? "active" : "inactive"; };
    return fail("expected " + in_quotes(c.name) + " " + word(active) + ", got " + word(is_active));
}

ScriptRunner::Outcome ScriptRunner::expect_text(const Command& c) {
    const NamedObject found = find_named_object(host_.engine(), c.name);
    if (!found.object) return fail(found.error);
    const auto* label = found.object->get_component<engine::Text>();
    if (!label) return fail("expected a text label on " + in_quotes(object_path(*found.object)) + ", got none");
    if (label->text == c.text) return ok();
    return fail("expected text " + engine::prefs_quote(c.text) + " on " + in_quotes(c.name) + ", got " +
                engine::prefs_quote(label->text));
}

ScriptRunner::Outcome ScriptRunner::expect_pref(const Command& c) {
    const std::optional<engine::PrefsValue> value = find_pref(host_.prefs(), c.name);
    // An absent key is what the game reads as 0, so it passes for an expected 0 and nothing else.
    const bool absent_zero =
        !value && std::holds_alternative<std::int32_t>(c.value) && std::get<std::int32_t>(c.value) == 0;
    if ((value && *value == c.value) || absent_zero) return ok();
    return fail("expected " + format_pref_key(c.name) + " = " + format_pref_value(c.value) + ", got " +
                (value ? format_pref_value(*value) : std::string("no such key")));
}

ScriptRunner::Outcome ScriptRunner::expect_log(const Command& c, bool present) {
    for (const engine::LogEntry& entry : log_.entries()) {
        const std::string line = line_of(entry);
        if (line.find(c.text) == std::string::npos) continue;
        if (present) return ok();
        return fail("expected no log line containing " + engine::prefs_quote(c.text) + ", got " +
                    engine::prefs_quote(line));
    }
    if (!present) return ok();
    const std::size_t lines = log_.entries().size();
    return fail("expected a log line containing " + engine::prefs_quote(c.text) + ", got none in " +
                std::to_string(lines) + (lines == 1 ? " line" : " lines"));
}

ScriptRunner::Outcome ScriptRunner::call(const Command& c) {
    engine::Component* target = host_.engine().find_component_by_class(c.name);
    if (!target) return fail("expected a component of class " + in_quotes(c.name) + ", got none");
    const engine::HandlerEntry* entry = target->handlers().find(c.handler);
    if (!entry)
        return fail("expected a handler " + c.name + "." + c.handler + ", got none; " +
                    handler_list(target->handlers()));
    if (entry->takes_int && !c.argument) return fail("expected an INT for " + c.name + "." + c.handler + ", got none");
    if (!entry->takes_int && c.argument)
        return fail("expected no argument for " + c.name + "." + c.handler + ", got " + std::to_string(*c.argument));
    target->call_handler(c.handler, c.argument ? &*c.argument : nullptr);
    return ok();
}

ScriptRunner::Outcome ScriptRunner::move(const Command& c) {
    engine::Input& input = host_.input();
    Outcome outcome = ok();
    for (std::int64_t i = 0; i < c.frames; ++i) {
        // Held again every frame: a component may clear the input (boarding does).
        input.set_move(c.x, c.z);
        if (!step_frame()) {
            outcome = {Status::quit, {}};
            break;
        }
    }
    input.set_move(0, 0);
    return outcome;
}

ScriptRunner::Outcome ScriptRunner::go_to(const Command& c) {
    const NamedObject found = find_named_object(host_.engine(), c.name);
    if (!found.object) return fail(found.error);
    const engine::ObjectRef target(found.object);
    const engine::Handle<engine::Object> target_handle = found.object->handle();
    engine::Engine& engine = host_.engine();
    engine::Input& input = host_.input();
    const auto& physics = engine.system<engine::PhysicsWorld>();

    const auto reached = [&](const engine::Object& body) {
        if (target_volume(*target)) return physics.touching(body, *target);
        return distance_to(body, *target) <= kReachDistance;
    };

    steering_.reset();
    engine::Object* steered = nullptr;
    for (std::int64_t i = 0;; ++i) {
        if (!target) {
            input.set_move(0, 0);
            return fail("expected to reach " + in_quotes(c.name) + ", got it destroyed");
        }
        engine::Object* body = engine::player_body(engine);
        if (body && reached(*body)) break;
        if (i == c.frames) {
            input.set_move(0, 0);
            if (!body)
                return fail("expected to reach " + in_quotes(c.name) + " within " + seconds_text(c.frames) +
                            ", got no body under the player's control");
            return fail("expected to reach " + in_quotes(c.name) + " within " + seconds_text(c.frames) + ", got " +
                        in_quotes(object_path(*body)) + " " + metres(distance_to(*body, *target)) + " away");
        }
        // Boarding swaps the farmer for a vehicle mid-journey; the new body starts afresh.
        if (body != steered) {
            steering_.reset();
            steered = body;
        }
        // With nobody under control (a boarding shot, a cutscene) time runs with the stick at rest.
        if (body)
            steering_.apply(input, *body, aim_point(*target));
        else
            input.set_move(0, 0);
        const engine::ObjectRef was_steered(body);
        if (!step_frame()) {
            input.set_move(0, 0);
            return {Status::quit, {}};
        }
        // A zone may switch itself off or destroy itself in the step that touched it.
        if (was_steered && physics.entered_this_frame(*was_steered, target_handle)) break;
    }
    input.set_move(0, 0);
    return ok();
}

int run_script(const Script& script, GameHost& host, const engine::CaptureSink& log, std::ostream& err,
               VirtualClock* clock) {
    ScriptRunner runner(host, log, clock);
    int exit_code = kExitOk;
    for (const Command& command : script.commands) {
        const ScriptRunner::Outcome outcome = runner.execute(command);
        if (outcome.status == ScriptRunner::Status::failed) {
            err << script.file << ':' << command.line << ": " << outcome.message << '\n';
            exit_code = kExitFailed;
            break;
        }
        if (outcome.status == ScriptRunner::Status::quit) break;
    }
    host.shutdown();
    if (exit_code == kExitOk && host.unsaved_progress()) {
        err << script.file << ": the saved progress could not be written to " << host.prefs().file().string() << '\n';
        exit_code = kExitFailed;
    }
    return exit_code;
}

namespace {

struct ReadFile {
    std::optional<std::string> text;
    std::string error;
};

ReadFile read_script(const std::string& path) {
    ReadFile result;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        result.error = "furrow run: cannot read " + path + ": it is a directory";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "furrow run: cannot read " + path + ": " + std::strerror(errno);
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        result.error = "furrow run: cannot read " + path;
        return result;
    }
    result.text = std::move(text).str();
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

    HostSetup setup = host_options(options.common, options.build_list);
    if (!setup.options) {
        console.err << "furrow run: " << setup.error << '\n';
        return kExitUsage;
    }
    HostOptions& settings = *setup.options;
    if (!settings.build_list) settings.build_list = scenes::make_build_list(settings.device);
    if (options.start_scene) settings.start_scene = parse_scene_ref(*options.start_scene);
    // Checked here rather than left to the host, so a bad start scene leaves no log file behind.
    const StartScene start = resolve_start_scene(*settings.build_list, settings.start_scene);
    if (start.index < 0) {
        console.err << "furrow run: " << start.error << '\n';
        return kExitUsage;
    }

    std::ofstream log_file;
    std::ostream* log_out = &console.out;
    if (options.common.log_file) {
        log_file.open(*options.common.log_file, std::ios::trunc);
        if (!log_file) {
            console.err << "furrow run: cannot write " << *options.common.log_file << ": " << std::strerror(errno)
                        << '\n';
            return kExitUsage;
        }
        log_out = &log_file;
    }

    // Declared before the host: they must outlive the engine that writes to them.
    engine::StreamSink printed(*log_out);
    engine::CaptureSink captured;
    VirtualClock clock(std::chrono::system_clock::now());
    settings.log_sinks = {&printed, &captured};
    settings.wall_clock = &clock;

    GameHost host(std::move(settings));
    return run_script(*parsed.script, host, captured, console.err, &clock);
}

void add_run_command(CommandLine& cli, BuildListFactory build_list) {
    auto options = std::make_shared<RunOptions>();
    options->build_list = std::move(build_list);
    CLI::App& run = cli.add_command("run", "Play an input script headless, on a virtual clock of 1/60 s per frame",
                                    [options](Console& console) { return run_command(*options, console); });
    run.add_option("SCRIPT", options->script, "The input script, one command per line")->required();
    add_game_options(run, options->common);
    run.add_option_function<std::string>(
           "--start-scene", [options](const std::string& scene) { options->start_scene = scene; },
           "Build index or name of the first scene (default: build index 0)")
        ->type_name("INDEX|NAME");
    run.footer(
        "Script commands, one a line (# starts a comment; TEXT and VALUE may be double-quoted):\n"
        "  wait SECONDS | frames N | move X Z SECONDS | goto NAME [SECONDS]   (these advance frames)\n"
        "  press NAME | call CLASS.HANDLER [INT] | set-pref KEY VALUE\n"
        "  expect-scene NAME|INDEX | expect-active NAME | expect-inactive NAME | expect-text NAME TEXT\n"
        "  expect-pref KEY VALUE | expect-log TEXT | expect-no-log TEXT\n"
        "  network on|off | background | foreground | quit\n"
        "The engine log goes to standard output (or --log FILE), one \"[level] text\" line per entry.\n"
        "Exit status: 0 the script ended or quit, 1 an expectation failed (FILE:LINE: expected ..., got ...)\n"
        "or the progress could not be saved, 2 a bad command line, script file or start scene.\n");
}

}  // namespace furrow::app::runner
