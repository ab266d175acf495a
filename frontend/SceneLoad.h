#pragma once
// Loads the menu (build index 1) at once, on its first frame: a scene holding it only passes
// through.

#include "platform/engine/engine.h"

namespace furrow {

class SceneLoad : public engine::Component {
public:
    FURROW_COMPONENT(SceneLoad)
    void on_first_frame() override;
};

}  // namespace furrow
