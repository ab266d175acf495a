#include "scenes/build_list.h"

#include "frontend/scene_chain.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "scenes/gate/gate_scene.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/splash/splash_scene.h"
#include "services/ATTAcess.h"

namespace furrow::scenes {

// The front end loads the splash by name and the others by build index; the tracking gate loads
// the splash by name too.
static_assert(scene_chain::kMenu == kMenuBuildIndex && scene_chain::kGameplay == kGameplayBuildIndex);
static_assert(scene_chain::kSplashName == kSplashSceneName && ATTAcess::kSplashScene == kSplashSceneName);

engine::BuildList make_build_list(const engine::DeviceProfile& profile) {
    const engine::Platform platform = profile.platform;
    engine::BuildList list;
    // Where the player is asked for tracking permission, the gate comes first and opens the splash.
    const bool gated = platform == engine::Platform::ios;
    if (gated) list.add_at(kGateBuildIndex, std::string(kGateSceneName), build_gate_scene);
    list.add_at(gated ? kGatedSplashBuildIndex : kSplashBuildIndex, std::string(kSplashSceneName),
                [platform](engine::Engine& engine) { build_splash_scene(engine, platform); });
    list.add_at(kMenuBuildIndex, std::string(kMenuSceneName), build_menu_scene);
    list.add_at(kGameplayBuildIndex, std::string(kGameplaySceneName), build_gameplay_scene);
    return list;
}

}  // namespace furrow::scenes
