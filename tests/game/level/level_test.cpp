// The level manager in a gameplay scene: set-up from the store, the timer and its failure,
// payouts and unlocking, leaving the level, the vehicle buttons and stored indices outside the
// scene's lists.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "level_fixture.h"

namespace furrow::level_test {
namespace {

using ::testing::HasSubstr;

TEST(TimerLabel, FormatsMinutesAndSecondsLikeTheGame) {
    struct Case {
        float seconds;
        const char* label;
    };
    // The expected text follows floored minutes and a floored remainder that keeps its sign. For
    // 61.5 that gives 1 and 1. For -0.01 both parts floor to -1, and for -61 the minutes floor
    // from about -1.02 to -2 while the remainder is -1. Minutes may take three digits, as 6000 s
    // shows.
    const Case cases[] = {
        {360, " 06:00"},   {3600, " 60:00"},  {3, " 00:03"},        {0, " 00:00"},     {59.99f, " 00:59"},
        {61.5f, " 01:01"}, {6000, " 100:00"}, {-0.01f, " -01:-01"}, {-61, " -02:-01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::TimerLabel(c.seconds), c.label) << c.seconds;
}

// Empty subclasses like this one give a group of tests its own suite name and share the same
// set-up.
class LevelStart : public LevelFixture {};

TEST_F(LevelStart, TimeLimitAndLabelsFollowTheLevelNumber) {
    struct Case {
        int level_number;
        float total_time;
        const char* timer;
        bool failed;
    };
    // 360 s is the usual limit. Level 3 has an hour, level 7 three seconds and level 8 none, so
    // level 8 fails during set-up and its 100 coins turn 50 into 150.
    const Case cases[] = {
        {1, 360, " 06:00", false}, {2, 360, " 06:00", false}, {3, 3600, " 60:00", false}, {4, 360, " 06:00", false},
        {5, 360, " 06:00", false}, {6, 360, " 06:00", false}, {7, 3, " 00:03", false},    {8, 0, " 00:00", true},
    };
    // Levels 7 and 8 need roots of their own here. With the default six, the index would be cut
    // back to the last entry.
    level_count = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level_number);
        // The selected level is stored from 0, while LevelStatus and the label count from 1.
        store().set_int(prefs_keys::SelectedCareerLevel, c.level_number - 1);
        // Set again for each row, because the store survives Start() and the last row adds to the
        // balance.
        store().set_int(prefs_keys::CoinStatus, 50);
        Start();
        EXPECT_EQ(store().get_int(prefs_keys::LevelStatus), c.level_number);
        EXPECT_EQ(scene.level_txt->text, std::to_string(c.level_number));
        EXPECT_EQ(active_index(scene.levels), c.level_number - 1);
        EXPECT_FLOAT_EQ(gm().totalTime, c.total_time);
        EXPECT_EQ(scene.timer_txt->text, c.timer);
        EXPECT_EQ(scene.failed_panel->active_self(), c.failed);
        EXPECT_EQ(coins(), c.failed ? 150 : 50);
        EXPECT_EQ(scene.coins_txt->text, c.failed ? "150" : "50");
        EXPECT_TRUE(scene.env->active_self());
        EXPECT_FALSE(gm().IsTaskRunning);
        EXPECT_EQ(GameManager::instance.get(), &gm()) << "the reloaded scene's manager takes over";
    }
}

TEST_F(LevelStart, FreshInstallActivatesFirstLevelAndTractor) {
    // Nothing has been stored yet, so the selected level, the tractor and the coins all read as 0.
    Start();
    EXPECT_EQ(active_index(scene.levels), 0);
    EXPECT_EQ(active_index(scene.tractors), 0);
    EXPECT_EQ(gm().currentTractor.get(), scene.tractors[0].get());
    EXPECT_EQ(scene.coins_txt->text, "0");
    EXPECT_TRUE(logs.contains("Coins0"));
}

TEST_F(LevelStart, StoredIndexOutsideTheListUsesTheNearestEntry) {
    struct Case {
        std::string_view key;
        int value;
        int level_used;
        int tractor_used;
        int stored_after;
        const char* warning;
    };
    // The two ends are treated differently. A value that is too high uses the last entry and stays
    // in the store: 7 with three tractors gives index 2, and 7 is kept. A negative one uses entry
    // 0 and is rewritten as 0.
    const Case cases[] = {
        {prefs_keys::ActiveTractor, 7, 0, 2, 7,
         "\"ActiveTractor\" holds 7, outside tractor (3 entries); using tractor2"},
        {prefs_keys::ActiveTractor, -2, 0, 0, 0,
         "\"ActiveTractor\" holds -2, outside tractor (3 entries); using tractor0 and storing 0"},
        {prefs_keys::SelectedCareerLevel, 9, 5, 0, 9,
         "\"SelectedCareerLevel\" holds 9, outside Level (6 entries); using Level5"},
        {prefs_keys::SelectedCareerLevel, -1, 0, 0, 0,
         "\"SelectedCareerLevel\" holds -1, outside Level (6 entries); using Level0 and storing 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        // The store is emptied so that the key of an earlier row does not act on this one, and the
        // log so that the count of 1 below covers this row alone.
        store().clear();
        logs.clear();
        store().set_int(c.key, c.value);
        Start();
        EXPECT_EQ(active_index(scene.levels), c.level_used);
        EXPECT_EQ(active_index(scene.tractors), c.tractor_used);
        EXPECT_EQ(gm().currentTractor.get(), scene.tractors[static_cast<std::size_t>(c.tractor_used)].get());
        EXPECT_EQ(store().get_int(c.key), c.stored_after);
        EXPECT_EQ(logs.count(c.warning), 1u) << ::testing::PrintToString(logs.texts());
    }
    // A rewritten negative level is what the level label shows.
    EXPECT_EQ(scene.level_txt->text, "1");
}

TEST_F(LevelStart, EmptyListsLogAndActivateNothing) {
    level_count = 0;
    tractor_count = 0;
    Start();
    EXPECT_FALSE(gm().currentTractor.assigned());
    EXPECT_TRUE(logs.contains("but Level is empty; nothing activated"));
    EXPECT_TRUE(logs.contains("but tractor is empty; nothing activated"));
    EXPECT_EQ(scene.timer_txt->text, " 06:00") << "the rest of the set-up still runs";
}

class LevelTimer : public LevelFixture {};

TEST_F(LevelTimer, CountsOnlyWhileTheTaskRunsAndNotWhilePaused) {
    Start();
    // A full second with the task flag off must leave the limit untouched.
    Step(60);
    EXPECT_FLOAT_EQ(gm().totalTime, 360);
    gm().IsTaskRunning = true;
    // StepSeconds(1) runs 61 frames, about 1.017 s. That leaves 358.98 s, which floors to 05:58
    // rather than 05:59.
    StepSeconds(1);
    EXPECT_EQ(scene.timer_txt->text, " 05:58");
    const float before_pause = gm().totalTime;
    gm().call("Pause");
    Step(120);
    EXPECT_FLOAT_EQ(gm().totalTime, before_pause);
    gm().call("Resume");
    Step(1);
    EXPECT_LT(gm().totalTime, before_pause);
}

TEST_F(LevelTimer, FrameThatUsesUpTheTimeShowsNegativeRemainderAndFailsOnce) {
    store().set_int(prefs_keys::CoinStatus, 10);
    Start();
    gm().IsTaskRunning = true;
    // Less than one frame of 0.0167 s, so the next step takes the time to about -0.007 s instead
    // of landing on zero.
    gm().totalTime = 0.01f;
    Step();
    EXPECT_LT(gm().totalTime, 0);
    EXPECT_EQ(scene.timer_txt->text, " -01:-01");
    EXPECT_TRUE(scene.failed_panel->active_self());
    EXPECT_FALSE(scene.loop_source->is_playing());
    EXPECT_EQ(coins(), 110);
    EXPECT_EQ(scene.fail_coins->text, "100");
    EXPECT_EQ(scene.fail_totall->text, "110");
    // The time shown is held to a range, 30 to 79 inclusive, and not to an exact number.
    const int fail_time = std::stoi(scene.fail_time->text);
    EXPECT_GE(fail_time, 30);
    EXPECT_LE(fail_time, 79);

    // A failure raised on each of these frames would add 100 coins every time. The remaining time
    // settles at 0, while the label keeps its last text.
    Step(30);
    EXPECT_FLOAT_EQ(gm().totalTime, 0);
    EXPECT_EQ(scene.timer_txt->text, " -01:-01") << "the label is not touched again";
    EXPECT_EQ(coins(), 110) << "the failure is raised once";
}

class LevelCompletion : public LevelFixture {};

TEST_F(LevelCompletion, PaysUnlocksAndShowsThePanelAfterTheDelay) {
    struct Case {
        int selected;
        int unlocked;
        int unlocked_after;
    };
    // The unlocked level becomes the selected one plus 1, but does not go down. Selecting 4 with 2
    // unlocked gives 5, while replaying level 1 with 3 unlocked leaves 3.
    const Case cases[] = {{2, 2, 3}, {1, 3, 3}, {4, 2, 5}, {0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        store().clear();
        store().set_int(prefs_keys::SelectedCareerLevel, c.selected);
        store().set_int(prefs_keys::UnlockedCareerLevel, c.unlocked);
        store().set_int(prefs_keys::CoinStatus, 500);
        Start();
        gm().call("OnLevelComplete");
        // The first 1000 coins, the unlock, the frozen tractor and the sound come with the call
        // itself. The panel and the second 1000 come 2.5 s later.
        EXPECT_EQ(coins(), 1500);
        EXPECT_EQ(store().get_int(prefs_keys::UnlockedCareerLevel), c.unlocked_after);
        EXPECT_FALSE(scene.canvas->active_self());
        EXPECT_TRUE(scene.tractors[0]->get_component<engine::Body>()->kinematic);
        EXPECT_EQ(scene.main_source->sounding()->name, "complete");
        EXPECT_FALSE(scene.main_source->loop);
        EXPECT_FALSE(scene.loop_source->is_playing());

        // The delay is 150 frames. The panel is checked after 148, when it must still be hidden,
        // and after 151, when it must be showing.
        Step(static_cast<int>(2.5 / kFrame) - 2);
        EXPECT_FALSE(scene.completed_panel->active_self());
        Step(3);
        EXPECT_TRUE(scene.completed_panel->active_self());
        EXPECT_EQ(coins(), 2500);
        EXPECT_EQ(scene.coins_txt->text, "1500") << "the coin label is refreshed before the second payout";
        EXPECT_EQ(scene.completed_coins->text, "1000");
        EXPECT_EQ(scene.completed_totall->text, "2500");
        const int shown = std::stoi(scene.completed_time->text);
        EXPECT_GE(shown, 80);
        EXPECT_LE(shown, 119);
        EXPECT_FALSE(store().dirty()) << "the completed statistics save the store";
    }
    // Opens the same directory as a second store, so the value comes from the disk and not from
    // the memory of the running one. The last row ends at 500 + 1000 + 1000 = 2500.
    auto reopened = engine::PrefsStore::open(dir.path(), engine.log());
    EXPECT_EQ(reopened.get_int(prefs_keys::CoinStatus), 2500);
}

TEST_F(LevelCompletion, PauseHoldsThePanelDelay) {
    Start();
    gm().OnLevelComplete();
    gm().Pause();
    // Twice the panel's delay, but at time scale 0, so none of it counts.
    StepSeconds(5);
    EXPECT_FALSE(scene.completed_panel->active_self());
    gm().Resume();
    StepSeconds(2.5);
    EXPECT_TRUE(scene.completed_panel->active_self());
}

TEST_F(LevelCompletion, TimerRunsOnAfterCompletionAndFailsAtZero) {
    store().set_int(prefs_keys::SelectedCareerLevel, 6);  // level 7: three seconds
    level_count = 7;
    Start();
    gm().IsTaskRunning = true;
    gm().OnLevelComplete();
    // Covers both events: the panel at 2.5 s and the end of the three-second limit. The payouts
    // add up to 1000 + 1000 + 100 = 2100.
    StepSeconds(3.5);
    EXPECT_TRUE(scene.completed_panel->active_self());
    EXPECT_TRUE(scene.failed_panel->active_self());
    EXPECT_EQ(coins(), 2100);
}

TEST_F(LevelCompletion, MissingPlayerControllerInstanceIsLoggedAndPaymentGoesOn) {
    tractor_count = 0;
    Start();
    // The instance is static, so it is emptied by hand to be sure that no controller is found.
    PlayerController::instance.reset();
    gm().OnLevelComplete();
    EXPECT_TRUE(logs.contains("GameManager: no PlayerController instance; tractor not frozen"));
    EXPECT_EQ(coins(), 1000);
}

// A near-limit value from an edited file, the prefs tool or a script: payouts and unlocks hold at
// the top instead of wrapping round to a negative balance or level.
TEST_F(LevelCompletion, StoredValuesAtTheLimitHoldThere) {
    constexpr int top = std::numeric_limits<std::int32_t>::max();
    // Leaves room for two of the three payouts. The instant failure adds 100 to reach top - 1500,
    // completion adds 1000 to reach top - 500, and the panel's 1000 stops at top.
    store().set_int(prefs_keys::CoinStatus, top - 1600);
    // Adding 1 to this index would overflow, so LevelStatus, the label and the next selected level
    // are all expected to stay at top.
    store().set_int(prefs_keys::SelectedCareerLevel, top);
    store().set_int(prefs_keys::UnlockedCareerLevel, top);
    Start();
    EXPECT_EQ(store().get_int(prefs_keys::LevelStatus), top);
    EXPECT_EQ(scene.level_txt->text, std::to_string(top));
    EXPECT_TRUE(scene.failed_panel->active_self()) << "a level number with no time limit fails at once";
    EXPECT_EQ(coins(), top - 1500);
    gm().OnLevelComplete();
    EXPECT_EQ(coins(), top - 500);
    EXPECT_EQ(store().get_int(prefs_keys::UnlockedCareerLevel), top);
    StepSeconds(2.5);
    EXPECT_EQ(coins(), top);
    EXPECT_EQ(scene.completed_totall->text, std::to_string(top));
    gm().NextButton();
    EXPECT_EQ(store().get_int(prefs_keys::SelectedCareerLevel), top);
    // Runs past the 5 s that NextButton() waits before it loads a scene.
    StepSeconds(5.1);
    EXPECT_EQ(engine.active_scene().index, kMenuScene) << "past the last level, as any level beyond it";

    // A failed level's 100 coins, on a balance already at the top.
    store().set_int(prefs_keys::SelectedCareerLevel, 7);  // level 8: no time, fails at once
    level_count = 8;
    Start();
    EXPECT_TRUE(scene.failed_panel->active_self());
    EXPECT_EQ(coins(), top);
    EXPECT_EQ(scene.fail_totall->text, std::to_string(top));
}

class LeavingTheLevel : public LevelFixture {};

TEST_F(LeavingTheLevel, NextButtonRoutesByTheSelectedLevel) {
    struct Case {
        int selected;
        int scene;
    };
    // The button stores the selected level plus 1. From 0 and 4 that leads to another level, while
    // going from 5 to 6 leads to the menu.
    const Case cases[] = {{0, kGameplayScene}, {4, kGameplayScene}, {5, kMenuScene}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        store().set_int(prefs_keys::SelectedCareerLevel, c.selected);
        Start();
        gm().OnLevelComplete();
        StepSeconds(2.5);
        // The sum of both counters catches a load that comes too early, whichever scene it goes
        // to.
        const int builds_before = gameplay_builds + menu_builds;
        gm().call("NextButton");
        EXPECT_EQ(store().get_int(prefs_keys::SelectedCareerLevel), c.selected + 1);
        EXPECT_TRUE(scene.loading_panel->active_self());
        EXPECT_FALSE(scene.sfx_source->enabled());
        // 298 of the 300 frames in 5 s. The 0.1 s after it goes past the limit.
        Step(static_cast<int>(5 / kFrame) - 2);
        EXPECT_EQ(gameplay_builds + menu_builds, builds_before) << "the load waits 5 s";
        StepSeconds(0.1);
        EXPECT_EQ(engine.active_scene().index, c.scene);
        // The menu build does not refill `scene`, so its handles are read only when a gameplay
        // scene has been loaded.
        if (c.scene == kGameplayScene) {
            // One is added by the button and one because the label counts from 1: selected 0 is
            // stored as 1 and shown as 2.
            EXPECT_EQ(scene.level_txt->text, std::to_string(c.selected + 2));
            EXPECT_EQ(active_index(scene.levels), c.selected + 1);
        }
    }
    EXPECT_EQ(GameManager::pp, 0) << "only the menu button marks the return";
}

TEST_F(LeavingTheLevel, MenuUnpausesAndLoadsTheMenuAfterFiveSeconds) {
    Start();
    // Paused first, so the time scale has to go from 0 back to 1 for the check below to hold.
    gm().Pause();
    gm().call("Menu");
    EXPECT_EQ(engine.time_scale(), 1);
    EXPECT_EQ(GameManager::pp, 1);
    EXPECT_TRUE(scene.loading_panel->active_self());
    EXPECT_TRUE(scene.loop_source->is_paused());
    EXPECT_FALSE(scene.sfx_source->enabled());
    // Stops short of the 5 s wait. The next 0.2 s takes it past.
    StepSeconds(4.9);
    EXPECT_EQ(menu_builds, 0);
    StepSeconds(0.2);
    EXPECT_EQ(menu_builds, 1);
    EXPECT_EQ(engine.active_scene().index, kMenuScene);
    EXPECT_FALSE(GameManager::instance) << "the destroyed manager reads absent";
}

TEST_F(LeavingTheLevel, RestartReloadsAtOnceAtFullSpeed) {
    Start();
    gm().Pause();
    gm().call("Restart");
    // One frame is enough, because a restart has no loading delay. The count of 2 is the build
    // from Start() plus this one.
    Step();
    EXPECT_EQ(gameplay_builds, 2);
    EXPECT_EQ(engine.time_scale(), 1);
    EXPECT_EQ(scene.timer_txt->text, " 06:00");
}

class VehicleButtons : public LevelFixture {};

TEST_F(VehicleButtons, WheelieMovesTheCentreOfMassAndLimitsSpeed) {
    // Tractor 1 instead of the default 0 shows that the buttons act on the vehicle in use.
    store().set_int(prefs_keys::ActiveTractor, 1);
    Start();
    auto* vehicle = scene.tractors[1]->get_component<engine::VehicleController>();
    auto* player = scene.tractors[1]->get_component<PlayerController>();
    // Any value other than 300 would do, so that the button's write can be seen.
    vehicle->max_engine_torque = 120;
    gm().call("WheelButtonClicked");
    EXPECT_EQ(vehicle->centre_of_mass.get(), player->Com2.get());
    EXPECT_FLOAT_EQ(vehicle->max_engine_torque, 300);
    EXPECT_FLOAT_EQ(vehicle->max_speed, 15);
    EXPECT_TRUE(logs.contains("Clicked"));
    // Leaving the button puts back the first centre-of-mass point and sets the speed limit to 50.
    // The torque is not restored to 120 but stays at 300.
    gm().call("WheelButtonexit");
    EXPECT_EQ(vehicle->centre_of_mass.get(), player->Com.get());
    EXPECT_FLOAT_EQ(vehicle->max_engine_torque, 300);
    EXPECT_FLOAT_EQ(vehicle->max_speed, 50);
    EXPECT_TRUE(logs.contains("Exit"));
}

TEST_F(VehicleButtons, WheelieOnTheHarvesterLimitsSpeedAndKeepsItsCentreOfMass) {
    Start();
    // Assigned by hand, since set-up picks currentTractor from the tractor list and the harvester
    // is not in it.
    gm().currentTractor = scene.harvester;
    auto* vehicle = scene.harvester->get_component<engine::VehicleController>();
    vehicle->max_engine_torque = 120;
    gm().call("WheelButtonClicked");
    EXPECT_FALSE(vehicle->centre_of_mass.assigned());
    EXPECT_FLOAT_EQ(vehicle->max_engine_torque, 300);
    EXPECT_FLOAT_EQ(vehicle->max_speed, 15);
    EXPECT_TRUE(logs.contains("Harvester has no PlayerController; centre of mass unchanged"));
    EXPECT_TRUE(logs.contains("Clicked"));
    gm().call("WheelButtonexit");
    EXPECT_FLOAT_EQ(vehicle->max_speed, 50);
    EXPECT_TRUE(logs.contains("Exit"));
}

TEST_F(VehicleButtons, ControlModeSwitches) {
    using engine::ControlMode;
    Start();
    const ControlMode toggled[] = {ControlMode::steering_wheel, ControlMode::touch_buttons,
                                   ControlMode::steering_wheel};
    for (ControlMode expected : toggled) {
        gm().call("changeController");
        EXPECT_EQ(settings->control_mode, expected);
    }
    struct Case {
        int index;
        ControlMode before;
        ControlMode after;
    };
    // Index 1 selects the steering wheel and 2 the touch buttons, each starting from the other
    // mode so that a call without effect would be noticed. 0 and 3, just outside that pair, leave
    // the mode alone.
    const Case cases[] = {
        {1, ControlMode::touch_buttons, ControlMode::steering_wheel},
        {2, ControlMode::steering_wheel, ControlMode::touch_buttons},
        {0, ControlMode::steering_wheel, ControlMode::steering_wheel},
        {3, ControlMode::touch_buttons, ControlMode::touch_buttons},
    };
    for (const Case& c : cases) {
        settings->control_mode = c.before;
        gm().call("ControlsSetting", c.index);
        EXPECT_EQ(settings->control_mode, c.after) << c.index;
    }
    // The three toggles above leave the index at 1, and the four calls with 1, 2, 0 and 3 must not
    // change it.
    EXPECT_EQ(gm().controllerindex, 1) << "ControlsSetting does not store the choice";
}

TEST_F(VehicleButtons, EngineStartStartsTheDrivenVehicleAndShakesTheCamera) {
    Start();
    auto* tractor = scene.tractors[0]->get_component<engine::VehicleController>();
    auto* shake = scene.camera->get_component<engine::Animator>();
    gm().call("EngineStart");
    EXPECT_TRUE(tractor->engine_running());
    EXPECT_TRUE(shake->enabled());
    EXPECT_TRUE(gm().IsTaskRunning);
    EXPECT_TRUE(scene.canvas->active_self());
    // The shake switches itself off again within 0.3 s.
    StepSeconds(0.3);
    EXPECT_FALSE(shake->enabled());

    // The tractor's engine is stopped first, so the second start shows which vehicle it reaches.
    // currentTractor still names the tractor, and making the harvester active is enough to
    // redirect the call.
    tractor->kill_engine();
    scene.harvester->set_active(true);
    gm().EngineStart();
    EXPECT_TRUE(scene.harvester->get_component<engine::VehicleController>()->engine_running());
    EXPECT_FALSE(tractor->engine_running());
}

TEST_F(VehicleButtons, AdvertAndSkipButtonsWithoutTheirComponents) {
    Start();
    // Without a network the request ends before the ad controller is looked for, so not even its
    // absence is logged. This check has to come first, because the log keeps the later messages.
    device->set_network(false);
    gm().call("skipads");
    EXPECT_FALSE(logs.contains("no ad controller present"));
    device->set_network(true);
    gm().call("skipads");
    EXPECT_TRUE(logs.contains("GameManager: no ad controller present; rewarded advert 0 not shown"));
    gm().call("failskip");
    EXPECT_TRUE(logs.contains("GameManager: no ad controller present; interstitial advert 0 not shown"));
    gm().call("SkipTimeline");
    EXPECT_TRUE(logs.contains("GameManager: no TimeLinesManager instance; nothing to skip"));
}

}  // namespace
}  // namespace furrow::level_test
