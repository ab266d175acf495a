// The farmer boarding the level's tractor: a farm with the farmer, the zones, the tractor, the level
// manager and the audio manager, driven by the real physics at 1/60 s frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AudioManager.h"
#include "game/CharacterPlayer.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "game/PrefsKeys.h"
#include "game/TriggerManager.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"
#include "tests/support/temp_dir.h"

namespace furrow {
namespace {

using engine::Object;

// The delays are checked 0.05 s before and 0.05 s after they are due, which is three of these
// frames on either side; a longer frame would eat into that margin.
constexpr double kFrame = 1.0 / 60.0;

using test_support::TempDir;

// Set by designated initialisers, as in Farm({.manager = false}): fields left out keep true, and
// those named must follow the declaration order.
struct FarmOptions {
    bool manager = true;
    bool audio = true;
    // Off: the tractor's PlayerController never runs its first frame, so nobody claims the instance.
    bool poses_enabled = true;
};

// The objects boarding touches, wired the way the gameplay scene wires them. The farmer's own
// object is the walking controller's root.
class Farm {
public:
    // The engine, log sink, physics and store already exist here through their member
    // initialisers, so the body only adds objects. It runs no frame: a test can still add objects
    // or change components before start(), as the two-volume and spare tractor tests do.
    explicit Farm(FarmOptions options = {}) {
        farmer = &eng.create_object("Farmer");
        farmer->add_component<engine::TriggerVolume>(0.5f);
        farmer->add_component<engine::Body>();
        farmer->add_component<engine::WalkingController>();
        player = &farmer->add_component<CharacterPlayer>();
        character_body = &eng.create_object("CharacterBody", farmer);
        rig = &eng.create_object("playerRig", farmer);
        tpc_camera = &eng.create_object("TPCCamera");
        L1 = marker("L1Directon");
        L2 = marker("L2Directon");
        L3 = marker("L3Direction");
        L4 = marker("L4Directon");
        L6 = marker("L6Directon");
        L3->set_active(true);  // the tubewell marker is up while the farmer walks there
        rc_start = marker("RCStartButton");
        pick_anim = marker("PickTractoranim");
        tubewell_tm = marker("TubewelStartedTM");
        player->L1Directon = L1;
        player->L2Directon = L2;
        player->L3Direction = L3;
        player->L4Directon = L4;
        player->L6Directon = L6;
        player->thirdPersonController = farmer;
        player->playerRig = rig;
        player->TPCCamera = tpc_camera;
        player->RCStartButton = rc_start;
        player->CharacterBody = character_body;
        player->PickTractoranim = pick_anim;
        player->TubewelStartedTM = tubewell_tm;

        tractor = &eng.create_object("Tractor", nullptr, false);
        tractor->set_position({-20, 0, 0});
        tractor_body = &tractor->add_component<engine::Body>();
        // The kinematic body, the disabled vehicle and the disabled field zones are the parked
        // state. The hand-over is recognised by all three flipping, so a farm that started with
        // one of them on would let a check pass without any boarding.
        tractor_body->kinematic = true;
        vehicle = &tractor->add_component<engine::VehicleController>();
        vehicle->set_enabled(false);
        field_zones = &tractor->add_component<TriggerManager>();
        field_zones->set_enabled(false);
        poses = &tractor->add_component<PlayerController>();
        poses->set_enabled(options.poses_enabled);
        seeder = part("Seeder");
        plougher = part("Plougher");
        sit = part("characterSitTm");
        cam_sit = part("characterCamSitTm");
        poses->Seeder = seeder;
        poses->Plougher = plougher;
        poses->characterSitTm = sit;
        poses->characterCamSitTm = cam_sit;
        poses->Com = part("Com");
        poses->Com2 = part("Com2");

        rcc_camera = &eng.create_object("RccCamera");
        rcc_canvas = &eng.create_object("RccCanvas");
        completed_panel = marker("CompletedPanel");
        // Comes after the tractor, camera, canvas and completed panel, because build_manager()
        // passes on those pointers, which hold nothing usable until the lines above have run.
        if (options.manager) build_manager();
        if (options.audio) build_audio();
    }

    // The first frame: the managers' set-up, then the farmer's.
    void start() { eng.step(kFrame); }

    // The default spot is 20 units from the origin along x with a box of 2 per axis, so creating a
    // zone touches nobody and the contact comes from walk_into(). Tests may call this after
    // start().
    Object& zone(const std::string& tag, engine::Vec3 at = {20, 0, 0}) {
        Object& z = eng.create_object("Zone " + tag);
        z.set_tag(tag);
        z.set_position(at);
        z.add_component<engine::TriggerVolume>(engine::Vec3{2, 2, 2});
        return z;
    }

    // Moves the farmer in one jump and steps once, so the physics finds the overlap and the
    // contact handler has run by the time this returns. The handler may destroy the target: the
    // position is read before the step, and a caller who needs the zone afterwards must hold an
    // ObjectRef, as the tubewell test does.
    void walk_into(const Object& target) {
        farmer->set_position(target.position());
        eng.step(kFrame);
    }
    // 40 units along z is clear of a zone at its default place, so the one frame is enough for the
    // physics to see the farmer gone.
    void walk_away() {
        farmer->set_position({0, 0, 40});
        eng.step(kFrame);
    }

    // Frames of 1/60 s until `seconds` of scaled time have passed.
    void run_for(double seconds) {
        // Measured on the engine's scaled clock, so with a time scale of 0 the loop would not end;
        // the pause test steps the engine itself for that reason. The 1e-9 absorbs rounding: six
        // frames of 1/60 may add up to a hair under 0.1, and without it run_for(0.1) could take a
        // seventh.
        const double end = eng.time() + seconds;
        while (eng.time() < end - 1e-9)
            eng.step(kFrame);
    }

    int coins() { return store.get_int(prefs_keys::CoinStatus); }

    // Matches the exact level, not that level and above, over everything captured since the farm
    // was built, so set-up errors count too.
    bool logged(engine::LogLevel level) const {
        for (const auto& e : lines.entries())
            if (e.level == level) return true;
        return false;
    }

    // Declaration order matters from here to the store: the engine's log and the capture sink must
    // exist before the scoped sink joins them, and the store opens its data inside the directory.
    // Destruction runs in reverse, so the directory outlives the engine and the store that use it.
    TempDir dir;
    engine::Engine eng;
    engine::CaptureSink lines;
    engine::ScopedSink sink{eng.log(), lines};
    engine::PhysicsWorld& physics = eng.add_system<engine::PhysicsWorld>(eng);
    engine::PrefsStore& store =
        eng.add_system<engine::PrefsSystem>(engine::PrefsStore::open(dir.path(), eng.log())).store();

    // The raw pointers below own nothing. The constructor fills them in, and they do not notice
    // when an object is destroyed.
    Object* farmer;
    CharacterPlayer* player;
    Object* character_body;
    Object* rig;
    Object* tpc_camera;
    Object* L1;
    Object* L2;
    Object* L3;
    Object* L4;
    Object* L6;
    Object* rc_start;
    Object* pick_anim;
    Object* tubewell_tm;

    Object* tractor;
    engine::Body* tractor_body;
    engine::VehicleController* vehicle;
    TriggerManager* field_zones;
    PlayerController* poses;
    Object* seeder;
    Object* plougher;
    Object* sit;
    Object* cam_sit;

    Object* rcc_camera;
    Object* rcc_canvas;
    Object* completed_panel;
    // Stays null when the options leave the manager out, and gym_guys likewise without audio, so
    // tests of absent instances must not follow these two.
    GameManager* manager = nullptr;
    engine::AudioSource* gym_guys = nullptr;

private:
    Object* marker(const std::string& name) { return &eng.create_object(name, nullptr, false); }
    // Needs the tractor to be assigned first. The part has its own active flag off, so switching
    // the tractor on does not by itself make active_self() true for a seat or an implement.
    Object* part(const std::string& name) { return &eng.create_object(name, tractor, false); }

    engine::Text* label(const std::string& name) { return &eng.create_object(name).add_component<engine::Text>(); }

    void build_manager() {
        // Built inactive: its creation switches on the environment it must be wired to first.
        Object& o = eng.create_object("GameManager", nullptr, false);
        manager = &o.add_component<GameManager>();
        // The tractor and level lists hold one entry each, so 0 is the only index the manager can
        // use in this farm.
        manager->tractor = {tractor};
        manager->Level = {&eng.create_object("Level0", nullptr, false)};
        manager->RccCamera = rcc_camera;
        manager->RccCanvas = rcc_canvas;
        manager->CompletedPanel = completed_panel;
        manager->FailedPanel = marker("FailedPanel");
        manager->LoadingPanel = marker("LoadingPanel");
        manager->Env = marker("Env");
        manager->LevelTxt = label("LevelTxt");
        manager->TimerTxt = label("TimerTxt");
        manager->CoinsTxt = label("CoinsTxt");
        manager->completedCoins = label("completedCoins");
        manager->completedTime = label("completedTime");
        manager->completedTotall = label("completedTotall");
        manager->failCoins = label("failCoins");
        manager->failTime = label("failTime");
        manager->failTotall = label("failTotall");
        o.set_active(true);
    }

    void build_audio() {
        Object& o = eng.create_object("AudioManager");
        o.add_component<engine::AudioSource>();
        auto& audio = o.add_component<AudioManager>();
        audio.LoopAudioSource = &eng.create_object("LoopAudioSource").add_component<engine::AudioSource>();
        audio.SfxAudioSource = &eng.create_object("SfxAudioSource").add_component<engine::AudioSource>();
        gym_guys = &eng.create_object("gymGuysSound")
                        .add_component<engine::AudioSource>(engine::make_clip("gym guys", 30), true, false);
        // This is the first of the two plays that the re-entry test counts. The sound must already
        // be running here, or the plough test could not tell that boarding silenced it.
        gym_guys->play();
        audio.gymGuysSound = gym_guys;
    }
};

// ---------------------------------------------------------------- the boarding zones

struct BoardingCase {
    // Doubles as the zone's tag and the suffix of the test's name, so it must be unique in the
    // table and hold only letters, digits and underscores.
    const char* tag;
    const char* step;  // the delayed step it schedules
    double delay;
    // A pointer to member, because the table is built before any Farm exists; each test applies it
    // to its own farm with .* and gets the object of that farm.
    Object* Farm::*marker;     // shown with the hand-over
    // With nullptr the comparison in the test matches neither implement, so both the seeder and
    // the plougher are then required to be off.
    Object* Farm::*implement;  // shown with the hand-over, or none
    Object* Farm::*shot;       // shown at once, hidden with the hand-over
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoardingCase; otherwise failures would print the struct as raw bytes.
void PrintTo(const BoardingCase& c, std::ostream* os) { *os << c.tag; }

class BoardingZone : public ::testing::TestWithParam<BoardingCase> {};

TEST_P(BoardingZone, ShowsItsShotAtOnceAndHandsTheTractorOverAfterItsDelay) {
    const BoardingCase& c = GetParam();
    Farm farm;
    farm.start();
    // These two are assertions that stop the test, because the rest depends on the first frame
    // having linked the farmer to this tractor and its seat.
    ASSERT_EQ(farm.player->CurrentTractor.get(), farm.vehicle);
    ASSERT_EQ(farm.player->characterSitTM.get(), farm.sit);
    Object& zone = farm.zone(c.tag);

    farm.walk_into(zone);
    EXPECT_FALSE(zone.active_self());
    EXPECT_FALSE(farm.character_body->active_self());
    EXPECT_TRUE(farm.sit->active_self());
    // The driving camera was created active, so finding it off shows that the contact switched it
    // off; the hand-over brings it back further down.
    EXPECT_FALSE(farm.rcc_camera->active_self());
    EXPECT_FALSE(farm.rig->active_self());
    EXPECT_FALSE(farm.tpc_camera->active_self());
    EXPECT_TRUE((farm.*c.shot)->active_self());
    // Steps are looked up by their name as a string, so renaming a delayed method means changing
    // the table too.
    EXPECT_TRUE(farm.player->is_invoking(c.step));

    // The boarding shot: no control, and the timer keeps its level-start state.
    farm.run_for(c.delay - 0.05);
    EXPECT_FALSE((farm.*c.marker)->active_self());
    EXPECT_FALSE(farm.manager->IsTaskRunning);
    // 360 is the untouched countdown. Together with the false flag above it shows that the
    // boarding shot costs the player no time.
    EXPECT_FLOAT_EQ(farm.manager->totalTime, 360.0f);
    EXPECT_FALSE(farm.vehicle->enabled());
    EXPECT_TRUE(farm.tractor_body->kinematic);
    EXPECT_TRUE(farm.farmer->active_self());

    // Crosses the due moment: from 0.05 s before the delay to 0.05 s after it. For PickTractor
    // that is from 5.20 s to 5.30 s around 5.25 s.
    farm.run_for(0.1);
    EXPECT_FALSE(farm.player->is_invoking(c.step));
    EXPECT_FALSE(farm.tractor_body->kinematic);
    EXPECT_TRUE(farm.rc_start->active_self());
    EXPECT_TRUE(farm.manager->IsTaskRunning);
    EXPECT_TRUE(farm.vehicle->enabled());
    EXPECT_FALSE(farm.farmer->active_self());
    EXPECT_TRUE(farm.rcc_camera->active_self());
    EXPECT_FALSE((farm.*c.shot)->active_self());
    // Compares each marker with the expected one, so exactly one of the four may be on. L3 is left
    // out because this farm starts with it on and no boarding row uses it.
    for (Object* Farm::*m : {&Farm::L1, &Farm::L2, &Farm::L4, &Farm::L6})
        EXPECT_EQ((farm.*m)->active_self(), m == c.marker) << (farm.*m)->name();
    for (Object* Farm::*i : {&Farm::seeder, &Farm::plougher})
        EXPECT_EQ((farm.*i)->active_self(), i == c.implement) << (farm.*i)->name();
    EXPECT_FALSE(farm.logged(engine::LogLevel::error));

    // The flag alone would not prove that the countdown moves, so half a second more must bring it
    // below 360.
    farm.run_for(0.5);
    EXPECT_LT(farm.manager->totalTime, 360.0f);
}

// Each row runs as its own test, named by its tag. Take care with the names: "PickTractor" is the
// tag of the first row but the delayed step of the PicktractorL4 row, while the first row's step
// is PloughPickerDelay.
INSTANTIATE_TEST_SUITE_P(
    Tags, BoardingZone,
    ::testing::Values(
        BoardingCase{"PickTractor", "PloughPickerDelay", 5.25, &Farm::L1, &Farm::plougher, &Farm::pick_anim},
        BoardingCase{"TractorPickTrig", "TractorPickDelay", 4.4, &Farm::L2, &Farm::seeder, &Farm::cam_sit},
        BoardingCase{"PicktractorL4", "PickTractor", 4.4, &Farm::L4, nullptr, &Farm::cam_sit},
        BoardingCase{"PicktractorL6", "PickTractorL6", 4.4, &Farm::L6, nullptr, &Farm::cam_sit}),
    [](const ::testing::TestParamInfo<BoardingCase>& info) { return std::string(info.param.tag); });

TEST(PloughBoarding, HoldsTheAmbientSoundAndArmsTheTractorsFieldZonesWithTheHandOver) {
    Farm farm;
    farm.start();
    farm.walk_into(farm.zone("PickTractor"));
    EXPECT_FALSE(farm.gym_guys->is_playing());
    // If the field zones were live during the boarding shot, they could react before the player
    // has control; they come on with the hand-over.
    EXPECT_FALSE(farm.field_zones->enabled());

    farm.run_for(CharacterPlayer::kPloughPickerDelay + 0.05);
    EXPECT_TRUE(farm.gym_guys->is_playing());
    EXPECT_TRUE(farm.field_zones->enabled());
}

TEST(Boarding, OtherTagsAreIgnored) {
    // Each tag gets a fresh farm, so one cannot hide the effect of another. The last differs from
    // a real boarding tag only in its first letter, which pins the comparison as case-sensitive.
    for (const char* tag : {"Untagged", "Plough", "BuyHarvester", "pickTractor"}) {
        SCOPED_TRACE(tag);
        Farm farm;
        farm.start();
        Object& zone = farm.zone(tag);
        farm.walk_into(zone);
        // Six seconds outlasts the longest boarding delay in the table, 5.25 s, so a hand-over
        // wrongly scheduled for one of these tags would have shown by now.
        farm.run_for(6);
        EXPECT_TRUE(zone.active_self());
        EXPECT_TRUE(farm.character_body->active_self());
        EXPECT_TRUE(farm.farmer->active_self());
        EXPECT_FALSE(farm.vehicle->enabled());
    }
}

TEST(Boarding, PauseHoldsTheBoardingDelay) {
    Farm farm;
    farm.start();
    farm.walk_into(farm.zone("TractorPickTrig"));
    farm.eng.set_time_scale(0);
    // 600 frames are ten seconds of unscaled time, over twice the 4.4 s delay, so a delay counted
    // in real time would have fired. Stepped directly because run_for() waits for scaled time,
    // which stands still here.
    for (int i = 0; i < 600; ++i)
        farm.eng.step(kFrame);
    EXPECT_TRUE(farm.player->is_invoking("TractorPickDelay"));
    EXPECT_FALSE(farm.L2->active_self());

    farm.eng.set_time_scale(1);
    farm.run_for(CharacterPlayer::kTractorPickDelay + 0.05);
    EXPECT_TRUE(farm.L2->active_self());
}

// ---------------------------------------------------------------- the tubewell

TEST(Tubewell, StopsTheTimerPlaysTheIrrigationAndCompletesTheLevelAfterIt) {
    Farm farm;
    farm.start();
    farm.manager->IsTaskRunning = true;  // the timer runs while the farmer walks to the tubewell
    // Any value other than 3 would do: the 3 read after the contact can then only have been
    // written by it.
    farm.store.set_int(prefs_keys::SkipTimeline, 7);
    // The contact destroys this zone, so a plain reference would dangle. The ObjectRef turns false
    // instead, and that is what the first check reads.
    engine::ObjectRef zone = &farm.zone("Tubewell");

    farm.walk_into(*zone);
    EXPECT_FALSE(zone);  // destroyed, not just switched off
    EXPECT_TRUE(farm.tubewell_tm->active_self());
    EXPECT_FALSE(farm.manager->IsTaskRunning);
    EXPECT_FALSE(farm.L3->active_self());
    EXPECT_EQ(farm.store.get_int(prefs_keys::SkipTimeline), 3);
    EXPECT_FALSE(farm.character_body->active_self());
    EXPECT_TRUE(farm.sit->active_self());
    EXPECT_FALSE(farm.rcc_camera->active_self());
    // Read after the contact rather than taken as 360, since the timer was already switched on
    // before the frame that met the zone. The later comparison shows that it has stood still
    // since.
    const float time_left = farm.manager->totalTime;

    farm.run_for(CharacterPlayer::kTubeWellDelay - 0.05);
    EXPECT_FALSE(farm.completed_panel->active_self());
    EXPECT_FLOAT_EQ(farm.manager->totalTime, time_left);
    EXPECT_EQ(farm.coins(), 0);

    farm.run_for(0.1);
    EXPECT_TRUE(farm.completed_panel->active_self());
    EXPECT_EQ(farm.coins(), 2000);  // the completed statistics, then the completion payout
    EXPECT_EQ(farm.store.get_int(prefs_keys::UnlockedCareerLevel), 1);
    EXPECT_TRUE(farm.rcc_camera->active_self());
    EXPECT_FALSE(farm.farmer->active_self());
    EXPECT_FALSE(farm.vehicle->enabled());  // nobody boarded
    EXPECT_FALSE(farm.manager->IsTaskRunning);
    EXPECT_FALSE(farm.logged(engine::LogLevel::error));
}

// ---------------------------------------------------------------- pending steps

TEST(PendingBoarding, RunsAfterTheFarmerWasSwitchedOff) {
    // A cutscene may take the farmer's object, or just his component, off the farm meanwhile.
    for (bool whole_object : {true, false}) {
        // The two ways of switching the farmer off are separate states in the engine, so each is
        // run on its own farm against the same results.
        SCOPED_TRACE(whole_object ? "object deactivated" : "component disabled");
        Farm farm;
        farm.start();
        farm.walk_into(farm.zone("PickTractor"));
        if (whole_object)
            farm.farmer->set_active(false);
        else
            farm.player->set_enabled(false);

        // The delayed step has to survive its owner being inactive or disabled. If it were
        // dropped, the player would be left with the shot on screen and no tractor to drive.
        farm.run_for(CharacterPlayer::kPloughPickerDelay + 0.05);
        EXPECT_TRUE(farm.L1->active_self());
        EXPECT_TRUE(farm.plougher->active_self());
        EXPECT_TRUE(farm.vehicle->enabled());
        EXPECT_TRUE(farm.manager->IsTaskRunning);
        EXPECT_TRUE(farm.field_zones->enabled());
        EXPECT_FALSE(farm.pick_anim->active_self());
    }
}

TEST(PendingBoarding, TubewellStepRunsAfterTheFarmerWasSwitchedOff) {
    Farm farm;
    farm.start();
    farm.walk_into(farm.zone("Tubewell"));
    farm.farmer->set_active(false);
    farm.run_for(CharacterPlayer::kTubeWellDelay + 0.05);
    EXPECT_TRUE(farm.completed_panel->active_self());
    EXPECT_EQ(farm.coins(), 2000);
}

TEST(PendingBoarding, ReenteringTheZoneDoesNotBoardAgain) {
    Farm farm;
    farm.start();
    Object& zone = farm.zone("PickTractor");
    farm.walk_into(zone);
    farm.run_for(1);
    farm.walk_away();
    farm.walk_into(zone);
    // As if the contact were reported again for the zone already switched off.
    farm.eng.dispatch_contact(*farm.farmer, zone, true);

    // Waits only for what is left of the first delay. With 5.25 s and the first second gone, the
    // hand-over is due here; had the second contact restarted the delay, it would come about a
    // second later and L1 would still be off.
    farm.run_for(CharacterPlayer::kPloughPickerDelay - 1 + 0.05);
    EXPECT_TRUE(farm.L1->active_self());
    EXPECT_FALSE(farm.player->is_invoking("PloughPickerDelay"));
    EXPECT_EQ(farm.gym_guys->plays(), 2);  // once at the start, once with the hand-over
}

TEST(PendingBoarding, AFarmerWithTwoVolumesMeetsTheTubewellOnce) {
    // Both volumes enter in the same physics step, after the first has destroyed the zone.
    Farm farm;
    Object& feet = farm.eng.create_object("Feet", farm.farmer);
    // A smaller volume on a child of the farmer, beside the 0.5 one on his own object, gives the
    // single zone two volumes to meet in one frame.
    feet.add_component<engine::TriggerVolume>(0.3f);
    farm.start();
    farm.walk_into(farm.zone("Tubewell"));

    farm.run_for(CharacterPlayer::kTubeWellDelay + 0.05);
    // The same 2000 as with one volume; a second completion would show up as extra coins.
    EXPECT_EQ(farm.coins(), 2000);
    EXPECT_FALSE(farm.player->is_invoking("TubeWelldelay"));
}

// ---------------------------------------------------------------- absent instances

TEST(AbsentInstances, WithoutTheLevelManagerAZoneIsLeftAsItWas) {
    Farm farm({.manager = false});
    farm.start();
    EXPECT_TRUE(farm.lines.contains("CharacterPlayer: no GameManager for AccessingObjects"));
    Object& zone = farm.zone("TractorPickTrig");

    farm.walk_into(zone);
    EXPECT_TRUE(farm.lines.contains("CharacterPlayer: no GameManager for TractorPickTrig"));
    // The handler gives up before it changes anything, so the zone stays on and the farmer visible
    // instead of being stuck in a boarding that cannot finish.
    EXPECT_TRUE(zone.active_self());
    EXPECT_TRUE(farm.character_body->active_self());
    EXPECT_FALSE(farm.player->is_invoking("TractorPickDelay"));
}

TEST(AbsentInstances, WithoutTheAudioManagerThePloughBoardingStillHandsOver) {
    Farm farm({.audio = false});
    farm.start();
    farm.walk_into(farm.zone("PickTractor"));
    farm.run_for(CharacterPlayer::kPloughPickerDelay + 0.05);
    // Only the sound is skipped. The log line is checked so that the gap is reported, and the
    // checks after it show that the rest of the step still ran.
    EXPECT_TRUE(farm.lines.contains("CharacterPlayer: no AudioManager for gymGuysSound"));
    EXPECT_TRUE(farm.L1->active_self());
    EXPECT_TRUE(farm.plougher->active_self());
    EXPECT_TRUE(farm.vehicle->enabled());
    EXPECT_TRUE(farm.field_zones->enabled());
}

TEST(AbsentInstances, WithoutAPlayerControllerInstanceTheBoardingSkipsOnlyTheImplement) {
    Farm farm({.poses_enabled = false});
    farm.start();
    // The instance is static and shared by all farms in the process, so this also makes sure that
    // an earlier test has left none behind.
    ASSERT_FALSE(PlayerController::instance);
    farm.walk_into(farm.zone("TractorPickTrig"));
    farm.run_for(CharacterPlayer::kTractorPickDelay + 0.05);
    EXPECT_TRUE(farm.lines.contains("CharacterPlayer: no PlayerController for the seeder"));
    EXPECT_FALSE(farm.seeder->active_self());
    EXPECT_TRUE(farm.L2->active_self());
    EXPECT_TRUE(farm.vehicle->enabled());
    EXPECT_FALSE(farm.cam_sit->active_self());
}

// ---------------------------------------------------------------- the tractor's component

TEST(PlayerControllerInstance, BelongsToTheTractorActiveAtLevelStart) {
    Farm farm;
    Object& spare = farm.eng.create_object("Tractor2", nullptr, false);
    auto& spare_body = spare.add_component<engine::Body>();
    auto& spare_poses = spare.add_component<PlayerController>();
    farm.start();
    // The spare wakes after the first tractor has claimed the instance, and the frames that follow
    // give it the chance to take over, which it must not.
    spare.set_active(true);
    farm.run_for(0.1);
    ASSERT_EQ(PlayerController::instance.get(), farm.poses);

    // Made movable so that each stop can be seen: the spare's must freeze only the spare's body,
    // and the one through the instance must then freeze this one.
    farm.tractor_body->kinematic = false;
    EXPECT_TRUE(spare_poses.call("tractorStop"));
    EXPECT_TRUE(spare_body.kinematic);
    EXPECT_FALSE(farm.tractor_body->kinematic);
    PlayerController::instance->tractorStop();
    EXPECT_TRUE(farm.tractor_body->kinematic);
}

TEST(PlayerControllerInstance, StoppingATractorWithoutABodyIsLogged) {
    Farm farm;
    // Created active with no Body, and stopped without a single frame having run, so tractorStop()
    // must cope with the missing body itself.
    auto& bare = farm.eng.create_object("Bare").add_component<PlayerController>();
    bare.tractorStop();
    EXPECT_TRUE(farm.lines.contains("PlayerController: Bare has no body to stop"));
}

}  // namespace
}  // namespace furrow
