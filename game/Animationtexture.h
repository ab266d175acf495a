#pragma once
// Scrolls the main texture of its object's own first material, after the frame's updates.

#include "platform/engine/engine.h"

namespace furrow {

class Animationtexture : public engine::Component {
public:
    FURROW_COMPONENT(Animationtexture)
    engine::Vec2 Animationspeed{-0.5f, 0.0f};  // texture units per second
    engine::Vec2 uvOffset;
    void on_late_update() override;
};

}  // namespace furrow
