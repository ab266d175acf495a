#pragma once
// The splash scene's loader: on its first frame it loads `sceneName` in the background with
// activation held back, waits until the load reports 0.9, holds 0.3 s of scaled time more and
// only then lets the loaded scene replace the splash.

#include <string>

#include "platform/engine/engine.h"

namespace furrow {

class splash : public engine::Component {
public:
    FURROW_COMPONENT(splash)

    std::string sceneName;

    void on_first_frame() override;

private:
    engine::Routine LoadScene();
};

}  // namespace furrow
