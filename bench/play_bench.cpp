// What `furrow play` costs a core while the player does nothing: the game's loop as the terminal
// runs it (play_command.h: a turn steps the frames real time owes, then draws the screen and
// compares it with the one on the terminal), on the main menu and in a level the player paused,
// each reached from a first start as a player reaches it (the cookie question answered, the
// start-up advert closed, the privacy notice accepted; the level's cutscene skipped, then the
// pause key). The curses output is left out: an idle screen does not change, so the terminal is
// not written, which the `redrawn` counter shows.
//
// Targets, in both places: the loop at its idle pace (a turn of six frames a tenth of a second)
// at most 0.5 % of a core. `busy_pace_percent` is that turn every 1/30 s, the pace of a screen
// that changes: above what the loop costs if the screen never settled.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/game_host.h"
#include "app/play/play_command.h"
#include "app/play/session.h"
#include "bench/targets.h"
#include "scenes/splash/splash_scene.h"
#include "tests/support/temp_dir.h"

namespace furrow::bench {
namespace {

using app::play::Canvas;
using app::play::Key;
using app::play::key_of;

using app::play::kFrameSeconds;
constexpr double kTurn = std::chrono::duration<double>(app::play::kTurn).count();
constexpr double kIdleTurn = std::chrono::duration<double>(app::play::kIdleTurn).count();
constexpr int kIdleFrames = 6;
constexpr int kWidth = 100, kHeight = 32;

struct Game {
    test_support::TempDir dir{"furrow-bench"};
    std::unique_ptr<app::GameHost> host;
    std::unique_ptr<app::play::PlaySession> session;
    Canvas shown{0, 0};

    Game() {
        app::HostOptions options;
        options.device.data_dir = dir.path();
        options.start_scene = scenes::kSplashBuildIndex;
        host = std::make_unique<app::GameHost>(std::move(options));
        session = std::make_unique<app::play::PlaySession>(host->engine());
        run(kFrameSeconds);
        press('y');  // cookies
        run(1.1);
        session->key(Key::escape);  // the start-up advert
        run(2.1);
        press('e');  // the privacy notice
        run(15);     // the menu's banners and the videos' adverts in
    }
    ~Game() {
        session.reset();
        host->shutdown();
    }
    void press(char c) { session->key(key_of(c)); }
    void run(double seconds) {
        for (double t = 0; t < seconds; t += kTurn)
            turn(2);
    }
    // One turn of the terminal's loop; whether the screen changed.
    bool turn(int frames) {
        session->advance(kFrameSeconds, frames);
        Canvas canvas(kWidth, kHeight);
        session->render(canvas);
        if (canvas == shown) return false;
        shown = std::move(canvas);
        return true;
    }
    void to_paused_level() {
        press('p');  // the career's level list
        press('p');  // its first level
        run(6);      // the loading panel, then the level
        press('k');  // the opening cutscene
        run(1);
        press('p');
        run(1);
    }
};

void idle(benchmark::State& state, Game& game) {
    using Clock = std::chrono::steady_clock;
    int redrawn = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        redrawn += game.turn(kIdleFrames) ? 1 : 0;
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(took);
        seconds += took;
    }
    const auto turns = static_cast<double>(state.iterations());
    state.counters["core_percent"] = 100 * seconds / turns / kIdleTurn;
    state.counters["busy_pace_percent"] = 100 * seconds / turns / kTurn;
    state.counters["redrawn"] = redrawn / turns;
}

void idle_menu(benchmark::State& state) {
    Game game;
    idle(state, game);
}

void idle_paused_level(benchmark::State& state) {
    Game game;
    game.to_paused_level();
    if (!game.session->ui().status.paused) state.SkipWithError("the level is not paused");
    idle(state, game);
}

BENCHMARK(idle_menu)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(idle_paused_level)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

const std::vector<Target> kTargets = {
    {"idle_menu", "core_percent", "furrow play idle on the menu, % of a core", 0.5},
    {"idle_paused_level", "core_percent", "furrow play idle in a paused level, % of a core", 0.5},
};

}  // namespace
}  // namespace furrow::bench

int main(int argc, char** argv) {
    return furrow::bench::run_against_targets(argc, argv, 5, "Idle terminal game targets", furrow::bench::kTargets);
}
