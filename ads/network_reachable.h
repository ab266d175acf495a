#pragma once
// Whether the device reports a network, carrier data or a local one: what the reachability check,
// the interstitial triggers and every screen's advert buttons ask first. An engine without a
// device has none.

#include "platform/device/device.h"
#include "platform/engine/engine.h"

namespace furrow {

inline bool network_reachable(const engine::Engine& engine) {
    const auto* device = engine.find_system<engine::Device>();
    return device && device->network_reachability() != engine::NetworkReachability::not_reachable;
}

}  // namespace furrow
