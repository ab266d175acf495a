// The level's audio manager and the small scene behaviours: typing text, switching an object on,
// drifting, scrolling a texture.

#include <gtest/gtest.h>

#include <string>

#include "game/Animationtexture.h"
#include "game/AudioManager.h"
#include "game/Movement.h"
#include "game/Text_Animation.h"
#include "game/envon.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace furrow {
namespace {

using engine::Object;

// Steps of a quarter second keep the typed character counts exact in binary floating point.
constexpr double kStep = 0.25;

class SmallBehaviours : public ::testing::Test {
protected:
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.step(kStep);
    }
    // Built inactive so the fields are wired before its creation callbacks run.
    Object& Inactive(const std::string& name) { return engine.create_object(name, nullptr, false); }

    // Wires the component while its object is inactive and then activates it. The label starts
    // with a placeholder, so an empty result shows that the component really cleared it. A test
    // that builds several of these destroys each one itself.
    Text_Animation& Typing(std::string text, float speed) {
        Object& o = Inactive("Typing");
        auto& label = o.add_component<engine::Text>("placeholder", true);
        auto& typing = o.add_component<Text_Animation>();
        typing.textComponent = label;
        typing.targetText = std::move(text);
        typing.animationSpeed = speed;
        typing.timeElapsed = 99;  // the first frame resets it
        o.set_active(true);
        return typing;
    }

    engine::Engine engine;
};

TEST_F(SmallBehaviours, TextTypesOutByUtf16Units) {
    struct Case {
        const char* text;
        float speed;
        int frames;
        const char* shown;
    };
    // Speed is in units per second, so 4 types one unit per quarter-second step. The row with 1
    // extra frame has therefore typed two units, "Ha". A four-byte character counts as two units
    // and appears when both are reached: two units show "a", three show the whole character. The
    // literals are split before "b" because a hex escape would take that letter as another digit.
    const Case cases[] = {
        {"Harvest", 0, 40, ""},  // no speed: empty for good
        {"Harvest", 4, 0, "H"},  // the first frame's update has typed one unit
        {"Harvest", 4, 1, "Ha"},
        {"Harvest", 4, 6, "Harvest"},     // complete: the whole text from then on
        {"Harvest", 1000, 0, "Harvest"},  // passes the whole text in one frame
        {"", 4, 3, ""},
        {"a\xC3\xA9z", 4, 1, "a\xC3\xA9"},  // a two-byte character is one unit
        {"a\xF0\x9F\x8C\xBE"
         "b",
         4, 1, "a"},  // a surrogate pair is never cut in half
        {"a\xF0\x9F\x8C\xBE"
         "b",
         4, 2, "a\xF0\x9F\x8C\xBE"},
        // Stray bytes count one unit each: an invalid lead, a lead missing its continuations.
        {"a\xFF"
         "bc",
         4, 1, "a\xFF"},
        {"\xE2"
         "bc",
         4, 1,
         "\xE2"
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " speed " + std::to_string(c.speed) + " frames " + std::to_string(c.frames));
        Text_Animation& typing = Typing(c.text, c.speed);
        Step();
        // Counts frames after the first one, so a row with 0 shows what the first frame alone has
        // typed.
        Step(c.frames);
        EXPECT_EQ(typing.textComponent->text, c.shown);
        engine.destroy(typing.object());
    }
}

TEST_F(SmallBehaviours, TypingRunsOncePerObjectLife) {
    Text_Animation& typing = Typing("Farm", 1000);
    Step();
    EXPECT_EQ(typing.textComponent->text, "Farm");
    typing.object().set_active(false);
    typing.object().set_active(true);
    Step();
    EXPECT_EQ(typing.textComponent->text, "Farm");
}

TEST_F(SmallBehaviours, TimeScaleHoldsTypingDriftAndScroll) {
    for (double scale : {0.0, 1.0}) {
        SCOPED_TRACE(scale);
        // The first pass leaves the scale at 0, so it is put back to 1 before the next objects are
        // built.
        engine.set_time_scale(1);
        Text_Animation& typing = Typing("abcdefgh", 4);
        Object& drifter = Inactive("Cloud");
        drifter.set_position({1, 0, 2});
        drifter.add_component<Movement>().movementVector = {2, 0, -4};
        Object& river = Inactive("River");
        auto& renderer =
            river.add_component<engine::Renderer>("~", engine::Vec2{1, 1}, std::vector{engine::make_material("water")});
        auto& scroll = river.add_component<Animationtexture>();
        drifter.set_active(true);
        river.set_active(true);
        engine.set_time_scale(scale);
        Step(4);  // one second of real time
        // Serves as a factor in the expected values. At scale 1 the second of four steps gives
        // four letters, a drift from (1, 0, 2) to (3, 0, -2) and a scroll of -0.5. At scale 0 the
        // position and the offset keep their starting values.
        const auto s = static_cast<float>(scale);
        EXPECT_EQ(typing.textComponent->text, scale == 0 ? "" : "abcd");
        EXPECT_EQ(drifter.position(), (engine::Vec3{1 + 2 * s, 0, 2 - 4 * s}));
        EXPECT_EQ(scroll.uvOffset, (engine::Vec2{-0.5f * s, 0}));
        EXPECT_EQ(renderer.materials().front()->texture_offset("_MainTex"), (engine::Vec2{-0.5f * s, 0}));
        engine.destroy(typing.object());
        engine.destroy(drifter);
        engine.destroy(river);
        Step();
    }
}

TEST_F(SmallBehaviours, ScrollTouchesOnlyItsOwnEnabledMaterial) {
    // Kept by the test as well as given to the renderer, so that a change to the shared material
    // would show here.
    auto water = engine::make_material("water");
    Object& river = engine.create_object("River");
    auto& renderer = river.add_component<engine::Renderer>("~", engine::Vec2{1, 1}, std::vector{water});
    auto& scroll = river.add_component<Animationtexture>();
    Step(2);
    // Two steps of 0.25 s at half a unit per second give -0.25.
    EXPECT_EQ(renderer.materials().front()->texture_offset("_MainTex"), (engine::Vec2{-0.25f, 0}));
    EXPECT_EQ(water->texture_offset("_MainTex"), (engine::Vec2{0, 0})) << "the shared asset stays as it was";

    // With the renderer off, the offset goes on counting to -0.5 but is not written to the
    // material. Once it is on again, the next step writes the full -0.625, so the texture jumps
    // ahead instead of resuming from -0.25.
    renderer.set_enabled(false);
    Step(2);
    EXPECT_EQ(renderer.materials().front()->texture_offset("_MainTex"), (engine::Vec2{-0.25f, 0}));
    EXPECT_EQ(scroll.uvOffset, (engine::Vec2{-0.5f, 0}));
    renderer.set_enabled(true);
    Step();
    EXPECT_EQ(renderer.materials().front()->texture_offset("_MainTex"), (engine::Vec2{-0.625f, 0}));

    // Without a renderer the component still counts its offset and has nowhere to write it.
    Object& bare = engine.create_object("NoRenderer");
    auto& lone = bare.add_component<Animationtexture>();
    Step(4);
    EXPECT_EQ(lone.uvOffset, (engine::Vec2{-0.5f, 0}));
}

TEST_F(SmallBehaviours, EnvonSwitchesItsObjectOnWhenCreated) {
    Object& env = Inactive("Env");
    Object& switcher = Inactive("envon");
    switcher.add_component<envon>().env = env;
    Step();
    EXPECT_FALSE(env.active_self()) << "an inactive object is not created yet";
    // No step follows, because activating the object runs its creation callback at once.
    switcher.set_active(true);
    EXPECT_TRUE(env.active_self());
}

class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() {
        // Inactive until the clips and the two other sources are wired. The main source is not
        // assigned here: the manager finds it on its own object.
        Object& o = engine.create_object("AudioManager", nullptr, false);
        main = &o.add_component<engine::AudioSource>();
        loop =
            &engine.create_object("Loop").add_component<engine::AudioSource>(engine::make_clip("farm", 30), true, true);
        sfx = &engine.create_object("Sfx").add_component<engine::AudioSource>(engine::make_clip("tick", 1), true, true);
        audio = &o.add_component<AudioManager>();
        audio->hornSound = engine::make_clip("horn", 1);
        audio->wheelingSound = engine::make_clip("wheelie", 1);
        audio->LevelCompleteSound = engine::make_clip("complete", 4);
        audio->LoopAudioSource = *loop;
        audio->SfxAudioSource = *sfx;
        o.set_active(true);
    }
    engine::Engine engine;
    engine::AudioSource* main = nullptr;
    engine::AudioSource* loop = nullptr;
    engine::AudioSource* sfx = nullptr;
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, ClaimsTheInstanceAtItsFirstFrame) {
    // Compared with this manager and not with null, because a static instance may still hold
    // something from elsewhere.
    EXPECT_NE(AudioManager::Instance.get(), audio) << "not at creation";
    engine.step(1.0 / 60);
    EXPECT_EQ(AudioManager::Instance.get(), audio);
    EXPECT_EQ(audio->MainAudioSource.get(), main);
}

TEST_F(AudioManagerTest, OneShotsReplaceEachOtherAndCompletionStopsLooping) {
    engine.step(1.0 / 60);
    // Set by hand, so that the false after the completion sound is the manager's doing. The later
    // one-shots leave it false.
    main->loop = true;
    audio->call("LevelCompletedSound");
    EXPECT_EQ(main->sounding()->name, "complete");
    EXPECT_FALSE(main->loop);
    audio->call("HornSound");
    EXPECT_EQ(main->sounding()->name, "horn");
    audio->call("WheelingSound");
    EXPECT_EQ(main->sounding()->name, "wheelie");
    EXPECT_FALSE(main->loop);
    // Has no effect on the main source: the wheelie clip stays.
    audio->call("levelMusic", 3);
    EXPECT_EQ(main->sounding()->name, "wheelie");
}

TEST_F(AudioManagerTest, MuteSwitches) {
    engine.step(1.0 / 60);
    audio->call("loopAudioSourceMute");
    // The two sources are muted in different ways. The looping one is paused and resumed, while
    // the effects source is disabled and enabled.
    EXPECT_TRUE(loop->is_paused());
    audio->call("loopAudioSourceUnMute");
    EXPECT_TRUE(loop->is_playing());
    audio->call("SFXAudioSourceMute");
    EXPECT_FALSE(sfx->enabled());
    audio->call("SFxAudioSourceUnMute");
    EXPECT_TRUE(sfx->enabled());
}

}  // namespace
}  // namespace furrow
