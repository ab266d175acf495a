#pragma once
// `furrow play`: the terminal game.

#include <chrono>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/core/fixed_steps.h"

namespace furrow::app::play {

// The pace of the game's loop. The game steps in frames of exactly 1/60 s, as many as real time
// has owed since the last look, so a session plays the same frames a recording of it replays.
// The screen is drawn every turn of the loop: a turn is 1/30 s, and a tenth of a second once the
// screen has not changed for half a second; a key wakes the loop at once either way. The
// terminal is written only when the screen changed. So an idle game costs a core next to nothing
// (bench/play_bench.cpp).
inline constexpr double kFrameSeconds = core::FixedSteps::kFrameSeconds;
inline constexpr std::chrono::microseconds kTurn{1'000'000 / 30};
inline constexpr std::chrono::microseconds kIdleTurn{100'000};
inline constexpr int kTurnsBeforeIdle = 15;

struct PlayOptions {
    CommonOptions common;
    // Empty: the lowest build index the build list holds.
    std::optional<std::string> start_scene;
    // --record FILE: the session as a `furrow run` script (recorder.h).
    std::optional<std::string> record;
};

// Runs the game in the terminal until the player quits, the game quits or a stop signal comes;
// then shuts the game down so the store saves. `build_list` empty: the game's own.
int play(const PlayOptions& options, Console& console, const BuildListFactory& build_list = {});

void add_play_command(CommandLine& cli, BuildListFactory build_list = {});

}  // namespace furrow::app::play
