// What the phone's services cost a game frame, measured on the gameplay scene: two hosts of the
// same game, stepped frame by frame in turns (alternately first, so drift and cache warmth fall on
// both alike), one with the measured condition and one without. Only ratios within the run count.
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "bench/allocation_count.h"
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
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;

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

// Per frame, in step: each side's time and heap allocations.
struct Pair {
    std::vector<double> measured, baseline;
    std::vector<std::uint64_t> measured_allocations, baseline_allocations;
};

template <class F>
double timed(F&& f, std::vector<std::uint64_t>& allocations_out) {
    const std::uint64_t before = allocations();
    const auto start = Clock::now();
    f();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    allocations_out.push_back(allocations() - before);
    return seconds;
}

// One frame of each, in turns; the iteration's time is the measured side's.
void step_pair(benchmark::State& state, Host& measured, Host& baseline, Pair& pair, bool measured_first) {
    const auto m = [&] {
        pair.measured.push_back(timed([&] { measured.engine().step(kFrame); }, pair.measured_allocations));
    };
    const auto b = [&] {
        pair.baseline.push_back(timed([&] { baseline.engine().step(kFrame); }, pair.baseline_allocations));
    };
    if (measured_first) {
        m();
        b();
    } else {
        b();
        m();
    }
    state.SetIterationTime(pair.measured.back());
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (const double x : v)
        sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

void report(benchmark::State& state, const Pair& pair) {
    state.counters["mean_ratio"] = mean(pair.measured) / mean(pair.baseline);
    state.counters["p50_ratio"] = percentile(pair.measured, 0.5) / percentile(pair.baseline, 0.5);
    state.counters["p90_ratio"] = percentile(pair.measured, 0.9) / percentile(pair.baseline, 0.9);
    state.counters["p99_ratio"] = percentile(pair.measured, 0.99) / percentile(pair.baseline, 0.99);
    // The game allocates now and then, on both sides alike (give or take a container's growth);
    // what counts is a frame that allocates where the other host's same frame allocates nothing.
    std::uint64_t extra = 0;
    for (std::size_t i = 0; i < pair.measured_allocations.size(); ++i)
        if (pair.baseline_allocations[i] == 0) extra += pair.measured_allocations[i];
    state.counters["extra_allocs_per_frame"] =
        static_cast<double>(extra) / static_cast<double>(std::max<std::size_t>(1, pair.measured.size()));
}

// The measured host and its baseline. Which one is built first moves where each one's memory
// lies, which on its own is worth a percent or two of a frame this cheap: repetitions take turns.
struct Hosts {
    std::optional<Host> measured, baseline;
    Hosts(bool measured_services, bool baseline_services) {
        static int runs = 0;
        const bool measured_first = runs++ % 2 == 0;
        if (measured_first) measured.emplace(measured_services);
        baseline.emplace(baseline_services);
        if (!measured_first) measured.emplace(measured_services);
    }
};

void idle_services_vs_none(benchmark::State& state) {
    Hosts hosts(true, false);
    Host& with = *hosts.measured;
    Host& without = *hosts.baseline;
    FullScreenAdPtr advert;
    BannerViewPtr banner;
    use_and_settle(with, advert, banner);
    without.frames(120);
    if (!advert || with.engine().system<AdNetwork>().banners().empty())
        state.SkipWithError("the services did not answer");
    Pair pair;
    pair.measured.reserve(state.max_iterations);
    pair.baseline.reserve(state.max_iterations);
    pair.measured_allocations.reserve(state.max_iterations);
    pair.baseline_allocations.reserve(state.max_iterations);
    bool first = true;
    for (auto _ : state) {
        step_pair(state, with, without, pair, first);
        first = !first;
    }
    report(state, pair);
}

// The floor the two comparisons stand on: two hosts alike, neither with the services. What it
// shows is what two separate hosts differ by on their own.
void same_host_twice(benchmark::State& state) {
    Hosts hosts(false, false);
    hosts.measured->frames(120);
    hosts.baseline->frames(120);
    Pair pair;
    bool first = true;
    for (auto _ : state) {
        step_pair(state, *hosts.measured, *hosts.baseline, pair, first);
        first = !first;
    }
    report(state, pair);
}

void stalled_lookup_vs_none(benchmark::State& state) {
    test_support::LoopbackServer server;
    Hosts hosts(true, true);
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
        step_pair(state, stalled, idle, pair, first);
        first = !first;
    }
    if (server.connections() == 0) state.SkipWithError("the request never reached the server");
    report(state, pair);
}

BENCHMARK(idle_services_vs_none)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30000);
BENCHMARK(same_host_twice)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30000);
BENCHMARK(stalled_lookup_vs_none)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30000);

struct Target {
    const char* benchmark;
    const char* counter;
    const char* what;
    double limit;
};

constexpr Target kTargets[] = {
    {"idle_services_vs_none", "mean_ratio", "mean frame, idle services / none", 1.02},
    {"idle_services_vs_none", "extra_allocs_per_frame", "heap allocations per frame the services add", 0},
    {"same_host_twice", "mean_ratio", "(floor: mean frame, one host / another alike)", 1.02},
    {"stalled_lookup_vs_none", "p50_ratio", "median frame, stalled lookup / none", 1.02},
    {"stalled_lookup_vs_none", "p90_ratio", "90th percentile frame, stalled lookup / none", 1.02},
    {"stalled_lookup_vs_none", "p99_ratio", "99th percentile frame, stalled lookup / none", 1.02},
};

// The console table as usual, then each target against the median of the repetitions.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                for (const auto& [name, counter] : run.counters)
                    values_[run.run_name.function_name + "/" + name].push_back(counter.value);
    }
    bool summary() const {
        bool all = true;
        std::printf("\nService targets: median of the repetitions\n");
        for (const Target& t : kTargets) {
            const auto found = values_.find(std::string(t.benchmark) + "/" + t.counter);
            if (found == values_.end()) {
                std::printf("  %-50s not run\n", t.what);
                continue;
            }
            const double median = percentile(found->second, 0.5);
            const bool met = median <= t.limit + 1e-9;
            all = all && met;
            std::printf("  %-50s %7.3f   target <= %.2f   %s\n", t.what, median, t.limit, met ? "met" : "MISSED");
        }
        std::printf("%s\n", all ? "All targets met." : "Some targets missed.");
        return all;
    }

private:
    std::map<std::string, std::vector<double>> values_;
};

}  // namespace
}  // namespace furrow::bench

int main(int argc, char** argv) {
    furrow::bench::TargetReporter reporter;
    if (!furrow::bench::run_benchmarks(argc, argv, 5, reporter)) return 1;
    reporter.summary();
    benchmark::Shutdown();
    return 0;
}
