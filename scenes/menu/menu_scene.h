#pragma once
// The menu scene: the main menu with its two level tracks, the tractor shop, the music player and
// the character picker.

#include <string_view>

#include "platform/engine/engine.h"

namespace furrow::scenes {

inline constexpr int kMenuBuildIndex = 1;
inline constexpr std::string_view kMenuSceneName = "Menu";

void build_menu_scene(engine::Engine& engine);

}  // namespace furrow::scenes
