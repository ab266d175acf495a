#include "scenes/build_list.h"

#include "scenes/gameplay/gameplay_scene.h"

namespace furrow::scenes {

engine::BuildList make_build_list(const engine::DeviceProfile& /*profile*/) {
    engine::BuildList list;
    // The splash (0) and the menu (1) are not in this build; their indices stay empty so the
    // gameplay scene keeps the index the game loads it by.
    list.add_at(kGameplayBuildIndex, std::string(kGameplaySceneName), build_gameplay_scene);
    return list;
}

}  // namespace furrow::scenes
