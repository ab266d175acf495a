#pragma once
// The gameplay scene: the farm with every career level, its machines, the farmer, the screen and
// the managers that run a level.

#include <string_view>

#include "platform/engine/engine.h"

namespace furrow::scenes {

inline constexpr int kGameplayBuildIndex = 2;
inline constexpr std::string_view kGameplaySceneName = "Gameplay";
// Level roots the scene holds: the menu has one career button for each. The first ones tell the
// story; the last is the bonus run.
inline constexpr int kCareerLevelCount = 7;
inline constexpr int kStoryLevelCount = 6;

void build_gameplay_scene(engine::Engine& engine);

}  // namespace furrow::scenes
