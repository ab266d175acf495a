#pragma once
// Animating a slider's value on unscaled time, as a tweening library does: the advert countdown's
// bar fills while the game stands at time scale 0.
//
// A tween moves its slider's value in a straight line from where it stands to `to` over `seconds`
// of real time, one step per frame, its first step at once. It belongs to no component, and
// nothing stops it early: switching the slider's object off does not, nor does the end of what
// started it. It is discarded when it reaches `to`, or without finishing when its slider is
// destroyed; its `on_discard` callback then runs once, in that step (like every Callback, not once
// its owner is gone). A length of 0 or less, or one that is not a number, sets `to` at once.

#include "platform/engine/callback.h"
#include "platform/engine/routine.h"
#include "platform/ui/ui.h"

namespace furrow::engine {

RoutineId tween_slider_value(Slider& slider, float to, double seconds, Callback on_discard = {});

}  // namespace furrow::engine
