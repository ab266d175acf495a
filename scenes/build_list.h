#pragma once
// The game's build list: every scene by build index and name.

#include "platform/device/device.h"
#include "platform/engine/scene.h"

namespace furrow::scenes {

// Which scene has index 0 is a build setting of the platform profile.
engine::BuildList make_build_list(const engine::DeviceProfile& profile);

}  // namespace furrow::scenes
