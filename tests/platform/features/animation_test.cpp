// Animator triggers and cutscene timelines.

#include <gtest/gtest.h>

#include "platform/animation/animation.h"

namespace furrow::engine {
namespace {

// Drives an Animator by trigger names, and a TimelinePlayer by activating its object and stepping
// the engine. The timeline checks share Cutscene, whose scene object is created inactive so that
// playback waits for the check to activate it. Frames are stepped by hand at 60 a second, so a
// frame count divided by 60 gives the elapsed time.
constexpr double kFrame = 1.0 / 60;

TEST(Animator, TriggersFollowTransitionsAndAreRemembered) {
    Engine e;
    auto& a = e.create_object("Plough").add_component<Animator>("Up");
    a.transitions = {{"PlougherDown", "Down"}, {"PlougherUp", "Up"}};
    a.set_trigger("PlougherDown");
    EXPECT_EQ(a.state(), "Down");
    // No transition carries this name, so the state stays put, yet the trigger is still remembered
    // and counted.
    a.set_trigger("Wave");
    EXPECT_EQ(a.state(), "Down");
    EXPECT_EQ(a.last_trigger(), "Wave");
    EXPECT_EQ(a.trigger_count(), 2);
}

struct Cutscene {
    Engine engine;
    Object& farmer = engine.create_object("Farmer");
    Object& scene = engine.create_object("PlayerRestingTM", nullptr, false);
    TimelinePlayer& timeline = scene.add_component<TimelinePlayer>();
    Cutscene() {
        timeline.length = 2.0;
        timeline.narration = {{0.0, "The farmer rests."}, {1.0, "Evening falls."}};
        timeline.hide_while_playing = {Ref<Object>(&farmer)};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(kFrame);
    }
};

TEST(Timeline, PlaysFromTheStartEachActivationAndHoldsItsLastFrame) {
    Cutscene c;
    c.scene.set_active(true);
    EXPECT_FALSE(c.farmer.active_self()) << "the cutscene hides what it stands in for";
    EXPECT_EQ(TimelinePlayer::current(c.engine), &c.timeline);
    // 61 frames are about 1.02 s, just past the second line's cue at 1.0 s.
    c.frames(61);
    EXPECT_EQ(c.timeline.current_line(), "Evening falls.");
    // 181 frames in all, about 3.02 s, is well past the length of 2.0 s.
    c.frames(120);
    EXPECT_TRUE(c.timeline.finished());
    EXPECT_FALSE(c.timeline.playing());

    c.scene.set_active(false);
    c.scene.set_active(true);
    // No frame has run since the reactivation, so the rewind has to happen in set_active itself.
    EXPECT_EQ(c.timeline.time(), 0.0);
    EXPECT_EQ(c.timeline.current_line(), "The farmer rests.");
}

TEST(Timeline, HeldByTimeScaleZero) {
    Cutscene c;
    c.scene.set_active(true);
    c.engine.set_time_scale(0);
    c.frames(120);
    EXPECT_EQ(c.timeline.time(), 0.0);
}

}  // namespace
}  // namespace furrow::engine
