/*
 * Turns accumulated unscaled time into the band's place within a repeating sweep and pause.
 */
#include "platform/ui/shine_effect.h"

#include <cmath>

namespace furrow::engine {

FURROW_NO_HANDLERS(ShineEffect)

float ShineEffect::location() const {
    if (duration <= 0) return -1;
    // With a sweep of 1 and a delay of 1.5, 2.75 seconds is 0.25 into the second period.
    const double period = static_cast<double>(duration) + (loop_delay > 0 ? loop_delay : 0);
    const double t = std::fmod(elapsed_, period);
    return t < duration ? static_cast<float>(t / duration) : -1.0f;
}

void ShineEffect::on_update() { elapsed_ += engine().unscaled_delta_time(); }

}  // namespace furrow::engine
