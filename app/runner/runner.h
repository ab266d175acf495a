#pragma once
// The headless runner: plays a script against a GameHost on a virtual clock of exactly 1/60 s per
// frame, so a run is the same every time. Only the commands whose registry entry says so (wait,
// frames, move, goto, hold) advance frames; every other command acts between two frames.
//
// A recording's header line (app/recording.h) sets the seed and the device profile, and the start
// scene unless --start-scene is given; --data, --log and --country-url stay the command line's.
//
// A failed expectation is reported as "FILE:LINE: expected ..., got ..." and ends the run with
// status 1. However a run ends, the engine is shut down as a quit would: quit callbacks run and
// the saved progress store saves.
//
// The log expectations look at a window of the log: the whole run, or what was logged since the
// last `mark`.
//
// The outside world stays out of a run: without --country-url the country lookup is answered by
// the script (`country-answer`, and "fail" when it gave none), and with it, a real request is
// made and virtual time holds still while it is in flight, as headless browsers hold theirs for
// pending fetches, so a run's outcome never depends on how fast the machine or the server is.

#include <chrono>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/game_host.h"
#include "app/runner/script.h"
#include "app/runner/steering.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"

namespace furrow::engine {
class Button;
}

namespace furrow::app::runner {

inline constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;

// Reached, for a goto target without a trigger volume: ground distance to its position, metres.
inline constexpr float kReachDistance = 1.5f;

// Wall-clock time that moves with the frames: the run's start plus 1/60 s per frame, so a
// four-hour expiry falls on the same frame in every run.
class VirtualClock final : public engine::WallClock {
public:
    explicit VirtualClock(TimePoint start) : start_(start) {}
    TimePoint now() const override;
    void advance_frame() { ++frames_; }
    // Moves the date and time on without running frames, as a player changing the phone's clock.
    void advance(std::chrono::milliseconds step) { offset_ += step; }

private:
    TimePoint start_;
    std::uint64_t frames_ = 0;
    std::chrono::milliseconds offset_{0};
};

// The country-lookup address a run without --country-url gives its device: the script answers it.
inline constexpr std::string_view kScriptedCountryUrl = "furrow-script:country";

// "Level0/Zone": the object's names from its root down.
std::string object_path(const engine::Object& object);

struct NamedObject {
    engine::Object* object = nullptr;
    std::string error;  // "expected ..., got ..." when object is null
};

// The live object with that name: the active one, else the first inactive one. Two active objects
// of one name are an error naming both, since a script cannot say which it meant.
NamedObject find_named_object(const engine::Engine& engine, std::string_view name);

struct TouchableButton {
    engine::Button* button = nullptr;
    std::string error;  // "expected ..., got ..." when button is null
};

// The button NAME when a finger could touch it now (active and interactable); else why not.
TouchableButton touchable_button(const engine::Engine& engine, std::string_view name);

// Runs commands one at a time; what the commands' actions reach the game through.
class ScriptRunner {
public:
    // `log` must have been listening since before the host was built; `clock`, when given, is the
    // host's wall clock and is moved on with every frame.
    ScriptRunner(GameHost& host, const engine::CaptureSink& log, VirtualClock* clock = nullptr);

    Outcome execute(const Command& command);

    // One frame of 1/60 s; false once the game has asked to quit. A command whose entry says it
    // acts between frames must not call it (std::logic_error: the registry entry is wrong).
    bool step_frame();
    // `frames` frames, or fewer when the game quits (then quit()).
    Outcome advance(std::int64_t frames);
    std::uint64_t frames() const { return frames_; }

    GameHost& host() { return host_; }
    engine::Engine& engine() { return host_.engine(); }
    Steering& steering() { return steering_; }

    // The log lines the expectations look at: since the last mark, or all of them before one.
    std::span<const engine::LogEntry> log_window() const;
    // Starts a new window with the next line logged; `line` is the script line, for messages.
    void mark(int line);
    // The script line of the last mark; 0 before any.
    int marked_line() const { return marked_line_; }

    // The stick and the brake a script holds from frame to frame (`stick`, `brake`); a move or a
    // goto takes the stick over and leaves it at rest.
    void hold_stick(std::optional<std::pair<float, float>> stick) { stick_ = stick; }
    void hold_brake(bool held) { brake_ = held; }

    // The host's wall clock, when the runner drives one.
    VirtualClock* clock() { return clock_; }
    // Whether the script answers the country lookup (no --country-url), and its answers to come:
    // text, "fail" or "hang", one per lookup, then "fail".
    bool answers_country() const { return answers_country_; }
    void answer_country(std::string answer) { country_answers_.push_back(std::move(answer)); }

private:
    GameHost& host_;
    const engine::CaptureSink& log_;
    VirtualClock* clock_;
    Steering steering_;
    std::uint64_t frames_ = 0;
    const Command* between_frames_ = nullptr;  // the command running that must not step
    std::size_t window_start_ = 0;
    int marked_line_ = 0;
    bool answers_country_ = false;
    std::deque<std::string> country_answers_;
    std::optional<std::pair<float, float>> stick_;
    bool brake_ = false;
};

// Every command in order, then the shutdown; returns the exit status. Failures go to `err` as
// "FILE:LINE: ...".
int run_script(const Script& script, GameHost& host, const engine::CaptureSink& log, std::ostream& err,
               VirtualClock* clock = nullptr);

struct RunOptions {
    std::string script;
    CommonOptions common;
    std::optional<std::string> start_scene;
    BuildListFactory build_list;  // empty: the game's own
};

// `furrow run`: reads and checks the whole script, then builds the host (log to `out` or
// --log FILE) and runs it. Nothing is written before the script has been read without fault.
int run_command(const RunOptions& options, Console& console);

void add_run_command(CommandLine& cli, BuildListFactory build_list = {});

}  // namespace furrow::app::runner
