/*
 * Plays one career in a temporary directory of its own, copies the figures out of the result, then
 * deletes the directory. Host and bot share one virtual clock, and the bot's text output is
 * discarded.
 */
#include "bench/career_run.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "app/runner/runner.h"

namespace furrow::bench {

namespace {

namespace fs = std::filesystem;

class NullBuffer : public std::streambuf {
protected:
    // Returning the character counts as success, so the stream stays good while its output is
    // dropped.
    int overflow(int c) override { return c; }
};

}  // namespace

CareerRun play_career(const CareerInstruments& instrument) {
    std::string pattern = (fs::temp_directory_path() / "furrow-career-bench-XXXXXX").string();
    // Fills in the X's in place, so the path is usable only after this call.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    const fs::path dir = pattern;
    CareerRun run;
    {
        // Declared first so that it outlives the host and bot pointing to it; all three are gone
        // before the directory is removed.
        app::runner::VirtualClock clock(std::chrono::system_clock::now());
        app::HostOptions options;
        options.device.data_dir = dir;
        options.start_scene = 0;
        options.wall_clock = &clock;
        app::GameHost host(std::move(options));
        app::autoplay::Autoplayer bot(host, {}, &clock);
        if (instrument) instrument(host, bot);
        NullBuffer null_buffer;
        std::ostream quiet(&null_buffer);
        const app::autoplay::AutoplayResult result = bot.play(quiet);
        host.shutdown();
        run.game_seconds = result.game_seconds;
        run.career_over = result.career_over && result.all_completed();
        for (const auto& level : result.levels)
            run.completed += level.completed ? 1 : 0;
    }
    std::error_code ec;
    // With an error code, a failed cleanup doesn't throw and lose the finished run.
    fs::remove_all(dir, ec);
    return run;
}

}  // namespace furrow::bench
