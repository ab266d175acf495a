#include "frontend/splash.h"

namespace furrow {

FURROW_NO_HANDLERS(splash)

namespace {
constexpr float kLoadedProgress = 0.9f;
constexpr double kHoldSeconds = 0.3;
}  // namespace

void splash::on_first_frame() { start_routine("LoadScene", LoadScene()); }

engine::Routine splash::LoadScene() {
    // An unknown scene is an error the engine logs; the splash then stays.
    const auto load = engine().load_scene_async(sceneName);
    if (!load) co_return;
    load->allow_activation = false;
    // A held-back load reports 0.9 once it has loaded. (Written as a for over the progress read:
    // clang 14 crashes splitting this routine when the loop tests load->progress() directly.)
    for (float progress = load->progress(); progress < kLoadedProgress; progress = load->progress())
        co_await engine::next_frame();
    co_await engine::wait_seconds(kHoldSeconds);
    load->allow_activation = true;
}

}  // namespace furrow
