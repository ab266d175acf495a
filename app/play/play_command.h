#pragma once
// `furrow play`: the terminal game.

#include <optional>
#include <string>

#include "app/command_line.h"

namespace furrow::app::play {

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
