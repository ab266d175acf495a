#pragma once
// Two hosts of the same game, one with the measured condition and one without, played over the
// same frames and compared (bench/targets.h reports the ratios against their targets). Only
// ratios within the run count.
//
// A frame of the gameplay scene takes a fraction of a microsecond, not far from what reading the
// clock costs, so the clock times blocks of kBlockFrames frames, each host's block in turn (which
// goes first alternating, so drift and cache warmth fall on both alike). A block is short enough
// that few hold an interrupt of the machine's, so its percentiles are the game's. Which host was
// made first moves where each one's memory lies, worth a few percent of a frame this cheap on its
// own: so each comparison is taken twice, half the blocks on hosts made measured first and half
// on new hosts made baseline first, and each ratio is the geometric mean of the two orders'. The
// order's own effect is reported beside it (order_effect: the square root of the first order's
// ratio over the second's).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "bench/targets.h"
#include "platform/engine/engine.h"

namespace furrow::bench {

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr int kBlockFrames = 64;

// One host's blocks, in step with the other host's: each block's seconds and heap allocations.
struct Blocks {
    std::vector<double> seconds;
    std::vector<std::uint64_t> allocations;

    void reserve(std::size_t n) {
        seconds.reserve(n);
        allocations.reserve(n);
    }
    void step(engine::Engine& engine) {
        using Clock = std::chrono::steady_clock;
        const std::uint64_t before = bench::allocations();
        const auto start = Clock::now();
        for (int i = 0; i < kBlockFrames; ++i)
            engine.step(kFrame);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        allocations.push_back(bench::allocations() - before);
    }
};

inline double total(const std::vector<double>& v) {
    double sum = 0;
    for (const double x : v)
        sum += x;
    return sum;
}

// What a benchmark compares: how to make each host, and what runs between blocks, untimed.
template <class Host>
struct Comparison {
    // make(true): the host with the measured condition, settled; make(false): its baseline.
    std::function<std::unique_ptr<Host>(bool measured)> make;
    // Why the hosts just made cannot be compared, or "".
    std::function<std::string(Host& measured, Host& baseline)> unfit = [](Host&, Host&) { return std::string(); };
    std::function<void(Host& measured)> between_blocks = [](Host&) {};
    // An engine-wide condition of the measurement that must hold at the end (a request that
    // reached its server), or "".
    std::function<std::string()> afterwards = [] { return std::string(); };
};

// The benchmark's iterations as pairs of blocks, the first half on hosts made measured first and
// the second on hosts made baseline first; each iteration's time is the measured host's frame,
// the mean of its block.
template <class Host>
void compare(benchmark::State& state, const Comparison<Host>& comparison) {
    const auto iterations = static_cast<std::size_t>(state.max_iterations);
    Blocks measured[2], baseline[2];
    std::unique_ptr<Host> m, b;
    const auto make = [&](int order) {
        m.reset();
        b.reset();
        if (order == 0) {
            m = comparison.make(true);
            b = comparison.make(false);
        } else {
            b = comparison.make(false);
            m = comparison.make(true);
        }
        measured[order].reserve(iterations / 2 + 1);
        baseline[order].reserve(iterations / 2 + 1);
        return comparison.unfit(*m, *b);
    };
    if (const std::string why = make(0); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        if (i == iterations / 2) {
            if (const std::string why = make(1); !why.empty()) {
                state.SkipWithError(why.c_str());
                break;
            }
        }
        const int order = i < iterations / 2 ? 0 : 1;
        comparison.between_blocks(*m);
        if (i % 2 == 0) {
            measured[order].step(m->engine());
            baseline[order].step(b->engine());
        } else {
            baseline[order].step(b->engine());
            measured[order].step(m->engine());
        }
        state.SetIterationTime(measured[order].seconds.back() / kBlockFrames);
        ++i;
    }
    if (const std::string why = comparison.afterwards(); !why.empty()) state.SkipWithError(why.c_str());
    m.reset();
    b.reset();

    // Each order's ratio, then their geometric mean, which the order's own effect cancels out of.
    const auto both = [&](auto ratio_of) {
        const double first = ratio_of(measured[0], baseline[0]);
        const double second = ratio_of(measured[1], baseline[1]);
        return std::pair{std::sqrt(first * second), std::sqrt(first / second)};
    };
    const auto mean_ratio = [](const Blocks& m, const Blocks& b) { return total(m.seconds) / total(b.seconds); };
    const auto [mean, order_effect] = both(mean_ratio);
    state.counters["mean_ratio"] = mean;
    state.counters["order_effect"] = order_effect;
    for (const auto& [name, p] : {std::pair{"p50_ratio", 0.5}, std::pair{"p90_ratio", 0.9}, std::pair{"p99_ratio", 0.99}})
        state.counters[name] = both([p = p](const Blocks& m, const Blocks& b) {
                                   return percentile(m.seconds, p) / percentile(b.seconds, p);
                               }).first;

    // The game allocates now and then, on both hosts alike (give or take a container's growth);
    // what counts is what a measured block allocates beyond the other host's same block.
    std::uint64_t extra = 0, all = 0;
    std::size_t blocks = 0;
    for (int order = 0; order < 2; ++order) {
        const Blocks& mo = measured[order];
        const Blocks& bo = baseline[order];
        for (std::size_t k = 0; k < mo.allocations.size(); ++k) {
            all += mo.allocations[k];
            if (mo.allocations[k] > bo.allocations[k]) extra += mo.allocations[k] - bo.allocations[k];
        }
        blocks += mo.allocations.size();
    }
    const auto frames = static_cast<double>(std::max<std::size_t>(1, blocks * kBlockFrames));
    state.counters["extra_allocs_per_frame"] = static_cast<double>(extra) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(all) / frames;
}

}  // namespace furrow::bench
