/*
 * Requests the menu scene from its first-frame hook and handles no events.
 */
#include "frontend/SceneLoad.h"

#include "frontend/scene_chain.h"

namespace furrow {

FURROW_NO_HANDLERS(SceneLoad)

void SceneLoad::on_first_frame() { engine().load_scene(scene_chain::kMenu); }

}  // namespace furrow
