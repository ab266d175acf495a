// Careers played in-process by the autoplayer, each from a fresh install: the game seconds
// simulated per wall-clock second, as one line for bench/web_bench.js, which runs this native
// program and its WebAssembly build under node and sets one figure against the other.
//
//     career_rate [CAREERS]      (default 3)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/career_run.h"

int main(int argc, char** argv) {
    const int careers = argc > 1 ? std::atoi(argv[1]) : 3;
    if (careers < 1) {
        std::fprintf(stderr, "usage: career_rate [CAREERS]\n");
        return 2;
    }
    double game_seconds = 0, wall_seconds = 0;
    for (int i = 0; i < careers; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const furrow::bench::CareerRun run = furrow::bench::play_career();
        wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!run.career_over) {
            std::fprintf(stderr, "career_rate: career %d did not reach its end\n", i + 1);
            return 1;
        }
        game_seconds += run.game_seconds;
    }
    std::printf("game_s_per_wall_s %.1f careers %d game_s %.1f wall_s %.3f\n", game_seconds / wall_seconds, careers,
                game_seconds, wall_seconds);
    return 0;
}
