#pragma once
// A panel's interstitial: each time its object is shown, the AdMob interstitial with its countdown
// overlay, asked for only while the device has a network and an ad controller is live (without one,
// a line says so).

#include "platform/engine/engine.h"

namespace furrow {

class showinterwin : public engine::Component {
public:
    FURROW_COMPONENT(showinterwin)

    void on_enable() override;
};

}  // namespace furrow
