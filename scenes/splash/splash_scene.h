#pragma once
// The splash scene: the first scene of the game, which shows the loading percentage while the
// menu loads behind it, and where the services object every later scene uses is made.

#include <string_view>

#include "platform/device/device.h"
#include "platform/engine/engine.h"

namespace furrow::scenes {

inline constexpr int kSplashBuildIndex = 0;
inline constexpr std::string_view kSplashSceneName = "Splash";

// On a platform that asks for tracking permission the services object also holds the end of
// that step (`AttPermissionRequest`), which the ad network's start-up waits for.
void build_splash_scene(engine::Engine& engine, engine::Platform platform);

}  // namespace furrow::scenes
