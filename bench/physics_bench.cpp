// What the broad phase buys, against testing every candidate pair, on the same world.
//
// Each iteration runs one physics step with the grid and one with brute force on the same world,
// taking turns at going first, so both see the same bodies, the same overlaps and the same
// contact deliveries; the ratio of the two totals is the figure that matters. Both modes must
// find the same overlaps, which every iteration checks. The quiet-step benchmark counts heap
// allocations of steps in which nothing enters or leaves.
//
// Targets: 300 volumes, 8 bodies: grid / brute <= 1.0; 10,000 volumes: brute / grid >= 10;
// quiet step: 0 allocations.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/allocation_count.h"
#include "platform/physics/physics.h"

namespace furrow::bench {
namespace {

using namespace furrow::engine;
using Clock = std::chrono::steady_clock;

constexpr int kBodies = 8;

struct Hits : Component {
    FURROW_COMPONENT(Hits)
    void on_contact_enter(Object&) override { ++count; }
    void on_contact_leave(Object&) override { ++count; }
    std::uint64_t count = 0;
};
FURROW_NO_HANDLERS(Hits)

// Static zones laid out in a square at one per 3 x 3 m, with bodies driving about among them.
struct Farm {
    Engine engine;
    PhysicsWorld& world = engine.add_system<PhysicsWorld>(engine);
    std::vector<Body*> bodies;
    float side = 0;

    Farm(int volumes, bool quiet) {
        const int per_row = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(volumes))));
        side = static_cast<float>(per_row) * 3.0f;
        for (int i = 0; i < volumes; ++i) {
            Object& o = engine.create_object("Zone");
            o.set_position({static_cast<float>(i % per_row) * 3.0f, 0, static_cast<float>(i / per_row) * 3.0f});
            if (i % 2)
                o.add_component<TriggerVolume>(Vec3{2, 2, 2});
            else
                o.add_component<TriggerVolume>(1.0f);
            o.add_component<Hits>();
        }
        for (int k = 0; k < kBodies; ++k) {
            Object& t = engine.create_object("Tractor");
            // Quiet: a lane south of the zones, far enough that nothing ever meets.
            t.set_position({side * (k + 0.5f) / kBodies, 0, quiet ? -50.0f : side * 0.5f});
            Body& b = t.add_component<Body>();
            b.velocity = quiet ? Vec3{0, 0, 0} : Vec3{3.0f + static_cast<float>(k), 0, 5.0f - static_cast<float>(k)};
            Object& plough = engine.create_object("Plough", &t);
            plough.set_local_position({0, 0, -2});
            plough.add_component<TriggerVolume>(Vec3{3, 1, 1});
            bodies.push_back(&b);
        }
        world.set_bounds({0, 0, quiet ? -60.0f : 0}, {side, 0, quiet ? -40.0f : side});
    }

    // Bodies bounce off the bounds so they keep crossing zones.
    void steer(int step) {
        for (std::size_t k = 0; k < bodies.size(); ++k) {
            Body& b = *bodies[k];
            const Vec3 p = b.object().position();
            if (b.velocity.x == 0) b.velocity.x = (p.x <= 0 ? 1.0f : -1.0f) * (3.0f + static_cast<float>(k));
            if (b.velocity.z == 0) b.velocity.z = (p.z <= 0 ? 1.0f : -1.0f) * (2.0f + static_cast<float>(k));
            b.yaw_rate = (step / 50) % 2 ? 30.0f : -30.0f;
        }
    }
};

double seconds_of(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void grid_against_brute_force(benchmark::State& state) {
    const int volumes = static_cast<int>(state.range(0));
    // Two identical farms in lockstep, one per mode, so both step the same motion.
    Farm grid(volumes, false), brute(volumes, false);
    brute.world.set_brute_force(true);
    for (int i = 0; i < 5; ++i) {
        grid.steer(i);
        brute.steer(i);
        grid.engine.step(Engine::kFixedDeltaTime);  // placement and buffers settle
        brute.engine.step(Engine::kFixedDeltaTime);
    }
    double grid_total = 0, brute_total = 0;
    std::uint64_t grid_tests = 0, brute_tests = 0;
    int step = 5;
    for (auto _ : state) {
        grid.steer(step);
        brute.steer(step);
        for (int turn = 0; turn < 2; ++turn) {
            Farm& farm = (turn == 0) == (step % 2 == 0) ? grid : brute;
            const auto t0 = Clock::now();
            farm.world.physics_step(Engine::kFixedDeltaTime);
            (&farm == &grid ? grid_total : brute_total) += seconds_of(Clock::now() - t0);
        }
        grid_tests += grid.world.stats().narrow_tests;
        brute_tests += brute.world.stats().narrow_tests;
        if (grid.world.stats().overlaps != brute.world.stats().overlaps) {
            state.SkipWithError("grid and brute force found different overlaps");
            break;
        }
        ++step;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["grid_us"] = grid_total / iterations * 1e6;
    state.counters["brute_us"] = brute_total / iterations * 1e6;
    state.counters["grid_over_brute"] = grid_total / brute_total;
    state.counters["brute_over_grid"] = brute_total / grid_total;
    state.counters["grid_tests"] = static_cast<double>(grid_tests) / iterations;
    state.counters["brute_tests"] = static_cast<double>(brute_tests) / iterations;
    std::printf(
        "%d volumes, %d bodies, %.0f steps: grid %.2f us, brute force %.2f us per step; grid/brute %.3f, "
        "brute/grid %.1f\n",
        volumes, kBodies, iterations, grid_total / iterations * 1e6, brute_total / iterations * 1e6,
        grid_total / brute_total, brute_total / grid_total);
}
BENCHMARK(grid_against_brute_force)->Arg(300)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// Bodies shuttle in an empty lane: they move every step, nothing enters or leaves.
void quiet_step_allocations(benchmark::State& state) {
    Farm farm(static_cast<int>(state.range(0)), true);
    auto shuttle = [&](std::uint64_t step) {
        for (Body* b : farm.bodies)
            b->velocity = {0, 0, (step % 2 ? -1.0f : 1.0f) * 4.0f};
    };
    for (std::uint64_t i = 0; i < 10; ++i) {  // buffers reach their size
        shuttle(i);
        farm.engine.step(Engine::kFixedDeltaTime);
    }
    std::uint64_t allocated = 0, events = 0, steps = 0;
    for (auto _ : state) {
        shuttle(steps);
        const std::size_t before_overlaps = farm.world.stats().overlaps;
        const std::uint64_t before = allocations();
        farm.world.physics_step(Engine::kFixedDeltaTime);
        allocated += allocations() - before;
        events += farm.world.stats().overlaps != before_overlaps;
        ++steps;
    }
    if (events) state.SkipWithError("a quiet step had contacts");
    state.counters["allocations_per_step"] = static_cast<double>(allocated) / static_cast<double>(steps);
    std::printf("%lld volumes, quiet step: %llu allocations in %llu steps\n", static_cast<long long>(state.range(0)),
                static_cast<unsigned long long>(allocated), static_cast<unsigned long long>(steps));
}
BENCHMARK(quiet_step_allocations)->Arg(300)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace furrow::bench

BENCHMARK_MAIN();
