#pragma once
// Two hosts of the same game stepped frame by frame in turns (alternately first, so drift and
// cache warmth fall on both alike), one with the measured condition and one without: each side's
// frame times and heap allocations and the ratios between them (bench/targets.h reports them
// against their targets). Only ratios within the run count.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "bench/targets.h"
#include "platform/engine/engine.h"

namespace furrow::bench {

inline constexpr double kFrame = 1.0 / 60.0;

// Per frame, in step: each side's time and heap allocations.
struct Pair {
    std::vector<double> measured, baseline;
    std::vector<std::uint64_t> measured_allocations, baseline_allocations;

    void reserve(std::size_t frames) {
        measured.reserve(frames);
        baseline.reserve(frames);
        measured_allocations.reserve(frames);
        baseline_allocations.reserve(frames);
    }
};

template <class F>
double timed(F&& f, std::vector<std::uint64_t>& allocations_out) {
    using Clock = std::chrono::steady_clock;
    const std::uint64_t before = allocations();
    const auto start = Clock::now();
    f();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    allocations_out.push_back(allocations() - before);
    return seconds;
}

// One frame of each, in turns; the iteration's time is the measured side's.
inline void step_pair(benchmark::State& state, engine::Engine& measured, engine::Engine& baseline, Pair& pair,
                      bool measured_first) {
    const auto m = [&] { pair.measured.push_back(timed([&] { measured.step(kFrame); }, pair.measured_allocations)); };
    const auto b = [&] { pair.baseline.push_back(timed([&] { baseline.step(kFrame); }, pair.baseline_allocations)); };
    if (measured_first) {
        m();
        b();
    } else {
        b();
        m();
    }
    state.SetIterationTime(pair.measured.back());
}

inline double mean(const std::vector<double>& v) {
    double sum = 0;
    for (const double x : v)
        sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

inline void report(benchmark::State& state, const Pair& pair) {
    state.counters["mean_ratio"] = mean(pair.measured) / mean(pair.baseline);
    state.counters["p50_ratio"] = percentile(pair.measured, 0.5) / percentile(pair.baseline, 0.5);
    state.counters["p90_ratio"] = percentile(pair.measured, 0.9) / percentile(pair.baseline, 0.9);
    state.counters["p99_ratio"] = percentile(pair.measured, 0.99) / percentile(pair.baseline, 0.99);
    // The game allocates now and then, on both sides alike (give or take a container's growth);
    // what counts is a frame that allocates where the other host's same frame allocates nothing.
    std::uint64_t extra = 0, all = 0;
    for (std::size_t i = 0; i < pair.measured_allocations.size(); ++i) {
        all += pair.measured_allocations[i];
        if (pair.baseline_allocations[i] == 0) extra += pair.measured_allocations[i];
    }
    const auto frames = static_cast<double>(std::max<std::size_t>(1, pair.measured.size()));
    state.counters["extra_allocs_per_frame"] = static_cast<double>(extra) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(all) / frames;
}

// The benchmark's iterations as frames of the two engines in turns, then their ratios.
inline void measure_pairs(benchmark::State& state, engine::Engine& measured, engine::Engine& baseline) {
    Pair pair;
    pair.reserve(state.max_iterations);
    bool first = true;
    for (auto _ : state) {
        step_pair(state, measured, baseline, pair, first);
        first = !first;
    }
    report(state, pair);
}

// The measured host and its baseline. Which one is built first moves where each one's memory
// lies, which on its own is worth a percent or two of a frame this cheap: repetitions take turns.
template <class Host>
struct Hosts {
    std::optional<Host> measured, baseline;
    template <class Measured, class Baseline>
    Hosts(const Measured& measured_setting, const Baseline& baseline_setting) {
        static int runs = 0;
        const bool measured_first = runs++ % 2 == 0;
        if (measured_first) measured.emplace(measured_setting);
        baseline.emplace(baseline_setting);
        if (!measured_first) measured.emplace(measured_setting);
    }
};

}  // namespace furrow::bench
