/*
 * Builds a small gameplay scene in code and drives it in fixed frames, so that the level manager
 * can be tested without real assets. The fixture's constructor registers the engine systems and a
 * builder for each of the two scenes, but creates no scene objects. Start() loads the gameplay
 * scene, which runs Build() to make the objects, wire the manager and replace the handles in
 * `scene`. Stored values and the level and tractor counts must therefore be set before Start().
 * The store, settings and build counters belong to the fixture and carry over from one load to the
 * next.
 */
#pragma once
// A gameplay scene holding exactly what the level manager touches: level roots, tractors with
// their centre-of-mass points, the harvester, camera, driving canvas, panels, labels and the
// level's audio, on an engine whose saved progress store lives in a temporary directory. Scene 1
// (the menu) and scene 2 (this gameplay scene) are in the build list, so leaving and reloading
// the level can be followed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/AudioManager.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "game/PrefsKeys.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"
#include "tests/support/temp_dir.h"

namespace furrow::level_test {

using engine::Object;
using engine::Ref;
using engine::Text;

// One frame at 60 per second. Tests turn delays into frame counts with it: 2.5 s is 150 frames.
inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr int kMenuScene = 1;
inline constexpr int kGameplayScene = 2;

using test_support::TempDir;

// Handles to the objects of the latest gameplay build. Loading the menu does not refill them, so
// they must not be followed after that until the gameplay scene is built again.
struct GameplayScene {
    Ref<GameManager> manager;
    Ref<AudioManager> audio;
    Ref<engine::AudioSource> main_source, loop_source, sfx_source;
    std::vector<Ref<Object>> levels, tractors;
    Ref<Object> env, harvester, camera, canvas, completed_panel, failed_panel, loading_panel;
    Ref<Text> level_txt, timer_txt, coins_txt;
    Ref<Text> completed_coins, completed_time, completed_totall, fail_coins, fail_time, fail_totall;
};

class LevelFixture : public ::testing::Test {
protected:
    LevelFixture() {
        engine::DeviceProfile profile;
        profile.data_dir = dir.path();
        device = &engine.add_system<engine::Device>(profile);
        engine.add_system<engine::AudioSystem>();
        engine.add_system<engine::PhysicsWorld>(engine);
        settings = &engine.add_system<engine::VehicleSettings>();
        engine.add_system<engine::PrefsSystem>(engine::PrefsStore::open(dir.path(), engine.log()));
        engine::BuildList list;
        // The builders run again at each load of their scene. Their counters let a test tell a
        // reload from a scene that simply stayed.
        list.add_at(kMenuScene, "Menu", [this](engine::Engine& e) {
            ++menu_builds;
            e.create_object("MenuRoot");
        });
        list.add_at(kGameplayScene, "Gameplay", [this](engine::Engine& e) {
            ++gameplay_builds;
            Build(e);
        });
        engine.set_build_list(std::move(list));
        // A static value outlives the fixture, and Menu() sets it to 1. Without this reset the
        // result of one test would leak into the next.
        GameManager::pp = 0;
    }

    engine::PrefsStore& store() { return engine::prefs(engine); }
    // The stored balance, which can differ from the coin label: after a completion the label still
    // shows 1500 when the store holds 2500.
    int coins() { return store().get_int(prefs_keys::CoinStatus); }

    // Loads the gameplay scene and runs its first frame.
    void Start() {
        engine.load_scene(kGameplayScene);
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.step(kFrame);
    }
    // Enough whole frames to cover `seconds` of game time at time scale 1, and one more.
    void StepSeconds(double seconds) { Step(static_cast<int>(std::ceil(seconds / kFrame)) + 1); }

    // Needs an earlier Start(). Call it afresh after a reload, because a reference kept from
    // before belongs to the destroyed scene.
    GameManager& gm() { return *scene.manager; }
    // With one active entry the result is its index, and with none it is -1. It reads the object's
    // own flag, not that of a parent.
    int active_index(const std::vector<Ref<Object>>& list) const {
        int found = -1;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->active_self()) found = found < 0 ? static_cast<int>(i) : -2;
        return found;
    }

    // Members are destroyed in reverse order, so the directory has to stay above the engine, whose
    // store is opened in it.
    TempDir dir;
    engine::Engine engine;
    engine::CaptureSink logs;
    // Attached before the constructor body runs, so messages from opening the store are captured
    // too. It must stay below both the engine and `logs`, which it refers to.
    engine::ScopedSink sink{engine.log(), logs};
    engine::Device* device = nullptr;
    engine::VehicleSettings* settings = nullptr;
    // Build() reads both counts at each load, so a change takes effect with the next Start().
    int level_count = 6;
    int tractor_count = 3;
    int menu_builds = 0;
    int gameplay_builds = 0;
    GameplayScene scene;

private:
    Ref<Text> Label(engine::Engine& e, const std::string& name, Object* parent) {
        return e.create_object(name, parent).add_component<Text>();
    }
    // Created inactive, so a panel found active was shown by the manager.
    Object& Panel(engine::Engine& e, const std::string& name) {
        Object& o = e.create_object(name, nullptr, false);
        o.add_component<engine::Panel>(name);
        return o;
    }

    void Build(engine::Engine& e) {
        GameplayScene s;
        Object& audio_object = e.create_object("AudioManager");
        s.main_source = audio_object.add_component<engine::AudioSource>();
        // Has a clip from the start, so tests can see it being paused or stopped.
        s.loop_source = e.create_object("LoopAudioSource")
                            .add_component<engine::AudioSource>(engine::make_clip("farm", 30), true, true);
        s.sfx_source = e.create_object("SfxAudioSource").add_component<engine::AudioSource>();
        AudioManager& audio = audio_object.add_component<AudioManager>();
        audio.LevelCompleteSound = engine::make_clip("complete", 4);
        audio.hornSound = engine::make_clip("horn", 1);
        audio.LoopAudioSource = s.loop_source;
        audio.SfxAudioSource = s.sfx_source;
        s.audio = audio;

        for (int i = 0; i < level_count; ++i)
            s.levels.emplace_back(e.create_object("Level" + std::to_string(i), nullptr, false));
        for (int i = 0; i < tractor_count; ++i) {
            Object& t = e.create_object("tractor" + std::to_string(i), nullptr, false);
            t.add_component<engine::Body>();
            t.add_component<engine::VehicleController>();
            PlayerController& pc = t.add_component<PlayerController>();
            // Two separate points, so a test can tell by identity which one the vehicle uses as
            // its centre of mass.
            pc.Com = e.create_object("Com", &t);
            pc.Com2 = e.create_object("Com2", &t);
            s.tractors.emplace_back(t);
        }
        // Gets a vehicle controller but no PlayerController, which the wheelie test on the
        // harvester depends on.
        s.harvester = e.create_object("Harvester", nullptr, false);
        s.harvester->add_component<engine::VehicleController>();
        s.camera = e.create_object("RccCamera");
        // Disabled at first, so that the shake begun by EngineStart() can be seen to switch it on.
        s.camera->add_component<engine::Animator>().set_enabled(false);
        s.canvas = e.create_object("RccCanvas", nullptr, false);
        s.env = e.create_object("Env", nullptr, false);

        Object& completed = Panel(e, "CompletedPanel");
        s.completed_panel = completed;
        s.completed_coins = Label(e, "completedCoins", &completed);
        s.completed_time = Label(e, "completedTime", &completed);
        s.completed_totall = Label(e, "completedTotall", &completed);
        Object& failed = Panel(e, "FailedPanel");
        s.failed_panel = failed;
        s.fail_coins = Label(e, "failCoins", &failed);
        s.fail_time = Label(e, "failTime", &failed);
        s.fail_totall = Label(e, "failTotall", &failed);
        s.loading_panel = Panel(e, "LoadingPanel");
        s.level_txt = Label(e, "LevelTxt", nullptr);
        s.timer_txt = Label(e, "TimerTxt", nullptr);
        s.coins_txt = Label(e, "CoinsTxt", nullptr);

        // The component goes onto an active object and its fields are filled in afterwards. They
        // are complete by the first frame, because Start() steps the engine only after the load
        // has built the scene.
        GameManager& m = e.create_object("GameManager").add_component<GameManager>();
        m.Level = s.levels;
        m.tractor = s.tractors;
        m.Harvester = s.harvester;
        m.RccCamera = s.camera;
        m.RccCanvas = s.canvas;
        m.Env = s.env;
        m.CompletedPanel = s.completed_panel;
        m.completedCoins = s.completed_coins;
        m.completedTime = s.completed_time;
        m.completedTotall = s.completed_totall;
        m.FailedPanel = s.failed_panel;
        m.failCoins = s.fail_coins;
        m.failTime = s.fail_time;
        m.failTotall = s.fail_totall;
        m.LoadingPanel = s.loading_panel;
        m.skipButton = e.create_object("skipButton", nullptr, false).add_component<engine::Button>("Skip");
        m.LevelTxt = s.level_txt;
        m.TimerTxt = s.timer_txt;
        m.CoinsTxt = s.coins_txt;
        s.manager = m;
        // Handed over last, so `scene` changes from one finished set of handles to the next.
        scene = std::move(s);
    }
};

}  // namespace furrow::level_test
