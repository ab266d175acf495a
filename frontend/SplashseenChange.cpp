/*
 * Arms one delayed call on the first frame; when it fires, ChangeSeen loads the menu.
 */
#include "frontend/SplashseenChange.h"

#include "frontend/scene_chain.h"

namespace furrow {

FURROW_HANDLER_TABLE(SplashseenChange, FURROW_HANDLER(ChangeSeen))

void SplashseenChange::on_first_frame() { invoke("ChangeSeen", 3.0); }

void SplashseenChange::ChangeSeen() { engine().load_scene(scene_chain::kMenu); }

}  // namespace furrow
