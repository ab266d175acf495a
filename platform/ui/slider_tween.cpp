#include "platform/ui/slider_tween.h"

#include <cmath>
#include <utility>

namespace furrow::engine {

namespace {

// The slider is held by reference, not by its component, so the routine runs on no component and
// outlives anything its slider's object does short of being destroyed.
Routine slide(Ref<Slider> slider, const FrameClock& clock, float from, float to, double seconds, Callback on_discard) {
    const double start = clock.unscaled_now;
    const bool instant = !(seconds > 0);  // also a length that is not a number
    for (;;) {
        Slider* s = slider.get();
        if (!s) break;
        const double t = instant ? 1.0 : (clock.unscaled_now - start) / seconds;
        if (t >= 1.0 - kTimeSlack) {
            s->set_value(to);
            break;
        }
        s->set_value(from + static_cast<float>((to - from) * t));
        co_await next_frame();
    }
    on_discard();
}

}  // namespace

RoutineId tween_slider_value(Slider& slider, float to, double seconds, Callback on_discard) {
    Engine& engine = slider.engine();
    return engine.routines().start(
        nullptr, "tween_slider_value",
        slide(Ref<Slider>(slider), engine.frame_clock(), slider.value, to, seconds, std::move(on_discard)));
}

}  // namespace furrow::engine
