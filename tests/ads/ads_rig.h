#pragma once
// The first scene's keep-alive object as the ad controller needs it: the AdMob manager's scene
// (admob_fixture.h) with the loading overlay and the no-internet panel added, and the global
// volume the countdowns write.
//
// By default the device is offline while the manager starts, so the SDK's start-up and its first
// loads all fail: every test then begins with every slot empty and idle, the network back and the
// log cleared, and `load` fills the slots a test wants full.
//
//     AdsRig rig({.latency = 1.5});
//     rig.start();
//     rig.load(AdsRig::Kind::rewarded);
//     rig.controller().ShowRewardedAd_Admob(0, rig.caller().reward(), rig.caller().failed());

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "tests/ads/admob_fixture.h"

namespace furrow::ads_test {

using engine::Object;
using engine::Ref;

struct RigOptions {
    double latency = 1;  // mean real seconds from a load to its answer
    bool start_offline = true;
    bool debug = true;
    int interstitial_units = 1;
    int rewarded_units = 1;
    int rewarded_interstitial_units = 1;
    // The scene sheet's values, set on the two components before they come alive.
    std::function<void(AdsController&, AdmobManager&)> configure = {};
};

namespace detail {
// Constructed before the scene and destroyed after it, so its callers' journal outlives the
// engine's teardown.
struct CallerJournal {
    std::vector<std::string> journal;
};
}  // namespace detail

class AdsRig : private detail::CallerJournal, public AdsScene {
public:
    explicit AdsRig(RigOptions options = {}) : AdsScene(scene_options(options, this)), options_(std::move(options)) {
        audio = &engine.add_system<engine::AudioSystem>();
    }

    // Builds the first scene and runs its first frame; with `start_offline`, then waits until
    // the last of the start-up's loads has failed and brings the network back.
    void start() {
        if (options_.start_offline) device->set_network(false);
        AdsScene::start();
        if (!options_.start_offline) return;
        // The start-up loads go out 4 s after each interstitial and 7 s after each rewarded kind.
        const double last_load = 1 + 4.0 * options_.interstitial_units +
                                 7.0 * (options_.rewarded_units + options_.rewarded_interstitial_units - 1);
        seconds(last_load + 1.25 * options_.latency + 1);
        device->set_network(true);
        log.clear();
    }

    enum class Kind { interstitial, rewarded, rewarded_interstitial };
    // Requests slot `index` of a kind and waits for its answer.
    void load(Kind kind, int index = 0) {
        switch (kind) {
            case Kind::interstitial: manager().RequestAndLoadInterstitialAd(index); break;
            case Kind::rewarded: manager().RequestAndLoadRewardedAd(index); break;
            case Kind::rewarded_interstitial: manager().RequestAndLoadRewarded_InterstitalAd(index); break;
        }
        seconds(1.25 * options_.latency + 0.1);
    }

    // The full-screen advert on screen by its format's name ("rewarded-interstitial"), or "".
    std::string on_screen() const {
        const auto ad = ads->full_screen_ad();
        return ad ? std::string(engine::ad_format_name(ad->format)) : std::string();
    }
    void close_ad() {
        ads->close_full_screen_ad();
        frames(2);
    }

    // The screen that asks for adverts; its callbacks write "reward" and "failed".
    AdCaller& caller() {
        if (!caller_) caller_ = add_caller(journal);
        return *caller_;
    }
    int rewards() const { return static_cast<int>(std::count(journal.begin(), journal.end(), "reward")); }
    int failures() const { return static_cast<int>(std::count(journal.begin(), journal.end(), "failed")); }

    const _loadingAdStuff& overlay() { return controller()._LoadingAdStuff; }
    bool overlay_shown() { return overlay()._Timer_Panel->active_self(); }
    std::string display() { return overlay()._CountdownDisplay->text; }
    bool cover_shown() { return banner_cover().active_self(); }
    float volume() const { return audio->volume; }
    // Lines the controller wrote: framed debug lines and its own warnings.
    std::size_t controller_lines() const {
        std::size_t n = 0;
        for (const auto& e : log.entries())
            if (e.text.rfind("###AdsController### ", 0) == 0 || e.text.rfind("AdsController.", 0) == 0) ++n;
        return n;
    }

    engine::AudioSystem* audio = nullptr;

private:
    static Options scene_options(const RigOptions& rig_options, AdsRig* self) {
        Options options;
        options.device = [latency = rig_options.latency](DeviceProfile& p) { p.ads.latency = latency; };
        options.scene = [self, rig_options](AdmobManager& m, AdsController& c) {
            c.DebugMode = rig_options.debug;
            m._InterstitialAdUnit.resize(static_cast<std::size_t>(rig_options.interstitial_units),
                                         {"ca-app-pub-1111111111111111/1000000001", ""});
            m._RewardedAdUnit.resize(static_cast<std::size_t>(rig_options.rewarded_units),
                                     {"ca-app-pub-1111111111111111/1000000002", ""});
            m._RewardedInterstitalAdUnit.resize(static_cast<std::size_t>(rig_options.rewarded_interstitial_units),
                                                {"ca-app-pub-1111111111111111/1000000003", ""});
            self->build_overlay(c);
            if (rig_options.configure) rig_options.configure(c, m);
        };
        return options;
    }

    void build_overlay(AdsController& c) {
        Object& root = c.object();
        _loadingAdStuff& overlay = c._LoadingAdStuff;
        Object& panel = engine.create_object("_Timer_Panel", &root);
        panel.add_component<engine::Panel>("Loading", engine::Panel::kOverlayOrder);
        overlay._Timer_Panel = panel;
        Object& number = engine.create_object("LoadingType_Integer", &panel);
        overlay.LoadingType_Integer = number;
        overlay._CountdownDisplay = engine.create_object("_CountdownDisplay", &number).add_component<engine::Text>();
        Object& bar = engine.create_object("LoadingType_Bar", &panel, false);
        overlay.LoadingType_Bar = bar;
        overlay.Loading_Bar = engine.create_object("Loading_Bar", &bar).add_component<engine::Slider>();
        overlay._FullScreenBackGround = engine.create_object("_FullScreenBackGround", &root, false);
        c.InternetCheck.panel = engine.create_object("NoInternetPanel", &root, false);
    }

    RigOptions options_;
    Ref<AdCaller> caller_;
};

}  // namespace furrow::ads_test
