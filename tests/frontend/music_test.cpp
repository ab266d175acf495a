// The music player over a playlist of three tracks, and the character picker with one button
// that has no glow child.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontend/CharacterSelector.h"
#include "frontend/MusicSetting.h"
#include "frontend_fixture.h"

namespace furrow::frontend_test {
namespace {

using ::testing::ElementsAre;

// Builds a small scene in code, starts it, then calls the component's public methods and reads the
// result from the audio source or the glow objects. A fixture's constructor only registers a scene
// builder through Scenes; the builder fills the Ref members when it runs, so a test calls Start
// before it touches music(), source() or selector. Anything the builder reads, such as
// start_track, has to be set before Start.
class Music : public FrontendFixture {
protected:
    Music() {
        Scenes({{"Menu", [this](engine::Engine& e) {
                     MusicSetting& m = e.create_object("MusicSetting").add_component<MusicSetting>();
                     m.musicTracks = {engine::make_clip("Dawn", 100), engine::make_clip("Fair", 100),
                                      engine::make_clip("Moon", 100)};
                     m.currentTrackIndex = start_track;
                     player = m;
                 }}});
    }
    MusicSetting& music() { return *player; }
    engine::AudioSource& source() { return *player->audioSource; }
    // A source that is not playing reads as "(silence)", so one string comparison checks both that
    // sound is on and which clip it comes from.
    std::string playing() { return source().is_playing() ? source().clip()->name : "(silence)"; }

    int start_track = 0;
    Ref<MusicSetting> player;
};

TEST_F(Music, FirstFrameLoopsTheStartTrackAtTheSetVolume) {
    start_track = 1;
    Start();
    EXPECT_EQ(MusicSetting::instance.get(), &music());
    EXPECT_EQ(playing(), "Fair");
    EXPECT_TRUE(source().loop);
    EXPECT_FLOAT_EQ(source().volume, 0.4f);
    EXPECT_EQ(&source().object(), &music().object()) << "its own source, on its own object";
    music().NextTrack();
    EXPECT_TRUE(source().loop) << "later tracks only change the clip";
}

TEST_F(Music, TracksWrapBothWaysAndLevelsOutsideTheListPlayTheFirst) {
    Start();
    struct Step {
        const char* what;
        std::function<void(MusicSetting&)> act;
        int index;
        const char* track;
    };
    // The steps share one player, so their order matters: the index runs 0, 2, 0, 1, 0, 2, 0, and
    // each row changes it, so a call that did nothing would fail. Level n picks index n - 1: level
    // 3 gives 2, while levels 0 and 99 would give -1 and 98 and fall back to 0.
    const Step steps[] = {
        {"previous from the first", [](MusicSetting& m) { m.PreviousTrack(); }, 2, "Moon"},
        {"next from the last", [](MusicSetting& m) { m.NextTrack(); }, 0, "Dawn"},
        {"level 2", [](MusicSetting& m) { m.PlayTrackByLevel(2); }, 1, "Fair"},
        {"level 0", [](MusicSetting& m) { m.PlayTrackByLevel(0); }, 0, "Dawn"},
        {"level 3", [](MusicSetting& m) { m.PlayTrackByLevel(3); }, 2, "Moon"},
        {"level 99", [](MusicSetting& m) { m.PlayTrackByLevel(99); }, 0, "Dawn"},
    };
    for (const Step& s : steps) {
        s.act(music());
        EXPECT_EQ(music().currentTrackIndex, s.index) << s.what;
        EXPECT_EQ(playing(), s.track) << s.what;
    }
}

TEST_F(Music, PlayAndPauseTestTheSourceFirstTheCutsceneOnesDoNot) {
    Start();
    Step(60);
    // The start-up play is already in this count, so the checks below are relative to it.
    const int plays = source().plays();
    music().PlayMusic();
    EXPECT_EQ(source().plays(), plays) << "playing already: nothing restarts";
    music().PauseMusic();
    EXPECT_TRUE(source().is_paused());
    // A second pause must leave the source paused, not toggle it back on.
    music().PauseMusic();
    EXPECT_TRUE(source().is_paused());
    music().PlayMusic();
    EXPECT_EQ(playing(), "Dawn");
    music().MusicPlay_cutscne();
    // One of the two plays is PlayMusic after the pause, the other is the cutscene call.
    EXPECT_EQ(source().plays(), plays + 2) << "the cutscene play starts over even while playing";
    music().MusicPause_cutscne();
    EXPECT_TRUE(source().is_paused());
}

TEST_F(Music, AnEmptyPlaylistStaysSilent) {
    // Replaces the fixture's scene with a player whose musicTracks stays empty, so wrapping in
    // either direction and the level lookup all meet a size of 0.
    Scenes({{"Menu",
             [this](engine::Engine& e) { player = e.create_object("MusicSetting").add_component<MusicSetting>(); }}});
    Start();
    music().NextTrack();
    music().PreviousTrack();
    music().PlayTrackByLevel(1);
    EXPECT_FALSE(source().is_playing());
    EXPECT_TRUE(logs.contains("MusicSetting: no track 0 in a playlist of 0"));
}

// Each button gets one child, created inactive, so lit() starts all false. The middle child is
// kept in glows too, which shows whether the selector touches a child that has the wrong name.
class Characters : public FrontendFixture {
protected:
    Characters() {
        Scenes({{"Menu", [this](engine::Engine& e) {
                     CharacterSelector& s = e.create_object("CharacterPanel").add_component<CharacterSelector>();
                     for (int i = 0; i < 3; ++i) {
                         Object& b = e.create_object("Character" + std::to_string(i));
                         buttons.emplace_back(b);
                         // The middle button has a child, but not one named "Glow".
                         glows.emplace_back(e.create_object(i == 1 ? "Shine" : "Glow", &b, false));
                         // Only the button and the child's name are given; the component has to
                         // find glowObject itself, which the test checks after Start.
                         s.characters.push_back({&b, "Glow", {}});
                     }
                     selector = s;
                 }}});
    }
    std::vector<bool> lit() const {
        std::vector<bool> out;
        for (const auto& g : glows)
            out.push_back(g->active_self());
        return out;
    }
    Ref<CharacterSelector> selector;
    std::vector<Ref<Object>> buttons, glows;
};

TEST_F(Characters, AButtonWithoutAGlowChildIsNeverHighlighted) {
    Start();
    EXPECT_TRUE(selector->characters[0].glowObject);
    EXPECT_FALSE(selector->characters[1].glowObject);
    // Selecting 2, then 1, then 0 shows that the old glow goes out even when the new button has
    // none to light. A null selection matches no button and clears them all.
    selector->OnCharacterSelected(buttons[2].get());
    EXPECT_THAT(lit(), ElementsAre(false, false, true));
    selector->OnCharacterSelected(buttons[1].get());
    EXPECT_THAT(lit(), ElementsAre(false, false, false)) << "its own child stays as it was, the others go out";
    selector->OnCharacterSelected(buttons[0].get());
    EXPECT_THAT(lit(), ElementsAre(true, false, false));
    selector->OnCharacterSelected(nullptr);
    EXPECT_THAT(lit(), ElementsAre(false, false, false));
}

}  // namespace
}  // namespace furrow::frontend_test
