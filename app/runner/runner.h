#pragma once
// The headless runner: plays a script against a GameHost on a virtual clock of exactly 1/60 s per
// frame, so a run is the same every time. Only wait, frames, move and goto advance frames; every
// other command acts between two frames.
//
// A failed expectation is reported as "FILE:LINE: expected ..., got ..." and ends the run with
// status 1. However a run ends, the engine is shut down as a quit would: quit callbacks run and
// the saved progress store saves.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/game_host.h"
#include "app/runner/script.h"
#include "app/runner/steering.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"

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

private:
    TimePoint start_;
    std::uint64_t frames_ = 0;
};

// "Level0/Zone": the object's names from its root down.
std::string object_path(const engine::Object& object);

struct NamedObject {
    engine::Object* object = nullptr;
    std::string error;  // "expected ..., got ..." when object is null
};

// The live object with that name: the active one, else the first inactive one. Two active objects
// of one name are an error naming both, since a script cannot say which it meant.
NamedObject find_named_object(const engine::Engine& engine, std::string_view name);

class ScriptRunner {
public:
    enum class Status { next, failed, quit };
    struct Outcome {
        Status status = Status::next;
        std::string message;  // for failed: "expected ..., got ..."
    };

    // `log` must have been listening since before the host was built; `clock`, when given, is the
    // host's wall clock and is moved on with every frame.
    ScriptRunner(GameHost& host, const engine::CaptureSink& log, VirtualClock* clock = nullptr);

    Outcome execute(const Command& command);
    // One frame of 1/60 s; false once the game has asked to quit.
    bool step_frame();
    std::uint64_t frames() const { return frames_; }

private:
    Outcome advance(std::int64_t frames);
    Outcome press(const Command& c);
    Outcome set_pref(const Command& c);
    Outcome expect_scene(const Command& c);
    Outcome expect_active(const Command& c, bool active);
    Outcome expect_text(const Command& c);
    Outcome expect_pref(const Command& c);
    Outcome expect_log(const Command& c, bool present);
    Outcome call(const Command& c);
    Outcome move(const Command& c);
    Outcome go_to(const Command& c);

    GameHost& host_;
    const engine::CaptureSink& log_;
    VirtualClock* clock_;
    Steering steering_;
    std::uint64_t frames_ = 0;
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
