// A slider's value tweened on real time: the bar that fills while the game stands still.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/slider_tween.h"

namespace furrow::engine {
namespace {

// Runs tween_slider_value with the time scale at zero, so progress can come only from real time.
// Fixture supplies a slider, an owner component and a discard callback that counts its runs and
// records the slider's value at that moment. The checks then cover the ways a tween can end: by
// finishing, by having no length, by losing its slider, or by losing the callback's owner.
constexpr double kFrame = 1.0 / 60;

class Owner : public Component {
public:
    FURROW_COMPONENT(Owner)
    int discards = 0;
    // Starts at -1, a value no tween here produces, so a callback that never ran can be told from
    // one that saw 0.
    float value_at_discard = -1;
};
FURROW_NO_HANDLERS(Owner)

struct Fixture {
    Fixture() { engine.set_time_scale(0); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(kFrame);
    }
    // The callback belongs to owner, so destroying that component makes the engine drop the call.
    // A value of -2 records that the slider was already gone when the callback ran.
    Callback note_discard() {
        return Callback::owned_by(owner, "Owner.note", [this] {
            ++owner.discards;
            owner.value_at_discard = slider.get() ? slider->value : -2;
        });
    }

    Engine engine;
    CaptureSink log;
    // Needs both the engine's log and the sink, so it must be declared after them.
    ScopedSink scoped{engine.log(), log};
    Object& bar = engine.create_object("Loading_Bar");
    // Held as a Ref, not a reference, because one check destroys the bar and the callback must be
    // able to notice.
    Ref<Slider> slider = bar.add_component<Slider>();
    Owner& owner = engine.create_object("Owner").add_component<Owner>();
};

TEST(SliderTween, FillsOnRealTimeWhileTheGameIsPausedThenIsDiscardedOnce) {
    Fixture f;
    tween_slider_value(*f.slider, 1.0f, 3.0, f.note_discard());
    EXPECT_FLOAT_EQ(f.slider->value, 0.0f);
    // 90 frames are 1.5 s of 3 s, so the value is halfway.
    f.frames(90);
    EXPECT_NEAR(f.slider->value, 0.5f, 1e-4);
    f.bar.set_active(false);  // switching its object off does not stop it
    // Brings the total to 179 frames, one short of the 180 that make 3 s; the next single frame
    // has to finish it.
    f.frames(89);
    EXPECT_EQ(f.owner.discards, 0);
    f.frames(1);
    EXPECT_EQ(f.owner.discards, 1);
    EXPECT_FLOAT_EQ(f.owner.value_at_discard, 1.0f);
    f.frames(120);
    EXPECT_EQ(f.owner.discards, 1);
}

TEST(SliderTween, StartsFromWhereTheValueStands) {
    Fixture f;
    f.slider->set_value(0.5f);
    tween_slider_value(*f.slider, 1.0f, 2.0);
    // One second of two covers half of the remaining 0.5, giving 0.5 + 0.25 = 0.75.
    f.frames(60);
    EXPECT_NEAR(f.slider->value, 0.75f, 1e-4);
}

TEST(SliderTween, NoLengthSetsTheValueAtOnce) {
    // NaN compares false with everything, so a plain test for seconds <= 0 would let it through.
    // No frame is stepped here: the value and the callback must be done when the call returns.
    for (double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(seconds);
        Fixture f;
        tween_slider_value(*f.slider, 1.0f, seconds, f.note_discard());
        EXPECT_EQ(f.owner.discards, 1);
        EXPECT_FLOAT_EQ(f.owner.value_at_discard, 1.0f);
    }
}

TEST(SliderTween, ADestroyedSliderEndsItWithoutFinishing) {
    Fixture f;
    tween_slider_value(*f.slider, 1.0f, 3.0, f.note_discard());
    f.frames(30);
    f.engine.destroy(f.bar);
    f.frames(2);
    EXPECT_EQ(f.owner.discards, 1);
    EXPECT_FLOAT_EQ(f.owner.value_at_discard, -2.0f);
    // The tween's routine must be gone as well, not left running without a slider.
    EXPECT_EQ(f.engine.routines().running_count(), 0u);
}

TEST(SliderTween, ADiscardCallbackWhoseOwnerIsGoneIsDroppedWithALogLine) {
    Fixture f;
    tween_slider_value(*f.slider, 1.0f, 1.0, f.note_discard());
    f.engine.destroy(f.owner.object());
    // One frame more than the 60 that the tween lasts. It still fills the slider, because only the
    // callback depended on the owner.
    f.frames(61);
    EXPECT_FLOAT_EQ(f.slider->value, 1.0f);
    EXPECT_TRUE(f.log.contains("Owner.note: dropped"));
}

}  // namespace
}  // namespace furrow::engine
