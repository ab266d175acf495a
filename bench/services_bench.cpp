// What the phone's services cost a game frame, measured on the gameplay scene: two hosts of the
// same game compared block of frames for block, each comparison taken with the hosts made in
// both orders (paired_frames.h), one with the measured condition and one without.
//
// - idle_services_vs_none: every stand-in installed and used (an advert loaded and held, a banner
//   on screen, analytics checked, consent updated) but idle, against a host without them. Target:
//   the mean frame at most 2 % slower, and no heap allocation the other host does not make.
// - same_host_twice: two hosts alike, measured the same way, to show within the run how far two
//   hosts differ anyway: the floor the two comparisons stand on.
// - stalled_lookup_vs_none: a web GET to a loopback server that accepts and never answers, in
//   flight for the whole run, against the same host with nothing in flight. Target: no percentile
//   of the blocks (median, 90th, 99th) more than 2 % slower, that is, no frame waits on the
//   network.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "bench/paired_frames.h"
#include "bench/targets.h"
#include "platform/ads/ad_network.h"
#include "platform/analytics/analytics.h"
#include "platform/consent/consent.h"
#include "platform/web/web_client.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace furrow::bench {
namespace {

using namespace furrow::engine;

struct Host {
    test_support::TempDir dir{"furrow-bench"};
    std::unique_ptr<app::GameHost> host;
    WebRequest stalled;

    explicit Host(bool services) {
        app::HostOptions options;
        options.device.data_dir = dir.path();
        options.start_scene = scenes::kGameplayBuildIndex;
        options.phone_services = services;
        host = std::make_unique<app::GameHost>(std::move(options));
    }
    ~Host() {
        stalled.cancel();
        host->shutdown();
    }
    Engine& engine() { return host->engine(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine().step(kFrame);
    }
    // A new stalled request once the last one reached its time limit.
    void keep_stalled(const std::string& url) {
        if (!stalled.pending())
            stalled = engine().system<WebClient>().get(url, BasicCallback<WebResponse>::unowned("bench", [](WebResponse) {}));
    }
};

// Every service used once and answered, then left alone.
struct UsedServices : Host {
    FullScreenAdPtr advert;
    BannerViewPtr banner;

    UsedServices() : Host(true) {
        Engine& e = engine();
        auto& ads = e.system<AdNetwork>();
        ads.set_main_thread_delivery(true);
        ads.initialize(InitializationCallback::unowned("bench", [](std::optional<InitializationStatus>) {}));
        ads.load(AdFormat::interstitial, std::string(published_test_ad_unit(AdFormat::interstitial)), {},
                 FullScreenLoadCallback::unowned(
                     "bench", [this](FullScreenAdPtr ad, std::optional<LoadAdError>) { advert = std::move(ad); }));
        banner = ads.create_banner(std::string(published_test_ad_unit(AdFormat::banner)), AdSize::banner(),
                                   AdPosition::bottom);
        banner->load({});
        e.system<Analytics>().check_and_fix_dependencies(
            BasicCallback<DependencyStatus>::unowned("bench", [](DependencyStatus) {}));
        ConsentRequestParameters consent;
        consent.debug = ConsentDebugSettings{DebugGeography::other, {}};
        e.system<ConsentInformation>().update(consent, FormCallback::unowned("bench", [](std::optional<FormError>) {}));
        frames(120);
        e.system<Analytics>().log_event("app_open");
    }
};

std::unique_ptr<Host> settled(bool services) {
    auto h = std::make_unique<Host>(services);
    h->frames(120);
    return h;
}

void idle_services_vs_none(benchmark::State& state) {
    Comparison<Host> c;
    c.make = [](bool measured) -> std::unique_ptr<Host> {
        if (measured) return std::make_unique<UsedServices>();
        return settled(false);
    };
    c.unfit = [](Host& measured, Host&) {
        const auto& used = static_cast<UsedServices&>(measured);
        if (!used.advert || used.host->engine().system<AdNetwork>().banners().empty())
            return std::string("the services did not answer");
        return std::string();
    };
    compare(state, c);
}

void same_host_twice(benchmark::State& state) {
    Comparison<Host> c;
    c.make = [](bool) { return settled(false); };
    compare(state, c);
}

void stalled_lookup_vs_none(benchmark::State& state) {
    test_support::LoopbackServer server;
    const std::string url = server.url("/stall");
    Comparison<Host> c;
    c.make = [](bool) { return settled(true); };
    c.between_blocks = [&url](Host& stalled) { stalled.keep_stalled(url); };
    c.afterwards = [&server] {
        return server.connections() == 0 ? std::string("the request never reached the server") : std::string();
    };
    compare(state, c);
}

// Iterations are pairs of blocks: 8000 of them play 512,000 frames on each host.
BENCHMARK(idle_services_vs_none)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(8000);
BENCHMARK(same_host_twice)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(8000);
BENCHMARK(stalled_lookup_vs_none)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(8000);

const std::vector<Target> kTargets = {
    {"idle_services_vs_none", "mean_ratio", "mean frame, idle services / none", 1.02},
    {"idle_services_vs_none", "extra_allocs_per_frame", "heap allocations per frame the services add", 0},
    {"same_host_twice", "mean_ratio", "(floor: mean frame, one host / another alike)", 1.02},
    {"stalled_lookup_vs_none", "p50_ratio", "median block of frames, stalled lookup / none", 1.02},
    {"stalled_lookup_vs_none", "p90_ratio", "90th percentile block, stalled lookup / none", 1.02},
    {"stalled_lookup_vs_none", "p99_ratio", "99th percentile block, stalled lookup / none", 1.02},
};

}  // namespace
}  // namespace furrow::bench

int main(int argc, char** argv) {
    return furrow::bench::run_against_targets(argc, argv, 5, "Service targets", furrow::bench::kTargets);
}
