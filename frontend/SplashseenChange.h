#pragma once
// The timed splash: 3 s of scaled time after its first frame it loads the menu (build index 1),
// with a plain load. With the time scale at 0 it never does.

#include "platform/engine/engine.h"

namespace furrow {

class SplashseenChange : public engine::Component {
public:
    FURROW_COMPONENT(SplashseenChange)

    void on_first_frame() override;
    void ChangeSeen();
};

}  // namespace furrow
