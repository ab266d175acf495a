// What our own sine, cosine, tangent and arctangent cost against the C library's, on the arguments
// the game gives them (headings within a turn, steering angles, directions on the ground) and on
// large ones. Each iteration times a pass of ours and a pass of the library's over the same
// arguments, taking turns at going first; the ratio of the two totals is the figure.
//
// Target: none of the float forms, which the game calls, more than 5 times the library's time on
// the game's arguments. Ours reduce the argument exactly and settle the last bit, which the
// library's need not; the game makes some 45 such calls a frame (1.6 million in the bot's career of
// about 600 game seconds), so even 5 times the library's few nanoseconds is a microsecond of a
// 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/targets.h"
#include "platform/engine/portable_math.h"
#include "platform/engine/random.h"

namespace furrow::bench {
namespace {

using namespace furrow::engine;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kCalls = 4096;

template <class T>
struct Arguments {
    std::vector<T> a, b;
};

// a in [low, high), b a direction's other coordinate in [-1, 1).
template <class T>
Arguments<T> arguments(double low, double high) {
    Random random(7);
    Arguments<T> args;
    for (std::size_t i = 0; i < kCalls; ++i) {
        args.a.push_back(static_cast<T>(low + (high - low) * random.unit()));
        args.b.push_back(static_cast<T>(2 * random.unit() - 1));
    }
    return args;
}

template <class T>
using Function = T (*)(T, T);

template <class T>
double pass(Function<T> f, const Arguments<T>& args) {
    const auto start = Clock::now();
    T sum = 0;
    for (std::size_t i = 0; i < kCalls; ++i)
        sum += f(args.a[i], args.b[i]);
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

template <class T>
void versus(benchmark::State& state, Function<T> ours, Function<T> library, const Arguments<T>& args) {
    double ours_seconds = 0, library_seconds = 0;
    bool ours_first = true;
    for (auto _ : state) {
        if (ours_first) {
            ours_seconds += pass(ours, args);
            library_seconds += pass(library, args);
        } else {
            library_seconds += pass(library, args);
            ours_seconds += pass(ours, args);
        }
        ours_first = !ours_first;
    }
    const double calls = static_cast<double>(state.iterations()) * kCalls;
    state.counters["ours_ns"] = ours_seconds / calls * 1e9;
    state.counters["library_ns"] = library_seconds / calls * 1e9;
    state.counters["ratio"] = ours_seconds / library_seconds;
}

constexpr double kTurn = 3.14159265358979323846;

template <class T>
void add(const char* name, Function<T> ours, Function<T> library, Arguments<T> args) {
    benchmark::RegisterBenchmark(name, [=](benchmark::State& state) { versus(state, ours, library, args); });
}

// Each function of ours and the library's in the one shape the passes call.
float ours_sinf(float a, float) { return portable::sin(a); }
float library_sinf(float a, float) { return std::sin(a); }
float ours_cosf(float a, float) { return portable::cos(a); }
float library_cosf(float a, float) { return std::cos(a); }
float ours_tanf(float a, float) { return portable::tan(a); }
float library_tanf(float a, float) { return std::tan(a); }
float ours_atan2f(float a, float b) { return portable::atan2(a, b); }
float library_atan2f(float a, float b) { return std::atan2(a, b); }
double ours_sin(double a, double) { return portable::sin(a); }
double library_sin(double a, double) { return std::sin(a); }
double ours_tan(double a, double) { return portable::tan(a); }
double library_tan(double a, double) { return std::tan(a); }
double ours_atan2(double a, double b) { return portable::atan2(a, b); }
double library_atan2(double a, double b) { return std::atan2(a, b); }

// The float forms as the game calls them, then the double forms.
void register_all() {
    const auto turn = arguments<float>(-kTurn, kTurn), steering = arguments<float>(-0.8, 0.8);
    add<float>("sinf_in_a_turn", ours_sinf, library_sinf, turn);
    add<float>("cosf_in_a_turn", ours_cosf, library_cosf, turn);
    add<float>("tanf_steering", ours_tanf, library_tanf, steering);
    add<float>("atan2f_directions", ours_atan2f, library_atan2f, arguments<float>(-1, 1));
    add<float>("sinf_large", ours_sinf, library_sinf, arguments<float>(1e6, 1e30));
    add<double>("sin_in_a_turn", ours_sin, library_sin, arguments<double>(-kTurn, kTurn));
    add<double>("tan_steering", ours_tan, library_tan, arguments<double>(-0.8, 0.8));
    add<double>("atan2_directions", ours_atan2, library_atan2, arguments<double>(-1, 1));
    add<double>("sin_large", ours_sin, library_sin, arguments<double>(1e6, 1e300));
}

const std::vector<Target> kTargets = {
    {"sinf_in_a_turn", "ratio", "sinf, ours / the C library's", 5.0},
    {"cosf_in_a_turn", "ratio", "cosf, ours / the C library's", 5.0},
    {"tanf_steering", "ratio", "tanf, ours / the C library's", 5.0},
    {"atan2f_directions", "ratio", "atan2f, ours / the C library's", 5.0},
};

}  // namespace
}  // namespace furrow::bench

int main(int argc, char** argv) {
    furrow::bench::register_all();
    return furrow::bench::run_against_targets(argc, argv, 5, "Portable maths targets", furrow::bench::kTargets);
}
