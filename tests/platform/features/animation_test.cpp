// Animator triggers and cutscene timelines.

#include <gtest/gtest.h>

#include "platform/animation/animation.h"

namespace furrow::engine {
namespace {

// Drives animators and cutscene timelines by stepping an engine in frames of a sixtieth of a
// second, then reads their clocks and states. The animator tests call set_trigger and look at the
// state at once, with no frame between. The timeline tests share the Cutscene fixture, whose scene
// starts inactive so that set_active(true) is what begins playback. Times follow from frames
// multiplied by the engine's time scale.
constexpr double kFrame = 1.0 / 60;

TEST(Animator, TriggersFollowTransitionsAndAreRemembered) {
    Engine e;
    auto& a = e.create_object("Plough").add_component<Animator>("Up");
    // Each entry maps a trigger to the state it leads to. "Wave" has no entry, so it leaves the
    // state alone but is still counted and remembered.
    a.transitions = {{"PlougherDown", "Down"}, {"PlougherUp", "Up"}};
    a.set_trigger("PlougherDown");
    EXPECT_EQ(a.state(), "Down");
    a.set_trigger("Wave");
    EXPECT_EQ(a.state(), "Down");
    EXPECT_EQ(a.last_trigger(), "Wave");
    EXPECT_EQ(a.trigger_count(), 2);
}

TEST(Animator, StateTimeCountsScaledTimeWhileEnabledFromTheLastChange) {
    Engine e;
    auto& a = e.create_object("Plough").add_component<Animator>("Up");
    a.transitions = {{"PlougherDown", "Down"}};
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            e.step(kFrame);
    };
    frames(60);
    EXPECT_NEAR(a.state_time(), 1.0, 1e-9);
    a.set_enabled(false);
    frames(30);
    EXPECT_NEAR(a.state_time(), 1.0, 1e-9) << "a disabled animator does not play";
    a.set_enabled(true);
    // At half scale 60 frames add 0.5, taking the clock from 1.0 to 1.5; the 30 frames run while
    // disabled added nothing.
    e.set_time_scale(0.5);
    frames(60);
    EXPECT_NEAR(a.state_time(), 1.5, 1e-9);
    a.set_trigger("PlougherDown");
    EXPECT_EQ(a.state_time(), 0.0);
    // 30 frames at the same half scale make 0.25, counted from the zero set by the change to
    // "Down".
    frames(30);
    EXPECT_NEAR(a.state_time(), 0.25, 1e-9);
    a.set_trigger("Wave");
    EXPECT_NEAR(a.state_time(), 0.25, 1e-9) << "a trigger that changes nothing keeps the clock";
    EXPECT_EQ(e.frame_list_size(kHookUpdate), 0u) << "an animator costs a frame nothing";
}

struct Cutscene {
    Engine engine;
    Object& farmer = engine.create_object("Farmer");
    Object& scene = engine.create_object("PlayerRestingTM", nullptr, false);
    TimelinePlayer& timeline = scene.add_component<TimelinePlayer>();
    Cutscene() {
        timeline.length = 2.0;
        // Each line is given with the second at which it begins, and it stays current until the
        // next one starts.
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
    // 61 frames reach about 1.017 seconds, just past the second line's start, so rounding in the
    // summed frame times cannot decide the result. The 120 after them pass the length of 2.0.
    c.frames(61);
    EXPECT_EQ(c.timeline.current_line(), "Evening falls.");
    c.frames(120);
    EXPECT_TRUE(c.timeline.finished());
    EXPECT_FALSE(c.timeline.playing());

    c.scene.set_active(false);
    c.scene.set_active(true);
    // Read without a frame in between: activation itself must put the clock and the line back to
    // the start.
    EXPECT_EQ(c.timeline.time(), 0.0);
    EXPECT_EQ(c.timeline.current_line(), "The farmer rests.");
}

TEST(Timeline, TheCurrentOneIsTheLastStartedOfThoseEnabledInThatEngine) {
    Cutscene c;
    Object& dawn = c.engine.create_object("DawnTM", nullptr, false);
    auto& second = dawn.add_component<TimelinePlayer>();
    second.length = 1.0;
    EXPECT_EQ(TimelinePlayer::current(c.engine), nullptr);
    c.scene.set_active(true);
    dawn.set_active(true);
    EXPECT_EQ(TimelinePlayer::current(c.engine), &second);
    Cutscene other;
    other.scene.set_active(true);
    EXPECT_EQ(TimelinePlayer::current(c.engine), &second) << "another engine's cutscene is not this one's";
    EXPECT_EQ(TimelinePlayer::current(other.engine), &other.timeline);
    // The first timeline is still enabled, so it becomes current again without being restarted.
    second.set_enabled(false);
    EXPECT_EQ(TimelinePlayer::current(c.engine), &c.timeline);
    // Restarting the first and then enabling the second makes the second the later one again, so
    // destroying it has to hand the place back.
    c.scene.set_active(false);
    c.scene.set_active(true);
    second.set_enabled(true);
    c.engine.destroy(dawn);
    c.frames(1);
    EXPECT_EQ(TimelinePlayer::current(c.engine), &c.timeline) << "restarted, then the later one destroyed";
}

TEST(Timeline, HeldByTimeScaleZero) {
    Cutscene c;
    c.scene.set_active(true);
    c.engine.set_time_scale(0);
    // At normal scale these frames would play the whole two seconds.
    c.frames(120);
    EXPECT_EQ(c.timeline.time(), 0.0);
}

}  // namespace
}  // namespace furrow::engine
