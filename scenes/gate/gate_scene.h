#pragma once
// The tracking gate: the first scene on a platform profile that asks the player for tracking
// permission. The phone's prompt shows over it; either answer leads on to the splash, loaded by
// name, so there the splash takes a build index of its own after the gameplay scene.

#include <string_view>

#include "platform/engine/engine.h"

namespace furrow::scenes {

inline constexpr int kGateBuildIndex = 0;
inline constexpr std::string_view kGateSceneName = "TrackingGate";
// Where the splash sits in the build list when the gate takes index 0.
inline constexpr int kGatedSplashBuildIndex = 3;

void build_gate_scene(engine::Engine& engine);

}  // namespace furrow::scenes
