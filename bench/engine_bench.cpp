// What the engine costs per frame, against plain C++ doing the same work on the same objects.
//
// Every benchmark times the engine and its baseline back to back in each iteration, taking turns
// at going first, so clock-speed drift and cache warmth fall on both sides alike; the ratio of
// the two totals is the figure that matters, not either time. The called work is the same on
// both sides (one counter bumped on the component), and each benchmark checks afterwards that
// every component was bumped exactly as often as it should have been, so an engine that skipped
// work cannot pass for a fast one. A summary line per target follows the benchmark table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "bench/run_benchmarks.h"
#include "platform/engine/engine.h"

namespace furrow::bench {
namespace {

using namespace furrow::engine;

constexpr int kCount = 10'000;
constexpr double kFrame = 1.0 / 60.0;

class Counter : public Component {
public:
    std::uint64_t ticks = 0;
    void Bump() { ++ticks; }
};

class Ticker final : public Counter {
public:
    FURROW_COMPONENT(Ticker)
    void on_update() override { ++ticks; }
    Routine ticking() {
        for (;;) {
            ++ticks;
            co_await next_frame();
        }
    }
};
FURROW_HANDLER_TABLE(Ticker, FURROW_HANDLER(Bump))

// No per-frame callback, so it belongs in no per-frame list.
class Idle final : public Counter {
public:
    FURROW_COMPONENT(Idle)
};
FURROW_HANDLER_TABLE(Idle, FURROW_HANDLER(Bump))

enum class Extra { none, idle_components, pending_calls, routines };

// kCount objects, each with one Ticker; `extra` adds what a benchmark compares against.
struct TickerScene {
    Engine engine;
    std::vector<Ticker*> tickers;

    explicit TickerScene(Extra extra) {
        tickers.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            Object& o = engine.create_object("ticker " + std::to_string(i));
            Ticker& t = o.add_component<Ticker>();
            tickers.push_back(&t);
            if (extra == Extra::idle_components) o.add_component<Idle>();
            if (extra == Extra::routines) {
                t.start_routine("ticking", t.ticking());
                // Leaves only the routine to run each frame; disabling does not stop it.
                t.set_enabled(false);
            }
        }
        settle();
        if (extra == Extra::pending_calls) {
            for (Ticker* t : tickers)
                t->invoke("Bump", 1e9);
            settle();
        }
        for (Ticker* t : tickers)
            t->ticks = 0;
    }

    // First frames done, per-frame lists sorted and swept, buffers at their working size.
    void settle() {
        for (int i = 0; i < 4; ++i)
            engine.step(kFrame);
    }
};

// kCount Idle components on their own objects, targets of delayed calls.
struct IdleScene {
    Engine engine;
    std::vector<Idle*> idles;

    IdleScene() {
        idles.reserve(kCount);
        for (int i = 0; i < kCount; ++i)
            idles.push_back(&engine.create_object("idle " + std::to_string(i)).add_component<Idle>());
        for (int i = 0; i < 4; ++i)
            engine.step(kFrame);
    }
};

template <class T>
bool each_ticked(const std::vector<T*>& counters, std::uint64_t times) {
    return std::all_of(counters.begin(), counters.end(), [&](const T* c) { return c->ticks == times; });
}

// The baseline for per-frame callbacks and routines: one virtual call per component, in the
// order the engine's update list holds them.
void call_virtually(const std::vector<Component*>& components) {
    benchmark::DoNotOptimize(components.data());
    for (Component* c : components)
        c->on_update();
    benchmark::ClobberMemory();
}

template <class T>
std::vector<Component*> as_components(const std::vector<T*>& from) {
    return {from.begin(), from.end()};
}

struct Sample {
    double seconds = 0;
    std::uint64_t allocations = 0;
};

template <class F>
Sample sample(F&& f) {
    const std::uint64_t before = allocations();
    const auto start = std::chrono::steady_clock::now();
    f();
    const auto stop = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(stop - start).count(), allocations() - before};
}

// Times `measured` and `baseline` once per iteration, alternately first. The iteration time is
// the measured side; counters give the baseline, the ratio and the measured side's allocations.
template <class Measured, class Baseline, class Prepare>
void compare(benchmark::State& state, Measured&& measured, Baseline&& baseline, Prepare&& prepare) {
    double measured_total = 0;
    double baseline_total = 0;
    std::uint64_t allocations = 0;
    bool measured_first = true;
    for (auto _ : state) {
        prepare();
        Sample m, b;
        if (measured_first) {
            m = sample(measured);
            b = sample(baseline);
        } else {
            b = sample(baseline);
            m = sample(measured);
        }
        measured_first = !measured_first;
        state.SetIterationTime(m.seconds);
        measured_total += m.seconds;
        baseline_total += b.seconds;
        allocations += m.allocations;
    }
    state.counters["baseline"] = benchmark::Counter(baseline_total, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = baseline_total > 0 ? measured_total / baseline_total : 0;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

template <class Measured, class Baseline>
void compare(benchmark::State& state, Measured&& measured, Baseline&& baseline) {
    compare(state, measured, baseline, [] {});
}

std::uint64_t iterations(const benchmark::State& state) { return static_cast<std::uint64_t>(state.iterations()); }

// ---------------------------------------------------------------- the benchmarks

void updates_vs_virtual_calls(benchmark::State& state) {
    TickerScene scene(Extra::none);
    const auto components = as_components(scene.tickers);
    compare(
        state, [&] { scene.engine.step(kFrame); }, [&] { call_virtually(components); });
    if (!each_ticked(scene.tickers, 2 * iterations(state))) state.SkipWithError("an update was missed or doubled");
}

void idle_components_vs_none(benchmark::State& state) {
    TickerScene with_idle(Extra::idle_components);
    TickerScene without(Extra::none);
    compare(
        state, [&] { with_idle.engine.step(kFrame); }, [&] { without.engine.step(kFrame); });
    if (!each_ticked(with_idle.tickers, iterations(state)) || !each_ticked(without.tickers, iterations(state)))
        state.SkipWithError("an update was missed or doubled");
}

void routines_vs_virtual_calls(benchmark::State& state) {
    TickerScene scene(Extra::routines);
    const auto components = as_components(scene.tickers);
    compare(
        state, [&] { scene.engine.step(kFrame); }, [&] { call_virtually(components); });
    if (!each_ticked(scene.tickers, 2 * iterations(state)) || scene.engine.routines().running_count() != kCount)
        state.SkipWithError("a routine step was missed or doubled");
}

void pending_calls_vs_none(benchmark::State& state) {
    TickerScene pending(Extra::pending_calls);
    TickerScene without(Extra::none);
    compare(
        state, [&] { pending.engine.step(kFrame); }, [&] { without.engine.step(kFrame); });
    if (!each_ticked(pending.tickers, iterations(state)) || !each_ticked(without.tickers, iterations(state)) ||
        pending.engine.delayed_calls().queued() != kCount)
        state.SkipWithError("a pending call fired or an update was missed");
}

void due_calls_vs_std_function(benchmark::State& state) {
    IdleScene scene;
    std::vector<std::function<void()>> calls;
    calls.reserve(kCount);
    for (Idle* idle : scene.idles)
        calls.emplace_back([idle] { idle->Bump(); });
    compare(
        state, [&] { scene.engine.step(kFrame); },
        [&] {
            benchmark::DoNotOptimize(calls.data());
            for (const auto& call : calls)
                call();
            benchmark::ClobberMemory();
        },
        // Untimed: due at the next frame.
        [&] {
            for (Idle* idle : scene.idles)
                idle->invoke("Bump", 0);
        });
    if (!each_ticked(scene.idles, 2 * iterations(state)) || scene.engine.delayed_calls().queued() != 0)
        state.SkipWithError("a due call was missed or doubled");
}

BENCHMARK(updates_vs_virtual_calls)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(idle_components_vs_none)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(routines_vs_virtual_calls)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(pending_calls_vs_none)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(due_calls_vs_std_function)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- the summary

struct Target {
    const char* benchmark;
    const char* counter;
    const char* what;
    enum Kind { at_most, change_within } kind;
    double limit;
};

constexpr Target kTargets[] = {
    {"updates_vs_virtual_calls", "ratio", "frame of 10k updates / 10k virtual calls", Target::at_most, 1.5},
    {"idle_components_vs_none", "ratio", "frame with 10k idle components / without", Target::change_within, 0.05},
    {"routines_vs_virtual_calls", "ratio", "frame of 10k routines / 10k virtual calls", Target::at_most, 3.0},
    {"routines_vs_virtual_calls", "allocs_per_frame", "heap allocations per routines frame", Target::at_most, 0},
    {"pending_calls_vs_none", "ratio", "frame with 10k pending calls / without", Target::at_most, 1.10},
    {"due_calls_vs_std_function", "ratio", "frame firing 10k due calls / 10k std::function", Target::at_most, 2.0},
};

// Shows the benchmarks as usual and keeps each repetition's counters for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            for (const auto& [name, counter] : run.counters)
                samples_[run.run_name.function_name][name].push_back(counter.value);
        }
    }

    void print_summary() const {
        if (samples_.empty()) return;
        std::printf("\nEngine targets: median of the repetitions [lowest, highest]\n");
        bool all_met = true;
        for (const Target& t : kTargets) {
            const auto* values = find(t.benchmark, t.counter);
            if (!values) {
                std::printf("  %-52s not run\n", t.what);
                continue;
            }
            auto sorted = *values;
            std::sort(sorted.begin(), sorted.end());
            const double median = sorted.size() % 2 ? sorted[sorted.size() / 2]
                                                    : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
            bool met;
            if (t.kind == Target::change_within) {
                met = std::abs(median - 1) <= t.limit;
                std::printf("  %-52s %+6.1f %% [%+.1f, %+.1f]   target within %.0f %%", t.what, (median - 1) * 100,
                            (sorted.front() - 1) * 100, (sorted.back() - 1) * 100, t.limit * 100);
            } else {
                met = median <= t.limit;
                std::printf("  %-52s %6.2f   [%.2f, %.2f]   target <= %.2f", t.what, median, sorted.front(),
                            sorted.back(), t.limit);
            }
            std::printf("   %s\n", met ? "met" : "MISSED");
            all_met = all_met && met;
        }
        std::printf("%s\n", all_met ? "All targets met." : "Some targets missed.");
    }

private:
    const std::vector<double>* find(const std::string& benchmark, const std::string& counter) const {
        const auto b = samples_.find(benchmark);
        if (b == samples_.end()) return nullptr;
        const auto c = b->second.find(counter);
        return c == b->second.end() ? nullptr : &c->second;
    }

    std::map<std::string, std::map<std::string, std::vector<double>>> samples_;
};

}  // namespace
}  // namespace furrow::bench

int main(int argc, char** argv) {
    furrow::bench::SummaryReporter reporter;
    if (!furrow::bench::run_benchmarks(argc, argv, 5, reporter)) return 1;
    reporter.print_summary();
    benchmark::Shutdown();
    return 0;
}
