#pragma once
// The services object the splash keeps alive for every later scene: the alert panel, the
// analytics start-up, the ad controller with its AdMob manager, the panels they lay over every
// scene (the no-internet notice, the cookie question, the advert countdown) and the places of the
// services the game holds without using.

#include "platform/device/device.h"
#include "platform/engine/engine.h"

namespace furrow::scenes {

// What the device's profile sets on the services: the platform (ios ends the tracking-permission
// step here) and the ad controller's debug switch.
struct ServicesSettings {
    engine::Platform platform = engine::Platform::android;
    bool ads_debug = false;
};

engine::Object& build_services(engine::Engine& engine, const ServicesSettings& settings);

}  // namespace furrow::scenes
