/*
 * Defines the script language: a table gives each command its name, argument kinds, help text,
 * whether it advances time, and the function that carries it out. find_command looks a name up
 * there, and the resulting Command brings its parsed arguments, which the functions read by
 * position. They act through the ScriptRunner on the engine, the player's input, the store and the
 * phone's services, and return ok, quit or a failure. Failures worded here say what was expected
 * and what was found instead. Commands that take game time run frames through the runner and stop
 * early when the game quits.
 */
#include "app/runner/commands.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <variant>

#include "app/pref_value.h"
#include "app/runner/runner.h"
#include "platform/ads/ad_network.h"
#include "platform/consent/consent.h"
#include "platform/device/device.h"
#include "platform/engine/escape.h"
#include "platform/engine/fields.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"
#include "platform/tracking/tracking.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"

namespace furrow::app::runner {

// A command without a definition still gets a printable name for messages.
std::string_view Command::name() const { return def ? def->name : std::string_view("?"); }

// Joins the argument labels with spaces, optional ones in brackets: goto gives "NAME [SECONDS]",
// and a command without arguments gives an empty string.
std::string CommandDef::usage() const {
    std::string out;
    for (const ArgDef& a : args) {
        if (!out.empty()) out += ' ';
        out += a.optional ? "[" + std::string(a.label) + "]" : std::string(a.label);
    }
    return out;
}

// Rounds to the nearest whole frame, halves away from zero. At 60 frames a second 0.25 s becomes
// 15 frames, 0.01 s becomes 1 and 0.008 s becomes 0.
std::int64_t seconds_to_frames(double seconds) { return std::llround(seconds * kFramesPerSecond); }

namespace {

// The limit of a goto that names none, 7200 frames at 60 a second. The help text in the table
// quotes the 120 as well, so the two change together.
constexpr double kDefaultGotoSeconds = 120;

// The form in which the log expectations search an entry. The level tag is part of it, so a search
// text can include the tag to match only lines of that level.
std::string line_of(const engine::LogEntry& entry) {
    return "[" + std::string(engine::level_tag(entry.level)) + "] " + entry.text;
}

std::string lines_word(std::size_t n) { return std::to_string(n) + (n == 1 ? " log line" : " log lines"); }

// A negative index marks the time before any scene is loaded; scene_matches reads it the same way.
std::string describe_scene(const engine::SceneInfo& scene) {
    if (scene.index < 0) return "no scene loaded yet";
    return "build index " + std::to_string(scene.index) + " " + in_quotes(scene.name);
}

// An INDEX is compared with the build index, a NAME with the whole scene name, case included.
// Before the first scene nothing matches, whichever form the script used.
bool scene_matches(const SceneRef& wanted, const engine::SceneInfo& scene) {
    if (scene.index < 0) return false;
    if (const int* index = std::get_if<int>(&wanted)) return *index == scene.index;
    return std::get<std::string>(wanted) == scene.name;
}

// The target's volume when contacts decide the goto, else null and distance decides.
const engine::TriggerVolume* target_volume(const engine::Object& target) {
    // The volume may sit on a child of the target. One that is inactive or disabled counts as
    // none, so goto falls back on distance instead of waiting for a contact.
    const auto* volume = target.get_component_in_children<engine::TriggerVolume>();
    return volume && volume->is_active_and_enabled() ? volume : nullptr;
}

// Measured to aim_point, the same point the steering heads for, so the distance test and the
// steering agree on where the goal is.
float distance_to(const engine::Object& body, const engine::Object& target) {
    return (aim_point(target) - body.position()).flat_length();
}

// Always one decimal: 3.14159 prints as "3.1 m" and 2 as "2.0 m".
std::string metres(float m) {
    std::ostringstream out;
    out.precision(1);
    out << std::fixed << m << " m";
    return out.str();
}

// Turns a frame count back into seconds without trailing zeros: 90 frames print as "1.5 s" and
// 7200 as "120 s".
std::string seconds_text(std::int64_t frames) {
    std::ostringstream out;
    out << static_cast<double>(frames) / kFramesPerSecond << " s";
    return out.str();
}

// Ends the failure for an unknown handler with the names that would have worked, marking those
// that need an argument, as in "it publishes A, B(INT)".
std::string handler_list(const engine::HandlerTable& table) {
    if (table.size() == 0) return "it publishes none";
    std::string out = "it publishes ";
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i) out += ", ";
        out += std::string(table.entries()[i].name) + (table.entries()[i].takes_int ? "(INT)" : "");
    }
    return out;
}

// --- the player's inputs ---

// The button NAME when a finger could touch it now; else why not.
struct Touchable {
    engine::Button* button = nullptr;
    // Holds the reason when `button` is null; callers test the pointer and return this unchanged.
    Outcome refusal;
};

Touchable touchable_button(ScriptRunner& run, const std::string& name) {
    // The runner:: is needed: unqualified, the name would find this wrapper, which hides the
    // function it calls.
    const TouchableButton found = runner::touchable_button(run.engine(), name);
    return {found.button, found.button ? ok() : fail(found.error)};
}

Outcome press(ScriptRunner& run, const Command& c) {
    const Touchable t = touchable_button(run, c.text(0));
    if (!t.button) return t.refusal;
    // The whole tap happens between two frames and no frame runs here, so effects that need one
    // show only after a later command that advances time.
    t.button->tap();
    return ok();
}

Outcome hold(ScriptRunner& run, const Command& c) {
    const Touchable t = touchable_button(run, c.text(0));
    if (!t.button) return t.refusal;
    // The frames run below may destroy the button. The Ref then tests false and the lift is
    // skipped, where a plain pointer would dangle.
    const engine::Ref<engine::Button> held(t.button);
    held->press();
    // The finger comes up however the time ends, the game quitting included.
    const Outcome outcome = run.advance(c.number(1));
    if (held) held->lift();
    return outcome;
}

// A finger put down on a button or lifted from it, for a button held across other commands; a
// finger that slid off the button, or was lost, lets go without the click.
Outcome touch(ScriptRunner& run, const Command& c) {
    // Letting go looks the object up by name alone and does not ask whether a finger could touch
    // it now: the button may have been covered or switched off since the finger went down, and the
    // finger must still be able to leave it.
    if (c.text(1) == "up" || c.text(1) == "cancel") {
        const NamedObject found = find_named_object(run.engine(), c.text(0));
        if (!found.object) return fail(found.error);
        auto* button = found.object->get_component<engine::Button>();
        if (!button) return fail("expected a button on " + in_quotes(object_path(*found.object)) + ", got none");
        // Lifting needs an earlier touch down that still holds, so an up without a down fails here
        // instead of clicking.
        if (!button->held()) return fail("expected a finger on button " + in_quotes(c.text(0)) + ", got none");
        c.text(1) == "up" ? button->lift() : button->release();
        return ok();
    }
    const Touchable t = touchable_button(run, c.text(0));
    if (!t.button) return t.refusal;
    // press() returns false when the button is already held, so a second down without an up
    // between them fails.
    if (!t.button->press()) return fail("expected button " + in_quotes(c.text(0)) + " free to press, got it held");
    return ok();
}

Outcome stick(ScriptRunner& run, const Command& c) {
    const float x = c.args[0].real, z = c.args[1].real;
    // The centre is stored as no held stick at all, so "stick 0 0" ends an earlier hold. The
    // runner keeps the value for the frames to come, and the input is set at once as well.
    run.hold_stick(x == 0 && z == 0 ? std::nullopt : std::optional(std::pair{x, z}));
    run.host().input().set_move(x, z);
    return ok();
}

Outcome move(ScriptRunner& run, const Command& c) {
    engine::Input& input = run.host().input();
    // Ends an earlier stick command, whose held value would otherwise compete with this one.
    run.hold_stick(std::nullopt);
    Outcome outcome = ok();
    // SECONDS has already become a frame count when the command runs, so the loop counts frames
    // directly; at 60 a second, 1.5 in the script gives 90 turns.
    for (std::int64_t i = 0; i < c.number(2); ++i) {
        // Held again every frame: a component may clear the input (boarding does).
        input.set_move(c.args[0].real, c.args[1].real);
        if (!run.step_frame()) {
            // Breaks instead of returning, so the stick goes back to rest on the way out here too.
            outcome = quit();
            break;
        }
    }
    input.set_move(0, 0);
    return outcome;
}

// Each turn checks that the target still exists, then whether the body has arrived, then whether
// time is up, and only then steers and runs one frame. Arrival comes before the limit, so a body
// that arrives with the last frame passes: with a limit of 2, frames run in turns 0 and 1 and turn
// 2 still tests for arrival before failing. Every way out after the first check of the loop leaves
// the stick at rest.
Outcome go_to(ScriptRunner& run, const Command& c) {
    const std::string& name = c.text(0);
    // Both sides are frames: a SECONDS argument was converted when the script was parsed, the
    // default is converted here.
    const std::int64_t limit = c.has(1) ? c.number(1) : seconds_to_frames(kDefaultGotoSeconds);
    const NamedObject found = find_named_object(run.engine(), name);
    if (!found.object) return fail(found.error);
    const engine::ObjectRef target(found.object);
    // Kept beside the reference because it still identifies the target after the object is gone,
    // which the contact test at the end of the loop needs.
    const engine::Handle<engine::Object> target_handle = found.object->handle();
    engine::Engine& engine = run.engine();
    engine::Input& input = run.host().input();
    run.hold_stick(std::nullopt);
    Steering& steering = run.steering();
    const auto& physics = engine.system<engine::PhysicsWorld>();

    // Dereferences the target, so it may be called only after the loop has checked that the target
    // exists. The volume is looked up again each time: a zone that switches off on the way is
    // judged by distance from then on.
    const auto reached = [&](const engine::Object& body) {
        if (target_volume(*target)) return physics.touching(body, *target);
        return distance_to(body, *target) <= kReachDistance;
    };

    // The steering belongs to the run and may carry state from an earlier goto.
    steering.reset();
    // Only compared, never dereferenced, so it may outlive the body it points to. Null at first,
    // so the first body counts as new.
    engine::Object* steered = nullptr;
    for (std::int64_t i = 0;; ++i) {
        // Comes first because both the arrival test and the aim point dereference the target.
        if (!target) {
            input.set_move(0, 0);
            return fail("expected to reach " + in_quotes(name) + ", got it destroyed");
        }
        // Asked again every frame, since control can pass to another body or to nobody while the
        // journey lasts.
        engine::Object* body = engine::player_body(engine);
        if (body && reached(*body)) break;
        if (i == limit) {
            input.set_move(0, 0);
            // With no body there is no distance to report, so the failure says that instead.
            if (!body)
                return fail("expected to reach " + in_quotes(name) + " within " + seconds_text(limit) +
                            ", got no body under the player's control");
            return fail("expected to reach " + in_quotes(name) + " within " + seconds_text(limit) + ", got " +
                        in_quotes(object_path(*body)) + " " + metres(distance_to(*body, *target)) + " away");
        }
        // Boarding swaps the farmer for a vehicle mid-journey; the new body starts afresh.
        if (body != steered) {
            steering.reset();
            steered = body;
        }
        // With nobody under control (a boarding shot, a cutscene) time runs with the stick at rest.
        if (body)
            steering.apply(input, *body, aim_point(*target));
        else
            input.set_move(0, 0);
        // Taken before the step because the body may be destroyed in it. The contact test after
        // the step needs a live body, but only the target's handle; without that test, a zone that
        // vanished on contact would be reported by the next turn as destroyed, not as reached.
        const engine::ObjectRef was_steered(body);
        if (!run.step_frame()) {
            input.set_move(0, 0);
            return quit();
        }
        // A zone may switch itself off or destroy itself in the step that touched it.
        if (was_steered && physics.entered_this_frame(*was_steered, target_handle)) break;
    }
    input.set_move(0, 0);
    return ok();
}

// Finds the component by class, then the handler by name, and checks the argument in both
// directions before the call: a missing INT and an unwanted one each fail, and nothing has been
// called by then.
Outcome call(ScriptRunner& run, const Command& c) {
    const std::string& cls = c.text(0);
    const std::string& handler = c.args[0].member;
    engine::Component* target = run.engine().find_component_by_class(cls);
    if (!target) return fail("expected a component of class " + in_quotes(cls) + ", got none");
    const engine::HandlerEntry* entry = target->handlers().find(handler);
    const std::string shown = engine::escape_text(cls + "." + handler);
    if (!entry) return fail("expected a handler " + shown + ", got none; " + handler_list(target->handlers()));
    if (entry->takes_int && !c.has(1)) return fail("expected an INT for " + shown + ", got none");
    if (!entry->takes_int && c.has(1))
        return fail("expected no argument for " + shown + ", got " + std::to_string(c.number(1)));
    int argument = c.has(1) ? static_cast<int>(c.number(1)) : 0;
    // By now an argument is present exactly when the handler takes one; the others get a null
    // pointer. The pointer refers to a local and is good only during the call.
    target->call_handler(handler, c.has(1) ? &argument : nullptr);
    return ok();
}

// --- the device ---

Outcome set_pref(ScriptRunner& run, const Command& c) {
    engine::PrefsStore& store = run.host().prefs();
    const engine::PrefsValue& value = c.args[1].value;
    // The type comes from how the script wrote the value: 5 is stored as an integer, "5" as a
    // string.
    if (const auto* number = std::get_if<std::int32_t>(&value))
        store.set_int(c.text(0), *number);
    else
        store.set_string(c.text(0), std::get<std::string>(value));
    return ok();
}

// --- the phone's own screens and services ---

// The phone service S of the run, or why there is none.
template <class S>
S* service(ScriptRunner& run, std::string_view what, Outcome& refusal) {
    // `refusal` is written only when the service is missing, so callers test the pointer first and
    // return the refusal only when it is null.
    S* found = run.engine().find_system<S>();
    if (!found) refusal = fail("expected the phone's " + std::string(what) + ", got none in this run");
    return found;
}

std::string describe_ad(const engine::FullScreenAdOnScreen& ad) {
    // The serial tells two adverts of the same format apart, in messages and in watch_ad's check.
    return std::string(engine::ad_format_name(ad.format)) + " #" + std::to_string(ad.serial);
}

Outcome country_answer(ScriptRunner& run, const Command& c) {
    // With a real lookup the scripted answer would have no effect, so the command fails rather
    // than let the script believe it was given.
    if (!run.answers_country())
        return fail("expected the script to answer the country lookup, got --country-url: the lookup is real");
    run.answer_country(c.text(0));
    return ok();
}

Outcome close_ad(ScriptRunner& run, const Command&) {
    Outcome refusal;
    auto* ads = service<engine::AdNetwork>(run, "ad network", refusal);
    if (!ads) return refusal;
    if (!ads->close_full_screen_ad()) return fail("expected a full-screen advert on screen, got none");
    return ok();
}

Outcome watch_ad(ScriptRunner& run, const Command&) {
    Outcome refusal;
    auto* ads = service<engine::AdNetwork>(run, "ad network", refusal);
    if (!ads) return refusal;
    const std::optional<engine::FullScreenAdOnScreen> shown = ads->full_screen_ad();
    if (!shown) return fail("expected a rewarded advert on screen, got none");
    // Refused before any time passes: a format that pays no reward would only run into the limit.
    if (!engine::pays_reward(shown->format))
        return fail("expected a rewarded or rewarded-interstitial advert on screen, got " + describe_ad(*shown));
    // A second more than the reward needs, for the frame that delivers it.
    const std::int64_t limit = seconds_to_frames(engine::kRewardSeconds + 1);
    // Looks once more than it steps: with a limit of 3 it inspects the advert in turns 0 to 3 and
    // runs a frame after the first three. A reward that arrives with the last frame is therefore
    // still seen.
    for (std::int64_t i = 0; i <= limit; ++i) {
        const std::optional<engine::FullScreenAdOnScreen> now = ads->full_screen_ad();
        // The serial is compared because another advert may have taken the place of the first; its
        // reward must not count for the one being watched.
        if (!now || now->serial != shown->serial)
            return fail("expected " + describe_ad(*shown) + " on screen until its reward, got it gone after " +
                        seconds_text(i));
        if (now->rewarded) {
            // Closed only once the reward is in, so the command leaves the screen free for what
            // follows.
            ads->close_full_screen_ad();
            return ok();
        }
        if (i < limit && !run.step_frame()) return quit();
    }
    return fail("expected the reward of " + describe_ad(*shown) + " within " + seconds_text(limit) + ", got none");
}

Outcome expect_ad(ScriptRunner& run, const Command& c) {
    Outcome refusal;
    auto* ads = service<engine::AdNetwork>(run, "ad network", refusal);
    if (!ads) return refusal;
    const std::optional<engine::FullScreenAdOnScreen> shown = ads->full_screen_ad();
    const std::string got = shown ? describe_ad(*shown) : "none";
    // With an advert up its format name must equal the wanted word; with none up only "none"
    // passes.
    const bool matches = shown ? engine::ad_format_name(shown->format) == c.text(0) : c.text(0) == "none";
    if (matches) return ok();
    return fail("expected " + (c.text(0) == "none" ? std::string("no full-screen advert") : c.text(0) + " on screen") +
                ", got " + got);
}

Outcome expect_banner(ScriptRunner& run, const Command& c) {
    Outcome refusal;
    auto* ads = service<engine::AdNetwork>(run, "ad network", refusal);
    if (!ads) return refusal;
    const std::vector<engine::BannerOnScreen> banners = ads->banners();
    const auto index = static_cast<std::size_t>(c.number(0));
    // The index counts from 0, so with one banner view only index 0 passes. A missing view fails
    // even when "hidden" is expected.
    if (index >= banners.size())
        return fail("expected banner " + std::to_string(index) + " " + c.text(1) + ", got " +
                    std::to_string(banners.size()) + (banners.size() == 1 ? " banner view" : " banner views"));
    const engine::BannerOnScreen& b = banners[index];
    // Only `visible` decides the result. The three wordings serve the message: a view that never
    // loaded passes as hidden, and when "shown" was expected the failure says it was not loaded.
    const std::string state = b.visible ? "shown" : b.loaded ? "hidden" : "hidden (not loaded)";
    if (b.visible == (c.text(1) == "shown")) return ok();
    return fail("expected banner " + std::to_string(index) + " " + c.text(1) + ", got " + state);
}

Outcome move_clock(ScriptRunner& run, const Command& c) {
    if (!run.clock()) return fail("expected a virtual clock to move, got the system clock");
    // The argument arrives in milliseconds, although the script writes it as +SECONDS. No frame
    // runs here, so the game meets the new time in its next one.
    run.clock()->advance(std::chrono::milliseconds(c.number(0)));
    return ok();
}

Outcome consent_form(ScriptRunner& run, const Command& c) {
    Outcome refusal;
    auto* consent = service<engine::ConsentInformation>(run, "consent SDK", refusal);
    if (!consent) return refusal;
    // The answer is yes only for "consent"; the other choice declines. A false result means there
    // was no form to answer.
    if (!consent->answer_form(c.text(0) == "consent")) return fail("expected a consent form on screen, got none");
    return ok();
}

Outcome tracking(ScriptRunner& run, const Command& c) {
    Outcome refusal;
    auto* plugin = service<engine::TrackingAuthorization>(run, "tracking plug-in", refusal);
    if (!plugin) return refusal;
    if (!plugin->answer_prompt(c.text(0) == "allow")) return fail("expected the tracking prompt on screen, got none");
    return ok();
}

// --- expectations ---

Outcome expect_field(ScriptRunner& run, const Command& c) {
    const std::string& cls = c.text(0);
    const std::string& path = c.args[0].member;
    const engine::Component* target = run.engine().find_component_by_class(cls);
    if (!target) return fail("expected a component of class " + in_quotes(cls) + ", got none");
    // The path may go beyond a plain name, into a list element or a record's field. A path that
    // leads nowhere gives no value and an error, which the failure passes on.
    const engine::FieldRead read = engine::read_field(*target, path);
    const std::string shown = engine::escape_text(cls + "." + path);
    if (!read.value) return fail("expected a field " + shown + ", got none: " + engine::escape_text(read.error));
    // The wanted value stays text and field_equals compares it with the typed field; the failure
    // prints both sides quoted, so spaces and empty values can be seen.
    if (engine::field_equals(*read.value, c.text(1))) return ok();
    return fail("expected " + shown + " = " + engine::prefs_quote(c.text(1)) + ", got " +
                engine::prefs_quote(engine::field_text(*read.value)));
}

Outcome expect_scene(ScriptRunner& run, const Command& c) {
    const engine::SceneInfo& scene = run.engine().active_scene();
    if (scene_matches(c.args[0].scene, scene)) return ok();
    return fail("expected scene " + describe(c.args[0].scene) + ", got " + describe_scene(scene));
}

// Serves both expect-active and expect-inactive. An object that cannot be found fails either way,
// so expect-inactive does not pass for a mistyped or destroyed name.
Outcome expect_active(ScriptRunner& run, const Command& c, bool active) {
    const NamedObject found = find_named_object(run.engine(), c.text(0));
    if (!found.object) return fail(found.error);
    const bool is_active = found.object->active_in_hierarchy();
    if (is_active == active) return ok();
    const auto word = [](bool a) { return a ? "active" : "inactive"; };
    return fail("expected " + in_quotes(c.text(0)) + " " + word(active) + ", got " + word(is_active));
}

Outcome expect_text(ScriptRunner& run, const Command& c) {
    const NamedObject found = find_named_object(run.engine(), c.text(0));
    if (!found.object) return fail(found.error);
    // Looks on the named object itself, not on its children, unlike the search for a goto's
    // trigger volume.
    const auto* label = found.object->get_component<engine::Text>();
    if (!label) return fail("expected a text label on " + in_quotes(object_path(*found.object)) + ", got none");
    if (label->text == c.text(1)) return ok();
    return fail("expected text " + engine::prefs_quote(c.text(1)) + " on " + in_quotes(c.text(0)) + ", got " +
                engine::prefs_quote(label->text));
}

Outcome expect_pref(ScriptRunner& run, const Command& c) {
    const engine::PrefsValue& wanted = c.args[1].value;
    const std::optional<engine::PrefsValue> value = find_pref(run.host().prefs(), c.text(0));
    // An absent key is what the game reads as 0, so it passes for an expected 0 and nothing else.
    const bool absent_zero =
        !value && std::holds_alternative<std::int32_t>(wanted) && std::get<std::int32_t>(wanted) == 0;
    // Type and value must both agree: a stored string "5" does not satisfy an expected integer 5,
    // and a stored string "0" does not satisfy an expected 0.
    if ((value && *value == wanted) || absent_zero) return ok();
    return fail("expected " + format_pref_key(c.text(0)) + " = " + format_pref_value(wanted) + ", got " +
                (value ? format_pref_value(*value) : std::string("no such key")));
}

// "containing "TEXT"", and the window when a mark started one.
std::string containing(const ScriptRunner& run, const std::string& text) {
    std::string out = "containing " + engine::prefs_quote(text);
    if (run.marked_line()) out += " since the mark on line " + std::to_string(run.marked_line());
    return out;
}

// One search serves both expectations, and the first matching line settles it: success when a line
// is wanted, failure quoting that line when none is. Getting through the loop means no match, so
// an empty window passes expect-no-log and fails expect-log.
Outcome expect_log(ScriptRunner& run, const Command& c, bool present) {
    const std::span<const engine::LogEntry> window = run.log_window();
    for (const engine::LogEntry& entry : window) {
        const std::string line = line_of(entry);
        if (line.find(c.text(0)) == std::string::npos) continue;
        if (present) return ok();
        return fail("expected no log line " + containing(run, c.text(0)) + ", got " + engine::prefs_quote(line));
    }
    if (!present) return ok();
    const std::size_t n = window.size();
    return fail("expected a log line " + containing(run, c.text(0)) + ", got none in " + std::to_string(n) +
                (n == 1 ? " line" : " lines"));
}

Outcome expect_log_count(ScriptRunner& run, const Command& c) {
    const auto wanted = static_cast<std::size_t>(c.number(1));
    const std::span<const engine::LogEntry> window = run.log_window();
    // Counts lines, not occurrences: a line that holds the text twice adds one. A wanted count of
    // 0 passes just when expect-no-log would.
    const auto got = static_cast<std::size_t>(std::count_if(window.begin(), window.end(), [&](const auto& entry) {
        return line_of(entry).find(c.text(0)) != std::string::npos;
    }));
    if (got == wanted) return ok();
    return fail("expected " + lines_word(wanted) + " " + containing(run, c.text(0)) + ", got " + std::to_string(got));
}

}  // namespace

const std::vector<CommandDef>& commands() {
    using K = ArgKind;
    // Built on the first call and kept until the program ends; find_command hands out pointers
    // into it, so it must not change afterwards. The order of an entry's arguments is the order
    // its function reads them in, c.text(0) being the first, so both change together. An entry
    // whose function runs frames is marked kAdvancesTime, the others kBetweenFrames.
    static const std::vector<CommandDef> table{
        // Time.
        {"wait",
         {{"SECONDS", K::seconds}},
         "runs SECONDS of game time, 60 frames a second",
         kAdvancesTime,
         [](ScriptRunner& run, const Command& c) { return run.advance(c.number(0)); }},
        {"frames",
         {{"N", K::frames}},
         "runs N frames of 1/60 s",
         kAdvancesTime,
         [](ScriptRunner& run, const Command& c) { return run.advance(c.number(0)); }},

        // The player's inputs.
        {"move",
         {{"X", K::axis}, {"Z", K::axis}, {"SECONDS", K::seconds}},
         "holds the stick at X (-1 left, 1 right), Z (-1 back, 1 forward)",
         kAdvancesTime,
         move},
        {"goto",
         {{"NAME", K::name}, {"SECONDS", K::seconds, true}},
         "steers the player's body into NAME; fails after SECONDS (120)",
         kAdvancesTime,
         go_to},
        {"stick",
         {{"X", K::axis}, {"Z", K::axis}},
         "holds the stick at X, Z from the next frame on, until another stick, move or goto",
         kBetweenFrames,
         stick},
        {"brake",
         {{"on|off", K::choice}},
         "holds the brake on from the next frame on, or lets it go",
         kBetweenFrames,
         [](ScriptRunner& run, const Command& c) {
             // Told to the runner for the frames to come and to the input at once, as stick does.
             run.hold_brake(c.text(0) == "on");
             run.host().input().set_brake(c.text(0) == "on");
             return ok();
         }},
        {"press", {{"NAME", K::name}}, "taps the button NAME: pointer down, up, click", kBetweenFrames, press},
        {"touch",
         {{"NAME", K::name}, {"down|up|cancel", K::choice}},
         "puts a finger down on the button NAME, lifts it (and the button clicks), or loses it (no click)",
         kBetweenFrames,
         touch},
        {"hold",
         {{"NAME", K::name}, {"SECONDS", K::seconds}},
         "keeps the button NAME down for SECONDS, then lifts the finger",
         kAdvancesTime,
         hold},
        {"call",
         {{"CLASS.HANDLER", K::handler}, {"INT", K::integer, true}},
         "calls a component's handler, as a scene button would",
         kBetweenFrames,
         call},

        // The device.
        {"set-pref",
         {{"KEY", K::name}, {"VALUE", K::pref_value}},
         "writes the saved progress (an integer unless quoted)",
         kBetweenFrames,
         set_pref},
        {"network",
         {{"on|off", K::choice}},
         "switches the device's network",
         kBetweenFrames,
         [](ScriptRunner& run, const Command& c) {
             run.host().device().set_network(c.text(0) == "on");
             return ok();
         }},
        {"background",
         {},
         "sends the application to the background",
         kBetweenFrames,
         [](ScriptRunner& run, const Command&) {
             run.engine().set_background(true);
             return ok();
         }},
        {"foreground",
         {},
         "brings the application back to the foreground",
         kBetweenFrames,
         [](ScriptRunner& run, const Command&) {
             run.engine().set_background(false);
             return ok();
         }},
        {"clock",
         {{"+SECONDS", K::clock_step}},
         "moves the wall clock on, as a player changing the phone's time",
         kBetweenFrames,
         move_clock},
        {"country-answer",
         {{"TEXT|fail|hang", K::text}},
         "answers the next country lookup with TEXT, a failure, or never (default fail)",
         kBetweenFrames,
         country_answer},

        // The phone's own screens.
        {"close-ad", {}, "closes the full-screen advert on screen", kBetweenFrames, close_ad},
        {"watch-ad",
         {},
         "plays the rewarded advert on screen until its reward, then closes it",
         kAdvancesTime,
         watch_ad},
        {"consent-form",
         {{"consent|decline", K::choice}},
         "answers the consent or privacy-options form on screen",
         kBetweenFrames,
         consent_form},
        {"tracking",
         {{"allow|deny", K::choice}},
         "answers the tracking-permission prompt on screen",
         kBetweenFrames,
         tracking},

        // Expectations.
        {"expect-scene", {{"NAME|INDEX", K::scene}}, "the active scene is NAME or INDEX", kBetweenFrames, expect_scene},
        {"expect-active",
         {{"NAME", K::name}},
         "the object NAME is active in the hierarchy",
         kBetweenFrames,
         [](ScriptRunner& run, const Command& c) { return expect_active(run, c, true); }},
        {"expect-inactive",
         {{"NAME", K::name}},
         "the object NAME is not active in the hierarchy",
         kBetweenFrames,
         [](ScriptRunner& run, const Command& c) { return expect_active(run, c, false); }},
        {"expect-text",
         {{"NAME", K::name}, {"TEXT", K::text}},
         "the label on NAME reads exactly TEXT",
         kBetweenFrames,
         expect_text},
        {"expect-pref",
         {{"KEY", K::name}, {"VALUE", K::pref_value}},
         "the store holds VALUE, of its type, at KEY",
         kBetweenFrames,
         expect_pref},
        {"expect-ad",
         {{"interstitial|rewarded|rewarded-interstitial|app-open|none", K::choice}},
         "the full-screen advert on screen is of this format, or there is none",
         kBetweenFrames,
         expect_ad},
        {"expect-banner",
         {{"INDEX", K::count}, {"shown|hidden", K::choice}},
         "banner view INDEX (oldest first) is shown or hidden",
         kBetweenFrames,
         expect_banner},
        {"expect-field",
         {{"CLASS.FIELD", K::field}, {"VALUE", K::text}},
         "a component's published field holds VALUE (FIELD[INDEX], RECORD.FIELD)",
         kBetweenFrames,
         expect_field},
        {"mark",
         {},
         "starts a new window of the log for the log expectations",
         kBetweenFrames,
         [](ScriptRunner& run, const Command& c) {
             // The script line is kept so that later log failures can say where their window
             // began.
             run.mark(c.line);
             return ok();
         }},
        {"expect-log",
         {{"TEXT", K::search}},
         "a \"[level] text\" line of the window contains TEXT",
         kBetweenFrames,
         [](ScriptRunner& run, const Command& c) { return expect_log(run, c, true); }},
        {"expect-no-log",
         {{"TEXT", K::search}},
         "no line of the window contains TEXT",
         kBetweenFrames,
         [](ScriptRunner& run, const Command& c) { return expect_log(run, c, false); }},
        {"expect-log-count",
         {{"TEXT", K::search}, {"N", K::count}},
         "exactly N lines of the window contain TEXT",
         kBetweenFrames,
         expect_log_count},

        {"quit",
         {},
         "ends the script; the game shuts down as on a quit",
         kBetweenFrames,
         [](ScriptRunner&, const Command&) { return quit(); }},
    };
    return table;
}

// Exact, case-sensitive match over the table in order; null when no command has that name, which
// the caller has to check.
const CommandDef* find_command(std::string_view name) {
    for (const CommandDef& c : commands())
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace furrow::app::runner
