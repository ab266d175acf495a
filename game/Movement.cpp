/*
 * Scales velocity by frame time, so speed does not depend on frame rate.
 */
#include "game/Movement.h"

namespace furrow {

FURROW_NO_HANDLERS(Movement)

void Movement::on_update() {
    engine::Object& self = object();
    self.set_position(self.position() + movementVector * static_cast<float>(engine().delta_time()));
}

}  // namespace furrow
