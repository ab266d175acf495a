#pragma once
// Drifts its object at a constant world-space velocity in scaled time.

#include "platform/engine/engine.h"

namespace furrow {

class Movement : public engine::Component {
public:
    FURROW_COMPONENT(Movement)
    engine::Vec3 movementVector;  // world units per second
    void on_update() override;
};

}  // namespace furrow
