/*
 * Turns time added up frame by frame into a percentage label. Each run keeps its own elapsed time,
 * but all of them write to the same percentText.
 */
#include "frontend/CircularLoading.h"

#include <cmath>
#include <string>

namespace furrow {

FURROW_HANDLER_TABLE(CircularLoading, FURROW_HANDLER(StartLoading))

void CircularLoading::on_first_frame() {
    if (autoStart) start_routine("AnimateLoading", AnimateLoading());
}

void CircularLoading::StartLoading() { start_routine("AnimateLoading", AnimateLoading()); }

std::string CircularLoading::PercentLabel(float elapsed, float duration) {
    // 0.375 s of 3 s is 12.5, which reads "12%".
    const float percent = elapsed / duration * 100.0f;
    // The default rounding mode sends halves to the even neighbour.
    return std::to_string(static_cast<long>(std::nearbyint(percent))) + "%";
}

engine::Routine CircularLoading::AnimateLoading() {
    float elapsed = 0;
    // A duration of 0 or less skips the loop, so PercentLabel never divides by it here.
    while (elapsed < loadDuration) {
        elapsed += static_cast<float>(engine().delta_time());
        if (percentText) percentText->text = PercentLabel(elapsed, loadDuration);
        co_await engine::next_frame();
    }
    if (percentText) percentText->text = "100%";
    log().info("Loading Complete!");
}

}  // namespace furrow
