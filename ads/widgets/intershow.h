#pragma once
// A button's interstitial: the AdMob interstitial with its countdown overlay, asked for only while
// the device has a network and an ad controller is live (without one, a line says so).

#include "platform/engine/engine.h"

namespace furrow {

class intershow : public engine::Component {
public:
    FURROW_COMPONENT(intershow)

    void showinter();
};

}  // namespace furrow
