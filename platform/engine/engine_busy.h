#pragma once
// Inside the engine only: marks a walk or a frame under way, so that the memory of what is
// destroyed meanwhile is freed once the outermost one returns, never under a running callback.

#include "platform/engine/engine.h"

namespace furrow::engine {

class Engine::Busy {
public:
    explicit Busy(Engine& engine) : engine_(engine) { ++engine_.busy_; }
    ~Busy() {
        if (--engine_.busy_ == 0 && engine_.sweep_wanted_) engine_.sweep_dead();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    Engine& engine_;
};

}  // namespace furrow::engine
