/*
 * Claims the shared instance through which GameManager freezes the tractor on completion.
 */
#include "game/PlayerController.h"

#include "platform/physics/physics.h"

namespace furrow {

FURROW_HANDLER_TABLE(PlayerController, FURROW_HANDLER(tractorStop))

void PlayerController::on_first_frame() { engine::claim_single_instance(*this, instance, engine::kClaimWhenAbsent); }

void PlayerController::tractorStop() {
    auto* body = get_component<engine::Body>();
    if (!body) {
        log().error("PlayerController: " + object().name() + " has no body to stop");
        return;
    }
    // A kinematic body no longer answers to forces, so the tractor stays where it is.
    body->kinematic = true;
}

}  // namespace furrow
