#pragma once
// An engine with the services the front end uses (device, saved progress in a temporary
// directory, audio, vehicle settings), a build list whose scenes each test fills with exactly the
// objects it needs, frames of 1/60 s, and a fake ad seam that records every request and keeps
// the rewarded callbacks for the test to answer.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frontend/ad_requests.h"
#include "game/GameManager.h"
#include "game/PrefsKeys.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"
#include "tests/support/temp_dir.h"

namespace furrow::frontend_test {

using engine::Object;
using engine::Ref;

inline constexpr double kFrame = 1.0 / 60.0;

class FakeAds : public frontend::AdRequests {
public:
    struct Rewarded {
        int index;
        engine::Callback reward, failed;
    };
    bool ShowRewardedAd_Admob(engine::Component&, int index, engine::Callback reward,
                              engine::Callback failed) override {
        rewarded.push_back({index, std::move(reward), std::move(failed)});
        return true;
    }
    void ShowInterstitialAd_Admob(engine::Component&, int index) override { interstitials.push_back(index); }
    void ShowBannerAd_Admob(engine::Component&, int index) override { banners.push_back(index); }

    std::vector<Rewarded> rewarded;
    std::vector<int> interstitials;
    std::vector<int> banners;
};

class FrontendFixture : public ::testing::Test {
protected:
    using Builder = std::function<void(engine::Engine&)>;

    FrontendFixture() {
        engine::DeviceProfile profile;
        profile.data_dir = dir.path();
        device = &engine.add_system<engine::Device>(profile);
        engine.add_system<engine::AudioSystem>();
        settings = &engine.add_system<engine::VehicleSettings>();
        engine.add_system<engine::PrefsSystem>(engine::PrefsStore::open(dir.path(), engine.log()));
        GameManager::pp = 0;
    }

    // Scenes by build index, each built by its builder; index 0 is loaded by Start().
    void Scenes(std::vector<std::pair<std::string, Builder>> scenes) {
        engine::BuildList list;
        for (auto& entry : scenes) {
            const std::string scene = entry.first;
            list.add(scene, [this, scene, build = std::move(entry.second)](engine::Engine& e) {
                ++builds[scene];
                if (build) build(e);
            });
        }
        engine.set_build_list(std::move(list));
    }
    // Loads build index 0 and runs its first frame.
    void Start(int index = 0) {
        engine.load_scene(index);
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.step(kFrame);
    }
    static int Frames(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

    engine::PrefsStore& store() { return engine::prefs(engine); }
    int pref(std::string_view key) { return store().get_int(key); }
    std::string scene() const { return engine.active_scene().name; }

    test_support::TempDir dir{"furrow-frontend"};
    engine::Engine engine;
    engine::CaptureSink logs;
    engine::ScopedSink sink{engine.log(), logs};
    engine::Device* device = nullptr;
    engine::VehicleSettings* settings = nullptr;
    FakeAds ads;
    frontend::ScopedAdRequests fake_ads{ads};
    std::map<std::string, int> builds;
};

}  // namespace furrow::frontend_test
