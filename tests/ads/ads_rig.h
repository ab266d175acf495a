#pragma once
// The splash's keep-alive object as the advertising layer needs it: the ad controller and the
// AdMob manager on one root, with the loading overlay, the banner cover and the no-internet panel
// under it, over the sandbox ad network and consent, on an engine whose store lives in a temporary
// directory. Frames are stepped by hand at 1/60 s.
//
// By default the device is offline while the manager starts, so the SDK's start-up and its first
// loads all fail, and every test begins with every slot empty and idle, the network back and the
// log cleared: `load` then fills a slot when a test wants it full.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/ads/sandbox_ad_network.h"
#include "platform/audio/audio.h"
#include "platform/consent/sandbox_consent.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/ui.h"
#include "tests/support/temp_dir.h"

namespace furrow::ads_test {

using engine::Object;
using engine::Ref;

inline constexpr double kFrame = 1.0 / 60;

struct RigOptions {
    double latency = 1;  // mean real seconds from a load to its answer
    bool start_offline = true;
    bool debug = true;
    int interstitial_units = 1;
    int rewarded_units = 1;
    int rewarded_interstitial_units = 1;
    // Runs on the two components before their object comes alive: scene values.
    std::function<void(AdsController&, AdmobManager&)> configure;
};

// Counts what a caller's reward and failure callbacks received.
class Caller : public engine::Component {
public:
    FURROW_COMPONENT(Caller)
    void reward() { ++*rewards; }
    void failed() { ++*failures; }
    engine::Callback on_reward() { return engine::Callback::to<&Caller::reward>(*this); }
    engine::Callback on_failed() { return engine::Callback::to<&Caller::failed>(*this); }
    // Kept outside the component, so a test can read them after the caller is destroyed.
    int* rewards = nullptr;
    int* failures = nullptr;
};
inline FURROW_HANDLER_TABLE(Caller, FURROW_HANDLER(reward), FURROW_HANDLER(failed))

class AdsRig {
public:
    explicit AdsRig(RigOptions options = {}) : options_(std::move(options)) {
        engine::DeviceProfile profile;
        profile.data_dir = dir_.path();
        profile.seed = 11;
        profile.ads.latency = options_.latency;
        device = &engine.add_system<engine::Device>(profile);
        audio = &engine.add_system<engine::AudioSystem>();
        engine.add_system<engine::PrefsSystem>(engine::PrefsStore::open(dir_.path(), engine.log()));
        ads = &engine.add_system_as<engine::AdNetwork, engine::SandboxAdNetwork>(engine, *device);
        engine.add_system_as<engine::ConsentInformation, engine::SandboxConsent>(engine, *device);
    }

    engine::PrefsStore& store() { return engine::prefs(engine); }

    // Builds the keep-alive object, brings it alive and runs its first frame; then, by default,
    // waits out the offline start-up.
    void start() {
        Object& r = engine.create_object("AdsKeepAlive", nullptr, false);
        root = r;
        AdmobManager& m = r.add_component<AdmobManager>();
        AdsController& c = r.add_component<AdsController>();
        m.adsController = c;
        c._admobManager = m;
        c.DebugMode = options_.debug;
        c.adPriority = {AdNetwork::AdMob};
        m._InterstitialAdUnit.resize(static_cast<std::size_t>(options_.interstitial_units));
        m._RewardedAdUnit.resize(static_cast<std::size_t>(options_.rewarded_units));
        m._RewardedInterstitalAdUnit.resize(static_cast<std::size_t>(options_.rewarded_interstitial_units));
        m._BannerAdUnit.resize(2);
        m._BannerAdUnit[0]._AdPosition = engine::AdPosition::top;
        m._BannerAdUnit[1]._AdPosition = engine::AdPosition::bottom;

        _loadingAdStuff& overlay = c._LoadingAdStuff;
        Object& panel = engine.create_object("_Timer_Panel", &r);
        panel.add_component<engine::Panel>("Loading", engine::Panel::kOverlayOrder);
        overlay._Timer_Panel = panel;
        Object& number = engine.create_object("LoadingType_Integer", &panel);
        overlay.LoadingType_Integer = number;
        overlay._CountdownDisplay = engine.create_object("_CountdownDisplay", &number).add_component<engine::Text>();
        Object& bar = engine.create_object("LoadingType_Bar", &panel, false);
        overlay.LoadingType_Bar = bar;
        overlay.Loading_Bar = engine.create_object("Loading_Bar", &bar).add_component<engine::Slider>();
        overlay._FullScreenBackGround = engine.create_object("_FullScreenBackGround", &r, false);
        overlay.BlackBackgroundImageForBanners = engine.create_object("BlackBackgroundImageForBanners", &r, false);
        c.InternetCheck.panel = engine.create_object("NoInternetPanel", &r, false);

        controller = c;
        manager = m;
        if (options_.configure) options_.configure(c, m);
        if (options_.start_offline) device->set_network(false);
        r.set_active(true);
        frames(1);
        if (options_.start_offline) {
            seconds(14);  // the offline start-up's last load goes out 11 s after it failed to initialise
            device->set_network(true);
            log.clear();
        }
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.step(kFrame);
            clock_.advance(std::chrono::microseconds(16'667));
        }
    }
    void seconds(double s) { frames(static_cast<int>(std::lround(s / kFrame))); }

    enum class Kind { interstitial, rewarded, rewarded_interstitial };
    // Requests slot `index` of a kind and waits for its answer.
    void load(Kind kind, int index = 0) {
        switch (kind) {
            case Kind::interstitial: manager->RequestAndLoadInterstitialAd(index); break;
            case Kind::rewarded: manager->RequestAndLoadRewardedAd(index); break;
            case Kind::rewarded_interstitial: manager->RequestAndLoadRewarded_InterstitalAd(index); break;
        }
        seconds(1.25 * options_.latency + 0.1);
    }
    bool loaded(Kind kind, int index = 0) const {
        const auto& slots = kind == Kind::interstitial ? manager->_interstitialAd
                            : kind == Kind::rewarded   ? manager->_rewardedAd
                                                       : manager->_rewardedInterstitialAd;
        return static_cast<std::size_t>(index) < slots.size() && slots[static_cast<std::size_t>(index)] != nullptr;
    }

    // The full-screen advert on screen, as its format's name ("rewarded-interstitial"), or "".
    std::string on_screen() const {
        const auto ad = ads->full_screen_ad();
        return ad ? std::string(engine::ad_format_name(ad->format)) : std::string();
    }
    void close_ad() {
        ads->close_full_screen_ad();
        frames(2);
    }

    // A component that asks for adverts as a screen does, with callbacks that count.
    Caller& caller() {
        Caller& c = engine.create_object("Caller").add_component<Caller>();
        c.rewards = &rewards;
        c.failures = &failures;
        return c;
    }

    const _loadingAdStuff& overlay() const { return controller->_LoadingAdStuff; }
    bool overlay_shown() const { return overlay()._Timer_Panel->active_self(); }
    std::string display() const { return overlay()._CountdownDisplay->text; }
    bool cover_shown() const { return overlay().BlackBackgroundImageForBanners->active_self(); }
    // Lines of the log that contain `text`.
    std::size_t count(std::string_view text) const { return log.count(text); }
    bool logged(std::string_view text) const { return log.contains(text); }
    // Lines the controller itself wrote, framed or not.
    std::size_t controller_lines() const {
        std::size_t n = 0;
        for (const auto& e : log.entries())
            if (e.text.rfind("###AdsController### ", 0) == 0 || e.text.rfind("AdsController.", 0) == 0) ++n;
        return n;
    }

    // What the callbacks and the log received outlives the engine's teardown.
    int rewards = 0;
    int failures = 0;
    engine::CaptureSink log;
    test_support::TempDir dir_;
    engine::ManualClock clock_{engine::WallClock::TimePoint(std::chrono::hours(24 * 365 * 55))};
    engine::Engine engine{engine::EngineOptions{.seed = 11, .wall_clock = &clock_}};
    engine::ScopedSink sink{engine.log(), log};
    engine::Device* device = nullptr;
    engine::AudioSystem* audio = nullptr;
    engine::SandboxAdNetwork* ads = nullptr;
    Ref<Object> root;
    Ref<AdsController> controller;
    Ref<AdmobManager> manager;

private:
    RigOptions options_;
};

}  // namespace furrow::ads_test
