#pragma once
// The one input layer: movement axes and held controls. The terminal, the headless runner and the
// autoplayer all feed it; the walking controller and the vehicles read it.

#include <algorithm>

#include "platform/engine/engine.h"

namespace furrow::engine {

class Input : public EngineSystem {
public:
    // x: left (-1) to right (+1); z: back (-1) to forward (+1).
    void set_move(float x, float z) {
        x_ = std::clamp(x, -1.0f, 1.0f);
        z_ = std::clamp(z, -1.0f, 1.0f);
    }
    float horizontal() const { return x_; }
    float vertical() const { return z_; }
    void set_brake(bool held) { brake_ = held; }
    bool brake() const { return brake_; }
    void clear() {
        x_ = z_ = 0;
        brake_ = false;
    }

private:
    float x_ = 0, z_ = 0;
    bool brake_ = false;
};

}  // namespace furrow::engine
