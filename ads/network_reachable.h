#pragma once
// Whether the device reports a network, carrier data or a local one: what the reachability check
// and the interstitial triggers ask.

#include "platform/device/device.h"
#include "platform/engine/engine.h"

namespace furrow {

inline bool network_reachable(const engine::Engine& engine) {
    return engine.system<engine::Device>().network_reachability() != engine::NetworkReachability::not_reachable;
}

}  // namespace furrow
