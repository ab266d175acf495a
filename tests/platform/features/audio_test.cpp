// Audio sources: what plays, for how long, and what silences it.

#include <gtest/gtest.h>

#include "platform/audio/audio.h"

namespace furrow::engine {
namespace {

// Plays short named clips through one AudioSource and steps the engine to see what still sounds.
// Each check builds its own Fixture, which holds the engine, the listener system and a speaker
// with a half-second clip. Clip lengths are in seconds and frames last 1/60 s, so the frame counts
// are picked to land just past, or well past, the end of a clip.
constexpr double kFrame = 1.0 / 60;

struct Fixture {
    Engine engine;
    AudioSystem& listener = engine.add_system<AudioSystem>();
    Object& speaker = engine.create_object("Speaker");
    AudioSource& source = speaker.add_component<AudioSource>(make_clip("horn", 0.5), false, false);
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(kFrame);
    }
};

TEST(AudioSource, OneShotEndsAndLoopWraps) {
    for (const bool loop : {false, true}) {
        Fixture f;
        f.source.loop = loop;
        f.source.play();
        // 31 frames are one more than the 30 that fill the 0.5 s clip, so a one-shot has ended and
        // a loop stands 31/60 - 0.5 = 1/60 s into its second round.
        f.frames(31);
        EXPECT_EQ(f.source.is_playing(), loop);
        if (loop) {
            EXPECT_NEAR(f.source.time(), 1.0 / 60, 1e-9);
        }
    }
}

TEST(AudioSource, SettingAClipCutsOffWhatPlays) {
    Fixture f;
    f.source.play();
    f.frames(5);
    f.source.set_clip(make_clip("complete", 3.0));
    EXPECT_FALSE(f.source.is_playing());
    f.source.play();
    EXPECT_EQ(f.source.sounding()->name, "complete");
    // Both play() calls count, including the one whose clip was cut off.
    EXPECT_EQ(f.source.plays(), 2);
}

TEST(AudioSource, RunsOnRealTimeAndHoldsForPauseListenerAndDisable) {
    Fixture f;
    f.source.set_clip(make_clip("music", 100.0));
    f.source.play();
    f.engine.set_time_scale(0);
    f.frames(60);
    EXPECT_NEAR(f.source.time(), 1.0, 1e-9) << "a paused game does not hold the music";

    f.listener.paused = true;
    // The position stays at the 1.0 s reached before, so a paused listener holds the source
    // without stopping it.
    f.frames(60);
    EXPECT_NEAR(f.source.time(), 1.0, 1e-9);
    f.listener.paused = false;

    f.source.pause();
    EXPECT_FALSE(f.source.is_playing());
    f.source.unpause();
    EXPECT_TRUE(f.source.is_playing());

    f.source.set_enabled(false);
    EXPECT_FALSE(f.source.is_playing());
    f.source.set_enabled(true);
    EXPECT_FALSE(f.source.is_playing()) << "re-enabling does not restart a source without play-on-enable";
}

TEST(AudioSource, AOneShotPlaysOverTheClipAndEndsOnItsOwn) {
    Fixture f;
    f.source.set_clip(make_clip("music", 100.0));
    f.source.play();
    EXPECT_TRUE(f.source.play_one_shot(make_clip("click", 0.25)));
    EXPECT_TRUE(f.source.play_one_shot(make_clip("happy", 1.0)));
    EXPECT_FALSE(f.source.play_one_shot(nullptr));
    // 16 frames are about 0.27 s, past the 0.25 s click but well inside the 1.0 s clip.
    f.frames(16);
    ASSERT_EQ(f.source.sounding_one_shots().size(), 1u) << "the click is over after 0.25 s";
    EXPECT_EQ(f.source.sounding_one_shots().front()->name, "happy");
    EXPECT_EQ(f.source.sounding()->name, "music") << "the source's own clip plays on";
    // One-shots are not counted as plays; the single play() call is.
    EXPECT_EQ(f.source.plays(), 1);

    f.source.pause();
    // The remaining one-shot has about 0.73 s left, so this full second would end it if pausing
    // did not hold it.
    f.frames(60);
    f.source.unpause();
    EXPECT_EQ(f.source.sounding_one_shots().size(), 1u) << "pausing holds a one-shot";
    f.source.stop();
    EXPECT_TRUE(f.source.sounding_one_shots().empty());

    f.source.set_enabled(false);
    EXPECT_FALSE(f.source.play_one_shot(make_clip("click", 0.25))) << "a disabled source sounds nothing";
}

}  // namespace
}  // namespace furrow::engine
