/*
 * Assembles an engine with its preferences, physics and scene objects, and keeps handles to the
 * parts so that a case can drive and inspect them. Member initialisers build the engine and the
 * manager's objects, the constructor wires them, and the add_ methods attach further parts to the
 * same manager. Call add_harvester() and add_farmer() before add_director(), which links them only
 * if they are there. The manager's object stays inactive until start(). After that, enter() and
 * leave() deliver contacts, frames() and advance() move time, and coins() and skipStep() read what
 * the game saved.
 */
#pragma once
// A small gameplay scene for the field-work and cutscene cases. Every case starts from the level
// manager and its panels and labels, adds only the parts it needs (audio, the tractor, the
// farmer, the cutscene director, the harvester, the progress bar), then calls start() to run the
// level's first frame. Contacts are delivered either directly or by moving real volumes.

#include <cmath>
#include <optional>
#include <string>

#include "game/AudioManager.h"
#include "game/CharacterPlayer.h"
#include "game/GameManager.h"
#include "game/Harvester.h"
#include "game/PlayerController.h"
#include "game/PrefsKeys.h"
#include "game/ProgressImage.h"
#include "game/TimeLinesManager.h"
#include "game/TriggerManager.h"
#include "game/plough.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"
#include "tests/support/temp_dir.h"

namespace furrow::testing {

using engine::Object;
using engine::Vec3;

// 1/60 has no exact binary form, so advance() takes 1e-6 off the frame count before rounding up:
// half a second then gives 30 frames even if the division lands just above 30, while 0.51 s gives
// 31.
constexpr double kFrame = 1.0 / 60;

using test_support::TempDir;

// The opening cutscenes a level object can switch on, in the director's order.
enum class Opening { fireWorks, PlayerResting, PlantsSad, CropReady, Harvesting, CollectWheat };

// Members are initialised top to bottom and use one another: make() needs the engine, and the
// store needs the directory. Keep that order when adding one. The reverse order of destruction
// lets the directory outlive the engine.
struct Farm {
    TempDir dir;
    engine::Engine engine;
    engine::CaptureSink logs;
    // Attached before the systems are added, so whatever they log while being set up is captured
    // as well.
    engine::ScopedSink sink{engine.log(), logs};
    engine::PrefsStore& store =
        engine.add_system<engine::PrefsSystem>(engine::PrefsStore::open(dir.path(), engine.log())).store();
    engine::RenderSettings& render = engine.add_system<engine::RenderSettings>();
    engine::VehicleSettings& vehicles = engine.add_system<engine::VehicleSettings>();
    engine::PhysicsWorld& physics = engine.add_system<engine::PhysicsWorld>(engine);

    // --- the level manager, always present ---
    Object& managerObject = engine.create_object("GameManager", nullptr, false);
    // Added while its object is inactive, so that the references can be filled in before start()
    // wakes it.
    GameManager& manager = managerObject.add_component<GameManager>();
    Object& level = make("Level0", nullptr, false);
    Object& rccCamera = make("RccCamera");
    Object& rccCanvas = make("RccCanvas");
    Object& completedPanel = make("CompletedPanel", nullptr, false);
    Object& failedPanel = make("FailedPanel", nullptr, false);
    Object& skipButton = make("SkipButton", nullptr, false);

    // --- optional parts, present once added ---
    AudioManager* audio = nullptr;
    // These stay null until the matching add_ method runs, and add_director() tests harvester and
    // farmer to see what it can link.
    Object* tractor = nullptr;
    PlayerController* seat = nullptr;
    TriggerManager* triggers = nullptr;
    CharacterPlayer* farmer = nullptr;
    TimeLinesManager* director = nullptr;
    Object* harvester = nullptr;
    Harvester* harvesterMachine = nullptr;

    Farm() {
        // Starts disabled, so an enabled camera animator later in a case is the work of the code
        // under test.
        rccCamera.add_component<engine::Animator>().set_enabled(false);
        manager.RccCamera = rccCamera;
        manager.RccCanvas = rccCanvas;
        manager.CompletedPanel = completedPanel;
        manager.FailedPanel = failedPanel;
        manager.LoadingPanel = make("LoadingPanel", nullptr, false);
        manager.skipButton = skipButton.add_component<engine::Button>("Skip");
        manager.completedCoins = label("completedCoins");
        manager.completedTime = label("completedTime");
        manager.completedTotall = label("completedTotall");
        manager.failCoins = label("failCoins");
        manager.failTime = label("failTime");
        manager.failTotall = label("failTotall");
        manager.LevelTxt = label("LevelTxt");
        manager.TimerTxt = label("TimerTxt");
        manager.CoinsTxt = label("CoinsTxt");
        manager.Env = make("Env", nullptr, false);
        manager.Level.push_back(level);
    }

    // An empty tag leaves the engine's default in place instead of setting an empty one. With no
    // parent the object is a root. The reference is not owned by the caller.
    Object& make(std::string name, Object* parent = nullptr, bool active = true, std::string tag = {}) {
        Object& o = engine.create_object(std::move(name), parent, active);
        if (!tag.empty()) o.set_tag(std::move(tag));
        return o;
    }
    engine::Text& label(std::string name) { return make(std::move(name)).add_component<engine::Text>(); }

    // Looping, effects and ambient sources; the ambient one under a holder that starts off.
    void add_audio() {
        Object& o = make("AudioManager");
        o.add_component<engine::AudioSource>();
        audio = &o.add_component<AudioManager>();
        audio->LoopAudioSource =
            make("LoopAudio", &o).add_component<engine::AudioSource>(engine::make_clip("farm loop", 60), true, false);
        audio->SfxAudioSource = make("SfxAudio", &o).add_component<engine::AudioSource>();
        // The source below has its own active flag on, but this holder is off, so the sound cannot
        // be heard in the scene until the holder is switched on.
        Object& holder = make("GymGuys", nullptr, false);
        audio->gymGuysSound =
            make("GymGuysSound", &holder).add_component<engine::AudioSource>(engine::make_clip("gym", 60), true, false);
        // Already playing when the case begins, so a cutscene that silences the farm loop has
        // something to stop.
        audio->LoopAudioSource->play();
    }

    // The level's tractor with its seat poses, implements, field effects and TriggerManager.
    void add_tractor() {
        // This tractor starts active and is not parked: its body is not made kinematic and its
        // vehicle is left enabled. Cases that need a parked tractor set that themselves.
        Object& t = make("Tractor0");
        t.add_component<engine::Body>();
        t.add_component<engine::VehicleController>();
        seat = &t.add_component<PlayerController>();
        seat->Plougher = make("Plougher", &t, false);
        seat->Seeder = make("Seeder", &t, false);
        seat->Com = make("Com", &t);
        seat->Com2 = make("Com2", &t);
        seat->characterSitTm = make("CharacterSit", &t, false);
        seat->characterCamSitTm = make("CharacterCamSit", &t, false);
        triggers = &t.add_component<TriggerManager>();
        triggers->SeedParticles = make("SeedParticles", &t, false);
        auto& dust = make("DustParticles", &t).add_component<engine::ParticleEffect>();
        // Clearing the flag covers later activations and stop() covers the effect having started
        // already, so dust seen in a case was started by the code under test.
        dust.play_on_enable = false;
        dust.stop();
        triggers->DustParticles = dust;
        // Appends, so a second call would give the manager two tractors while tractor, seat and
        // triggers point at the newest only.
        manager.tractor.push_back(t);
        tractor = &t;
    }

    // The farmer with the direction markers the trigger zones hide.
    void add_farmer() {
        // Has neither a body nor a trigger volume, so the physics finds no contacts for this
        // farmer unless a case adds them; enter() delivers them directly.
        Object& root = make("ThirdPersonController");
        farmer = &root.add_component<CharacterPlayer>();
        farmer->thirdPersonController = root;
        farmer->playerRig = make("PlayerRig", &root);
        farmer->TPCCamera = make("TPCCamera", &root);
        farmer->CharacterBody = make("CharacterBody", &root);
        farmer->RCStartButton = make("RCStartButton", nullptr, false);
        farmer->PickTractoranim = make("PickTractoranim", nullptr, false);
        // The first two markers start off and the other three on, so a case can see the change in
        // whichever direction its zone makes it.
        farmer->L1Directon = make("L1Directon", nullptr, false);
        farmer->L2Directon = make("L2Directon", nullptr, false);
        farmer->L3Direction = make("L3Direction");
        farmer->L4Directon = make("L4Directon");
        farmer->L6Directon = make("L6Directon");
    }

    // The harvester vehicle, inactive until the harvesting cutscene hands it over.
    void add_harvester() {
        Object& h = make("Harvester", nullptr, false);
        h.add_component<engine::Body>();
        h.add_component<engine::VehicleController>();
        harvesterMachine = &h.add_component<Harvester>();
        harvesterMachine->JuiceShop = make("JuiceShop", &h);
        harvesterMachine->Wheeling = make("Wheeling", &h);
        harvesterMachine->particleAffect = make("CuttingEffect", &h, false);
        // Walks over the addresses of three fields so that each gets an animator of its own. They
        // are disabled, which makes a cutter that starts turning visible as an enabled animator.
        for (auto* field : {&harvesterMachine->InnerCutter, &harvesterMachine->outerCutter, &harvesterMachine->Wheat}) {
            auto& a = make("Animator", &h).add_component<engine::Animator>();
            a.set_enabled(false);
            *field = a;
        }
        manager.Harvester = h;
        harvester = &h;
    }

    // The cutscene director; `opening` is the cutscene the level object switches on.
    void add_director(std::optional<Opening> opening) {
        Object& o = make("TimeLinesManager");
        director = &o.add_component<TimeLinesManager>();
        TimeLinesManager& d = *director;
        // The points are picked by index, so their order matters, and each has its own position
        // and yaw so that a wrong index shows up as a wrong place.
        d.CharacterActivationObjects = {point("FarmerPoint0", {10, 0, 10}, 90), point("FarmerPoint1", {-5, 0, 3}, 180)};
        Object& wheatPoint = point("TractorPoint2", {40, 0, 0}, 270);
        // Set in the parent's space, so the trolley's place turns with the 270 yaw of the tractor
        // point.
        make("TrolleyPoint", &wheatPoint).set_local_position({0, 0, -6});
        d.TractorActivationObjects = {point("TractorPoint0", {20, 0, 5}, 45), point("TractorPoint1", {30, 0, -8}, 135),
                                      wheatPoint};
        d.skyboxes = {engine::make_material("dawn"), engine::make_material("dusk")};
        d.RccCamera = rccCamera;
        d.RccStartButton = make("RccStartButton");
        d.RccController = make("RccController");
        d.RccDashBoard = make("RccDashBoard");
        Object& tp = make("TPController");
        // The animator sits on a child, not on TPController itself, so it has to be looked for
        // below that object.
        make("FarmerModel", &tp).add_component<engine::Animator>();
        d.TPController = tp;
        d.TubewellTrig = make("TubewellTrig", nullptr, false);
        d.TubewellDirection = make("TubewellDirection", nullptr, false);
        if (harvester) d.Harvester = *harvester;
        d.TractorPickL1 = make("TractorPickL1", nullptr, false);
        Object& trolley = make("Trolly", nullptr, false);
        trolley.add_component<engine::Body>();
        d.Trolly = trolley;

        auto cutscene = [&](const char* name, std::optional<Opening> which) -> Object& {
            // Openings sit under the level root, which the level manager switches on.
            const bool opening_cutscene = which.has_value();
            // Active only for the opening asked for: with CropReady, just CropReadyTM starts on.
            // The has_value() part is needed because two empty optionals compare equal; without
            // it, add_director(std::nullopt) would start all the mid-level cutscenes switched on.
            Object& c = make(name, opening_cutscene ? &level : nullptr, opening_cutscene && which == opening);
            c.add_component<engine::TimelinePlayer>().title = name;
            return c;
        };
        d.fireWorksTM = cutscene("fireWorksTM", Opening::fireWorks);
        d.PlayerRestingTM = cutscene("PlayerRestingTM", Opening::PlayerResting);
        d.PlantsSadTM = cutscene("PlantsSadTM", Opening::PlantsSad);
        d.CropReadyTM = cutscene("CropReadyTM", Opening::CropReady);
        d.HarvestingTM = cutscene("HarvestingTM", Opening::Harvesting);
        d.CollectWheatTM = cutscene("CollectWheatTM", Opening::CollectWheat);
        d.TubewelStartedTM = cutscene("TubewelStartedTM", std::nullopt);
        d.BuyHarvesterTM = cutscene("BuyHarvesterTM", std::nullopt);
        d.CollectingWheatTM = cutscene("CollectingWheatTM", std::nullopt);
        d.SabziRehriTM = cutscene("SabziRehriTM", std::nullopt);
        d.JuicePointTM = cutscene("JuicePointTM", std::nullopt);
        // The farmer and the director must share one tubewell cutscene, or the farmer would start
        // an object the director does not know.
        if (farmer) farmer->TubewelStartedTM = d.TubewelStartedTM;
    }

    Object& point(std::string name, Vec3 position, float yaw) {
        Object& p = make(std::move(name));
        p.set_position_and_yaw(position, yaw);
        return p;
    }

    // The level's first frame: the manager's set-up, then everyone else's.
    void start() {
        // Everything must be wired by now, since this wakes the manager. Parts added later miss
        // the level's first frame.
        managerObject.set_active(true);
        frames(1);
    }

    // Counts steps, not game time, so it also ends under a time scale of 0, when the game clock
    // stands still.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(kFrame);
    }
    // Steps whole frames until at least `seconds` of game time have passed.
    void advance(double seconds) { frames(static_cast<int>(std::ceil(seconds / kFrame - 1e-6))); }

    // Goes past the physics: no volumes need to overlap and no time passes, so steps the contact
    // delays still need frames() or advance() afterwards.
    void enter(Object& self, Object& zone) { engine.dispatch_contact(self, zone, true); }
    void leave(Object& self, Object& zone) { engine.dispatch_contact(self, zone, false); }

    // Reads the saved value from the store rather than the label on screen, so it shows what a
    // payout really wrote.
    int coins() const { return store.get_int(prefs_keys::CoinStatus); }
    int skipStep() const { return store.get_int(prefs_keys::SkipTimeline); }
};

}  // namespace furrow::testing
