#pragma once
// An engine with the services the front end uses (device, saved progress in a temporary
// directory, audio, vehicle settings, the ad layer as the splash keeps it alive), a build list
// whose scenes each test fills with exactly the objects it needs, and frames of 1/60 s.
//
// The ad layer starts on the first frame: an interstitial is loaded a second later, a rewarded
// advert five; until then a rewarded request finds none and takes its failure path.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/PrefsKeys.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"
#include "tests/ads/live_ads.h"
#include "tests/support/temp_dir.h"

namespace furrow::frontend_test {

using engine::Object;
using engine::Ref;

inline constexpr double kFrame = 1.0 / 60.0;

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
        ads.emplace(engine);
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
    // Frames until `done`, at most `limit` seconds of them; whether it came.
    bool StepUntil(const std::function<bool()>& done, double limit = 10) {
        for (int i = 0; i < Frames(limit); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // The player watches the rewarded advert on screen until its reward, then closes it.
    void WatchAd() {
        ASSERT_TRUE(engine::pays_reward(ads->network().full_screen_ad().value().format));
        ASSERT_TRUE(StepUntil([this] { return ads->network().full_screen_ad()->rewarded; }));
        ads->network().close_full_screen_ad();
        Step(2);
    }
    // Requests the SDK was sent for a full-screen format, as its "ads: load ..." lines tell.
    std::size_t SdkLoads(engine::AdFormat format) const {
        return logs.count("ads: load " + std::string(engine::ad_format_name(format)) + " unit=");
    }

    engine::PrefsStore& store() { return engine::prefs(engine); }
    int pref(std::string_view key) { return store().get_int(key); }
    std::string scene() const { return engine.active_scene().name; }

    test_support::TempDir dir{"furrow-frontend"};
    engine::Engine engine;
    engine::CaptureSink logs;
    engine::ScopedSink sink{engine.log(), logs};
    engine::Device* device = nullptr;
    engine::VehicleSettings* settings = nullptr;
    std::optional<ads_test::LiveAds> ads;
    std::map<std::string, int> builds;
};

}  // namespace furrow::frontend_test
