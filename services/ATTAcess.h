#pragma once
// The tracking-permission gate of the first scene on a platform that asks for it. Every frame it
// reads the tracking status and logs it; once the player has answered (authorised or denied) it
// loads the splash scene, once. Until then it keeps polling, for as long as it takes.

#include <string_view>

#include "platform/engine/engine.h"

namespace furrow {

class ATTAcess : public engine::Component {
public:
    FURROW_COMPONENT(ATTAcess)

    static constexpr std::string_view kSplashScene = "Splash";

    // The splash scene has been requested.
    bool sceneLoaded = false;

    void on_update() override;
};

}  // namespace furrow
