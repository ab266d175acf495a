#pragma once
// A shine: a band of light that sweeps across a UI element again and again while the effect is
// enabled, on real time so it runs on while the game is paused. Menus switch it on to mark the
// chosen button; front ends draw the element highlighted while it is enabled.

#include "platform/engine/engine.h"

namespace furrow::engine {

class ShineEffect : public Component {
public:
    FURROW_COMPONENT(ShineEffect)

    float duration = 1.0f;    // seconds one sweep takes
    float loop_delay = 1.5f;  // seconds between the end of a sweep and the next

    // Where the band is across the element, 0 to 1, during a sweep; negative between sweeps.
    float location() const;
    // Enabled, and on an object that is shown.
    bool shining() const { return is_active_and_enabled(); }

    void on_enable() override { elapsed_ = 0; }
    void on_update() override;

private:
    double elapsed_ = 0;
};

}  // namespace furrow::engine
