#pragma once
// One whole career under the autoplayer, headless, from a fresh data directory, from the first
// scene (the splash, as a launch starts): what the career benchmark and the WebAssembly
// comparison (career_rate.cpp) measure.

#include <cstddef>
#include <functional>

#include "app/autoplay/autoplayer.h"
#include "app/game_host.h"

namespace furrow::bench {

struct CareerRun {
    double game_seconds = 0;
    std::size_t completed = 0;
    // Every level completed and the career over: a bot that stopped early would look fast, and
    // such a run is no measurement.
    bool career_over = false;
};

// `instrument`, when given, sees the host and the bot before the career starts.
using CareerInstruments = std::function<void(app::GameHost&, app::autoplay::Autoplayer&)>;
CareerRun play_career(const CareerInstruments& instrument = {});

}  // namespace furrow::bench
