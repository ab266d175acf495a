#pragma once
// `furrow autoplay`: the career bot on the gameplay scene, from the saved progress as it stands.
// One line per level played ("level 1 completed in 74.3 s, coins 2000"); exit 0 only when every
// level it played was completed, 1 with a line saying where it stopped otherwise. The engine log
// is written only to --log FILE. The store is saved at the end as a quit would.

#include <optional>

#include "app/autoplay/autoplayer.h"
#include "app/command_line.h"

namespace furrow::app::autoplay {

struct AutoplayOptions {
    CommonOptions common;
    std::optional<int> levels;
    bool skip_cutscenes = false;
    BuildListFactory build_list;  // empty: the game's own
};

int autoplay_command(const AutoplayOptions& options, Console& console);

void add_autoplay_command(CommandLine& cli, BuildListFactory build_list = {});

}  // namespace furrow::app::autoplay
