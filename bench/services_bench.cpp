// What the phone's services cost a game frame, measured on the gameplay scene: two hosts of the
// same game stepped in turns (paired_frames.h), one with the measured condition and one without.
//
// - idle_services_vs_none: every stand-in installed and used (an advert loaded and held, a banner
//   on screen, analytics checked, consent updated) but idle, against a host without them. Target:
//   the mean frame at most 2 % slower, and no heap allocation the other host does not make.
// - same_host_twice: two hosts alike, to show within the run how far two hosts differ anyway.
// - stalled_lookup_vs_none: a web GET to a loopback server that accepts and never answers, in
//   flight for the whole run, against the same host with nothing in flight. Target: no frame
//   percentile (median, 90th, 99th) more than 2 % slower, that is, no frame waits on the network.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "bench/paired_frames.h"
#include "bench/run_benchmarks.h"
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

    explicit Host(bool services) {
        app::HostOptions options;
        options.device.data_dir = dir.path();
        options.start_scene = scenes::kGameplayBuildIndex;
        options.phone_services = services;
        host = std::make_unique<app::GameHost>(std::move(options));
    }
    ~Host() { host->shutdown(); }
    Engine& engine() { return host->engine(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine().step(kFrame);
    }
};

// Every service used once and answered, then left alone.
void use_and_settle(Host& h, FullScreenAdPtr& advert, BannerViewPtr& banner) {
    Engine& e = h.engine();
    auto& ads = e.system<AdNetwork>();
    ads.set_main_thread_delivery(true);
    ads.initialize(InitializationCallback::unowned("bench", [](std::optional<InitializationStatus>) {}));
    ads.load(AdFormat::interstitial, std::string(published_test_ad_unit(AdFormat::interstitial)), {},
             FullScreenLoadCallback::unowned(
                 "bench", [&advert](FullScreenAdPtr ad, std::optional<LoadAdError>) { advert = std::move(ad); }));
    banner =
        ads.create_banner(std::string(published_test_ad_unit(AdFormat::banner)), AdSize::banner(), AdPosition::bottom);
    banner->load({});
    e.system<Analytics>().check_and_fix_dependencies(
        BasicCallback<DependencyStatus>::unowned("bench", [](DependencyStatus) {}));
    ConsentRequestParameters consent;
    consent.debug = ConsentDebugSettings{DebugGeography::other, {}};
    e.system<ConsentInformation>().update(consent, FormCallback::unowned("bench", [](std::optional<FormError>) {}));
    h.frames(120);
    e.system<Analytics>().log_event("app_open");
}

void idle_services_vs_none(benchmark::State& state) {
    Hosts<Host> hosts(true, false);
    Host& with = *hosts.measured;
    Host& without = *hosts.baseline;
    FullScreenAdPtr advert;
    BannerViewPtr banner;
    use_and_settle(with, advert, banner);
    without.frames(120);
    if (!advert || with.engine().system<AdNetwork>().banners().empty())
        state.SkipWithError("the services did not answer");
    measure_pairs(state, with.engine(), without.engine());
}

// The floor the two comparisons stand on: two hosts alike, neither with the services. What it
// shows is what two separate hosts differ by on their own.
void same_host_twice(benchmark::State& state) {
    Hosts<Host> hosts(false, false);
    hosts.measured->frames(120);
    hosts.baseline->frames(120);
    measure_pairs(state, hosts.measured->engine(), hosts.baseline->engine());
}

void stalled_lookup_vs_none(benchmark::State& state) {
    test_support::LoopbackServer server;
    Hosts<Host> hosts(true, true);
    Host& stalled = *hosts.measured;
    Host& idle = *hosts.baseline;
    stalled.frames(60);
    idle.frames(60);
    auto& web = stalled.engine().system<WebClient>();
    WebRequest request;
    const auto ask = [&] {
        request = web.get(server.url("/stall"), BasicCallback<WebResponse>::unowned("bench", [](WebResponse) {}));
    };
    ask();
    Pair pair;
    bool first = true;
    for (auto _ : state) {
        // Untimed: a new stalled request once the last one reached its time limit.
        if (!request.pending()) ask();
        step_pair(state, stalled.engine(), idle.engine(), pair, first);
        first = !first;
    }
    if (server.connections() == 0) state.SkipWithError("the request never reached the server");
    report(state, pair);
}

BENCHMARK(idle_services_vs_none)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30000);
BENCHMARK(same_host_twice)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30000);
BENCHMARK(stalled_lookup_vs_none)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30000);

const std::vector<Target> kTargets = {
    {"idle_services_vs_none", "mean_ratio", "mean frame, idle services / none", 1.02},
    {"idle_services_vs_none", "extra_allocs_per_frame", "heap allocations per frame the services add", 0},
    {"same_host_twice", "mean_ratio", "(floor: mean frame, one host / another alike)", 1.02},
    {"stalled_lookup_vs_none", "p50_ratio", "median frame, stalled lookup / none", 1.02},
    {"stalled_lookup_vs_none", "p90_ratio", "90th percentile frame, stalled lookup / none", 1.02},
    {"stalled_lookup_vs_none", "p99_ratio", "99th percentile frame, stalled lookup / none", 1.02},
};

}  // namespace
}  // namespace furrow::bench

int main(int argc, char** argv) {
    furrow::bench::TargetReporter reporter("Service targets", furrow::bench::kTargets);
    if (!furrow::bench::run_benchmarks(argc, argv, 5, reporter)) return 1;
    reporter.summary();
    benchmark::Shutdown();
    return 0;
}
