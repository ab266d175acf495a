// What the ad layer costs a gameplay frame once it has settled: two hosts of the game compared
// block of frames for block on the gameplay scene, each comparison taken with the hosts made in
// both orders (paired_frames.h), with the phone's services on both.
//
// - idle_ad_layer_vs_none: the game from its first scene, as a player starts it: the cookie
//   question answered, the start-up advert closed, the menu's two banners shown, then the
//   gameplay scene, with the ad controller and the AdMob manager on the services object kept
//   alive, every start-up load answered and held, no advert on screen and both banners shown;
//   against the gameplay scene started on its own, with no ad layer. Targets: the mean frame at
//   most 3 % slower, and no heap allocation the other host does not make.
// - same_host_twice: two hosts alike without the ad layer, to show within the run how far two
//   hosts differ anyway.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "app/game_host.h"
#include "bench/paired_frames.h"
#include "bench/targets.h"
#include "platform/ads/ad_network.h"
#include "platform/ui/ui.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "scenes/splash/splash_scene.h"
#include "tests/support/temp_dir.h"

namespace furrow::bench {
namespace {

using namespace furrow::engine;

// Seconds both hosts play the gameplay scene before the measurement: its opening cutscene is over,
// and the ad layer's last start-up load (11 s after the SDK's initialisation, which follows the
// cookie question's answer by a few frames) has been answered.
constexpr double kSettleSeconds = 30;

struct Host {
    test_support::TempDir dir{"furrow-bench"};
    std::unique_ptr<app::GameHost> host;

    // With the ad layer: from the splash, as a player starts the game; else the gameplay scene alone.
    explicit Host(bool ad_layer) {
        app::HostOptions options;
        options.device.data_dir = dir.path();
        options.start_scene = ad_layer ? scenes::kSplashBuildIndex : scenes::kGameplayBuildIndex;
        host = std::make_unique<app::GameHost>(std::move(options));
        if (ad_layer) start_as_a_player();
        seconds(kSettleSeconds);
    }
    ~Host() { host->shutdown(); }
    Engine& engine() { return host->engine(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine().step(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60)); }
    Button* button(std::string_view name) {
        for (Object* o : engine().find_objects(name))
            if (auto* b = o->get_component<Button>()) return b;
        return nullptr;
    }

    void start_as_a_player() {
        frames(1);
        if (Button* yes = button("yesButton")) yes->tap();
        seconds(1.2);
        engine().system<engine::AdNetwork>().close_full_screen_ad();
        seconds(4);
        engine().load_scene(scenes::kGameplayBuildIndex);
    }

    // What the measurement stands on: the ad layer live, settled and idle, its banners up.
    std::string unsettled() {
        AdsController* ads = AdsController::Instance.get();
        if (!ads || &ads->engine() != &engine()) return "no ad controller";
        const AdmobManager& manager = *ads->_admobManager;
        if (engine().active_scene().index != scenes::kGameplayBuildIndex) return "not in the gameplay scene";
        const engine::AdNetwork& network = engine().system<engine::AdNetwork>();
        if (network.full_screen_ad()) return "an advert is on screen";
        const std::vector<BannerOnScreen> banners = network.banners();
        if (banners.size() != 2 || !banners[0].visible || !banners[1].visible) return "the banners are not shown";
        if (!manager._interstitialAd[0] || !manager._rewardedAd[0] || !manager._rewardedInterstitialAd[0])
            return "the start-up loads have not all been answered";
        if (ads->_LoadingAdStuff._Timer_Panel->active_self()) return "a countdown runs";
        return {};
    }
};

void idle_ad_layer_vs_none(benchmark::State& state) {
    Comparison<Host> c;
    c.make = [](bool ad_layer) { return std::make_unique<Host>(ad_layer); };
    c.unfit = [](Host& measured, Host&) { return measured.unsettled(); };
    compare(state, c);
}

void same_host_twice(benchmark::State& state) {
    Comparison<Host> c;
    c.make = [](bool) { return std::make_unique<Host>(false); };
    compare(state, c);
}

// Iterations are pairs of blocks: 4000 of them play 256,000 frames on each host.
BENCHMARK(idle_ad_layer_vs_none)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(4000);
BENCHMARK(same_host_twice)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(4000);

const std::vector<Target> kTargets = {
    {"idle_ad_layer_vs_none", "mean_ratio", "mean gameplay frame, idle ad layer / none", 1.03},
    {"idle_ad_layer_vs_none", "extra_allocs_per_frame", "heap allocations per frame the ad layer adds", 0},
    {"same_host_twice", "mean_ratio", "(floor: mean frame, one host / another alike)", 1.03},
};

}  // namespace
}  // namespace furrow::bench

int main(int argc, char** argv) {
    return furrow::bench::run_against_targets(argc, argv, 5, "Ad layer targets", furrow::bench::kTargets);
}
