#include "scenes/build_list.h"

#include "frontend/scene_chain.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/splash/splash_scene.h"

namespace furrow::scenes {

// The front end loads the splash by name and the others by build index.
static_assert(scene_chain::kMenu == kMenuBuildIndex && scene_chain::kGameplay == kGameplayBuildIndex);
static_assert(scene_chain::kSplashName == kSplashSceneName);

engine::BuildList make_build_list(const engine::DeviceProfile& /*profile*/) {
    engine::BuildList list;
    list.add_at(kSplashBuildIndex, std::string(kSplashSceneName), build_splash_scene);
    list.add_at(kMenuBuildIndex, std::string(kMenuSceneName), build_menu_scene);
    list.add_at(kGameplayBuildIndex, std::string(kGameplaySceneName), build_gameplay_scene);
    return list;
}

}  // namespace furrow::scenes
