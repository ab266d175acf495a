// The whole career under the autoplayer, headless, from a fresh data directory per iteration,
// from the first scene: the splash, the menu (and its shop) before each level: game seconds
// simulated per wall-clock second (target: at least 15,000) and the process's peak resident memory
// (target: at most 32 MB). Both are figures of one run against itself — game
// time against the wall time it took — not timings compared with a fixed limit.
//
// Heap allocations in each steady frame of the career's levels (target: none in any of them): an
// engine step from boarding a vehicle to the completed panel, with no scene load, no object made
// or destroyed and no log line in it. The maximum is the figure, not the mean, so that one
// allocating frame in thousands still shows. The bot's own reading and deciding before each such
// frame is counted apart: it is no part of the game's frame, but it runs with every one.
//
// A frame against the sum of its phases (target: at most 1.2): the engine has no hook that times
// its phases, so probes stand at their edges. A component with the lowest execution order opens
// the physics-step, update and late-update walks, one with the highest closes them, and an engine
// system added after all others marks frame start, the end of each physics step (after the
// bodies moved and contacts were delivered) and frame end. The gaps between those marks are the
// engine's own work between phases (hook-list walks, systems' frame hooks); the ratio is the
// whole step, timed around engine.step(), over the phases' sum.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/autoplay/autoplayer.h"
#include "app/game_host.h"
#include "app/runner/runner.h"
#include "bench/allocation_count.h"
#include "bench/career_run.h"
#include "bench/targets.h"
#include "platform/engine/engine.h"

namespace furrow::bench {
namespace {

using app::autoplay::Autoplayer;

// Peak resident set of this process, in megabytes, from the kernel's high-water mark.
double peak_memory_mb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

using Clock = std::chrono::steady_clock;

// Stamps of the current frame, and the phases' totals over the run.
struct PhaseClock {
    Clock::time_point frame_start, physics_open, update_open, update_close, late_open, late_close, frame_end;
    bool first_frames_taken = false;
    double load_and_first_frames = 0, physics = 0, updates = 0, routines = 0, late = 0, destruction = 0;
    double whole = 0;
    std::uint64_t frames = 0;

    static double seconds(Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    }
    // Phases 1 and 2 end where the first timed walk of the frame begins.
    void first_walk(Clock::time_point at) {
        if (first_frames_taken) return;
        first_frames_taken = true;
        load_and_first_frames += seconds(frame_start, at);
    }
};

PhaseClock* g_clock = nullptr;

class PhaseOpen : public engine::Component {
public:
    FURROW_COMPONENT(PhaseOpen)
    static constexpr int execution_order = -1'000'000;
    void on_physics_step() override {
        g_clock->physics_open = Clock::now();
        g_clock->first_walk(g_clock->physics_open);
    }
    void on_update() override {
        g_clock->update_open = Clock::now();
        g_clock->first_walk(g_clock->update_open);
    }
    void on_late_update() override {
        g_clock->late_open = Clock::now();
        g_clock->routines += PhaseClock::seconds(g_clock->update_close, g_clock->late_open);
    }
};
FURROW_NO_HANDLERS(PhaseOpen)

class PhaseClose : public engine::Component {
public:
    FURROW_COMPONENT(PhaseClose)
    static constexpr int execution_order = 1'000'000;
    void on_update() override {
        g_clock->update_close = Clock::now();
        g_clock->updates += PhaseClock::seconds(g_clock->update_open, g_clock->update_close);
    }
    void on_late_update() override {
        g_clock->late_close = Clock::now();
        g_clock->late += PhaseClock::seconds(g_clock->late_open, g_clock->late_close);
    }
};
FURROW_NO_HANDLERS(PhaseClose)

// Added after every other system, so its hooks run last in each of theirs.
class PhaseMarks : public engine::EngineSystem {
public:
    void frame_start() override {
        g_clock->frame_start = Clock::now();
        g_clock->first_frames_taken = false;
    }
    void physics_step(double) override { g_clock->physics += PhaseClock::seconds(g_clock->physics_open, Clock::now()); }
    void frame_end() override { g_clock->frame_end = Clock::now(); }
};

// Allocations frame by frame; each frame is judged steady or not by what it did.
struct SteadyFrames {
    std::uint64_t frames = 0, allocating = 0, max_allocations = 0, total = 0;
    std::uint64_t bot_allocating = 0, bot_max_allocations = 0;

    class Lines : public engine::LogSink {
    public:
        void write(const engine::LogEntry&) override { ++count; }
        std::uint64_t count = 0;
    };

    // What a frame may not change to be steady.
    struct Mark {
        std::uint64_t scene_loads = 0, log_lines = 0;
        std::size_t objects = 0;
        std::uint64_t last_object = 0;
        bool load_pending = false;
        friend bool operator==(const Mark&, const Mark&) = default;
    };

    Lines lines;
    Mark last;
    std::uint64_t decided_at = 0;

    Mark mark(const engine::Engine& engine) const {
        const auto& objects = engine.objects();
        return {engine.scene_loads(), lines.count, objects.size(), objects.empty() ? 0 : objects.back()->sequence(),
                engine.scene_load_pending()};
    }
    // On a vehicle, before the completed panel.
    static bool boarded(engine::Engine& engine) {
        const engine::Object* body = engine::player_body(engine);
        const auto* vehicle = body ? body->get_component<engine::VehicleController>() : nullptr;
        const scenes::SceneDescription* scene = scenes::published(engine);
        return vehicle && vehicle->is_active_and_enabled() && scene && scene->completed_panel &&
               !scene->completed_panel->active_in_hierarchy();
    }
    void step(engine::Engine& engine, double dt) {
        const std::uint64_t before = allocations();
        engine.step(dt);
        const std::uint64_t after = allocations();
        const std::uint64_t made = after - before, bot_made = before - decided_at;
        const Mark m = mark(engine);
        if (m == last && boarded(engine)) {
            ++frames;
            total += made;
            if (made > 0) ++allocating;
            max_allocations = std::max(max_allocations, made);
            if (bot_made > 0) ++bot_allocating;
            bot_max_allocations = std::max(bot_max_allocations, bot_made);
        }
        last = m;
        // Reading the marks is not the bot's: its next decision starts here.
        decided_at = allocations();
    }
};

CareerRun play_career(PhaseClock* phases, SteadyFrames* steady = nullptr) {
    if (steady)
        return bench::play_career([steady](app::GameHost& host, Autoplayer& bot) {
            // The host's log goes with the host; the count outlives both.
            host.engine().log().add_sink(&steady->lines);
            steady->last = steady->mark(host.engine());
            steady->decided_at = allocations();
            bot.set_stepper([steady](engine::Engine& engine, double dt) { steady->step(engine, dt); });
        });
    if (!phases) return bench::play_career();
    return bench::play_career([phases](app::GameHost& host, Autoplayer& bot) {
        g_clock = phases;
        host.engine().add_system<PhaseMarks>();
        // Kept alive, the probes stay through every level's scene load.
        engine::Object& probes = host.engine().create_object("PhaseProbes");
        probes.add_component<PhaseOpen>();
        probes.add_component<PhaseClose>();
        host.engine().keep_alive(probes);
        bot.set_stepper([phases](engine::Engine& engine, double dt) {
            const Clock::time_point start = Clock::now();
            engine.step(dt);
            const Clock::time_point end = Clock::now();
            phases->destruction += PhaseClock::seconds(phases->frame_end, end);
            phases->whole += PhaseClock::seconds(start, end);
            ++phases->frames;
        });
    });
}

void BM_Career(benchmark::State& state) {
    double game_seconds = 0;
    double wall_seconds = 0;
    std::size_t completed = 0;
    bool every_career_over = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const CareerRun run = play_career(nullptr);
        wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        game_seconds += run.game_seconds;
        completed += run.completed;
        every_career_over = every_career_over && run.career_over;
    }
    // A bot that stopped early would look fast; such a run is no measurement.
    if (!every_career_over) state.SkipWithError("a career run did not reach its end");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["game_s_per_wall_s"] = game_seconds / wall_seconds;
    state.counters["game_s_per_career"] = game_seconds / iterations;
    state.counters["levels_completed"] = static_cast<double>(completed) / iterations;
    state.counters["peak_memory_MB"] = peak_memory_mb();
}
BENCHMARK(BM_Career)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CareerSteadyFrames(benchmark::State& state) {
    SteadyFrames steady;
    bool every_career_over = true;
    for (auto _ : state)
        every_career_over = play_career(nullptr, &steady).career_over && every_career_over;
    if (!every_career_over) state.SkipWithError("a career run did not reach its end");
    // A career without steady frames measured nothing.
    if (steady.frames == 0) state.SkipWithError("no steady frame was seen");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["steady_frames"] = static_cast<double>(steady.frames) / iterations;
    state.counters["allocating_frames"] = static_cast<double>(steady.allocating) / iterations;
    state.counters["max_allocations"] = static_cast<double>(steady.max_allocations);
    state.counters["mean_allocations"] =
        steady.frames ? static_cast<double>(steady.total) / static_cast<double>(steady.frames) : 0;
    state.counters["bot_allocating_frames"] = static_cast<double>(steady.bot_allocating) / iterations;
    state.counters["bot_max_allocations"] = static_cast<double>(steady.bot_max_allocations);
}
BENCHMARK(BM_CareerSteadyFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same career with the probes in; its own throughput is not the figure (the probes cost a
// little), the ratio and the phases' shares are.
void BM_CareerFramePhases(benchmark::State& state) {
    PhaseClock phases;
    bool every_career_over = true;
    for (auto _ : state)
        every_career_over = play_career(&phases).career_over && every_career_over;
    g_clock = nullptr;
    if (!every_career_over) state.SkipWithError("a career run did not reach its end");
    const double sum = phases.load_and_first_frames + phases.physics + phases.updates + phases.routines + phases.late +
                       phases.destruction;
    state.counters["frame_over_phase_sum"] = phases.whole / sum;
    state.counters["frame_us"] = phases.whole / static_cast<double>(phases.frames) * 1e6;
    const auto share = [&](double part) { return part / phases.whole; };
    state.counters["share_load_first_frames"] = share(phases.load_and_first_frames);
    state.counters["share_physics"] = share(phases.physics);
    state.counters["share_updates"] = share(phases.updates);
    state.counters["share_routines_delayed"] = share(phases.routines);
    state.counters["share_late_updates"] = share(phases.late);
    state.counters["share_destruction"] = share(phases.destruction);
}
BENCHMARK(BM_CareerFramePhases)->Unit(benchmark::kMillisecond)->MinTime(2.0);

const std::vector<Target> kTargets = {
    {"BM_Career", "game_s_per_wall_s", "game seconds per wall-clock second", 15000, true},
    {"BM_Career", "peak_memory_MB", "peak resident memory, MB", 32},
    {"BM_CareerSteadyFrames", "max_allocations", "allocations in a steady frame, the most", 0},
    {"BM_CareerFramePhases", "frame_over_phase_sum", "frame / the sum of its phases", 1.2},
};

}  // namespace
}  // namespace furrow::bench

int main(int argc, char** argv) {
    return furrow::bench::run_against_targets(argc, argv, 3, "Career targets", furrow::bench::kTargets);
}
