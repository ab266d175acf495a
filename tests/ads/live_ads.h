#pragma once
// The ad layer as the splash keeps it alive, added to another suite's engine, for tests of the
// screens that ask for adverts: the sandbox ad network and consent over the engine's device, and
// an object kept alive across loads with the ad controller and its AdMob manager (one unit of
// each full-screen kind, two banners, no app-open unit, no cookie question, DebugMode on).
//
// Its start-up runs on the next frame, as the game's: consent, the SDK's initialisation, then the
// first loads (interstitial at once, rewarded 4 s later), each answered a second after its
// request. Until the rewarded one has loaded, a rewarded request finds nothing to show.
//
//     LiveAds ads(engine);               // after the engine's device and saved progress
//     ... frames ...
//     ads.rewarded_loaded();             // slot 0 holds an advert
//     ads.network().full_screen_ad();    // what the player sees

#include <string>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/ads/sandbox_ad_network.h"
#include "platform/consent/sandbox_consent.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"

namespace furrow::ads_test {

class LiveAds {
public:
    explicit LiveAds(engine::Engine& engine) {
        const engine::Device& device = engine.system<engine::Device>();
        network_ = &engine.add_system_as<engine::AdNetwork, engine::SandboxAdNetwork>(engine, device);
        engine.add_system_as<engine::ConsentInformation, engine::SandboxConsent>(engine, device);

        // Built switched off, so both are wired before either is created.
        engine::Object& root = engine.create_object("AdsRoot", nullptr, false);
        AdsController& controller = root.add_component<AdsController>();
        AdmobManager& manager = root.add_component<AdmobManager>();
        controller._admobManager = &manager;
        manager.adsController = &controller;
        controller.DebugMode = true;
        controller.adPriority = {AdNetwork::AdMob};
        manager._InterstitialAdUnit = {{}};
        manager._RewardedAdUnit = {{}};
        manager._RewardedInterstitalAdUnit = {{}};
        _bannerAd top;
        top._AdPosition = engine::AdPosition::top;
        _bannerAd bottom;
        bottom._AdPosition = engine::AdPosition::bottom;
        manager._BannerAdUnit = {top, bottom};
        engine.keep_alive(root);
        root.set_active(true);
        controller_ = &controller;
        manager_ = &manager;
    }

    AdsController& controller() { return *controller_; }
    AdmobManager& manager() { return *manager_; }
    engine::SandboxAdNetwork& network() { return *network_; }

    bool rewarded_loaded() { return manager()._rewardedAd.at(0) != nullptr; }
    // The full-screen advert on screen by its format's name ("rewarded"), or "".
    std::string on_screen() const {
        const auto ad = network_->full_screen_ad();
        return ad ? std::string(engine::ad_format_name(ad->format)) : std::string();
    }

private:
    engine::SandboxAdNetwork* network_ = nullptr;
    engine::Ref<AdsController> controller_;
    engine::Ref<AdmobManager> manager_;
};

}  // namespace furrow::ads_test
