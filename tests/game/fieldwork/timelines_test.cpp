// The cutscene director: which opening cutscene the level switched on, its end step after the
// cutscene's length or at once from the skip button, the zone cutscenes' skips and the
// placement operations.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "tests/game/fieldwork/farm_scene.h"

namespace furrow::testing {
namespace {

// A farm with every actor the director touches. The preferences are written before start(), so the
// director finds them when it looks for its opening cutscene; std::nullopt builds a level without
// one.
struct DirectorFarm : Farm {
    explicit DirectorFarm(std::optional<Opening> opening, int selected_level = 0) {
        store.set_int(prefs_keys::SelectedCareerLevel, selected_level);
        // 99 belongs to no cutscene, so any other value seen after start() was written by the
        // director.
        store.set_int(prefs_keys::SkipTimeline, 99);
        add_audio();
        add_tractor();
        add_farmer();
        add_harvester();
        add_director(opening);
        start();
    }
    TimeLinesManager& d() { return *director; }
    Object& model() { return *d().TPController->child(0); }
    Object& farmerPoint(std::size_t i) { return *d().CharacterActivationObjects[i]; }
    Object& tractorPoint(std::size_t i) { return *d().TractorActivationObjects[i]; }
    // A running total of plays, which lets tests tell an end step that ran twice from one that ran
    // once.
    int ambientPlays() { return audio->gymGuysSound->plays(); }
    // Goes through the manager as the button does, so the step is chosen by the stored
    // SkipTimeline value and not by the test.
    void skip() { manager.SkipTimeline(); }
};

void expect_at(const Object& o, const Object& point) {
    EXPECT_EQ(o.position(), point.position()) << o.name() << " at " << point.name();
    EXPECT_FLOAT_EQ(o.yaw(), point.yaw()) << o.name() << " facing as " << point.name();
}

// Describes one opening cutscene: what starts it, which step number it stores, which delayed calls
// it schedules and what its end must leave behind.
struct OpeningCase {
    Opening opening;
    // A pointer to member, because the table is built before any farm exists; each test applies it
    // to its own director.
    engine::Ref<Object> TimeLinesManager::*cutscene;
    int step;
    // Names and delays in seconds of the scheduled calls, in order of time. The last one ends the
    // cutscene, and the tests rely on that through back().
    std::vector<std::pair<const char*, double>> endSteps;
    bool skipButtonShown;
    std::function<void(DirectorFarm&)> prepare;  // state the end step must change
    std::function<void(DirectorFarm&)> ended;    // what the end step did
};

// Steps 3, 5 and 8 are absent because they belong to cutscenes started by zones, which have their
// own test below.
std::vector<OpeningCase> opening_cases() {
    return {
        {Opening::fireWorks,
         &TimeLinesManager::fireWorksTM,
         0,
         {{"Firework", 36}},
         true,
         nullptr,
         [](DirectorFarm& f) { EXPECT_TRUE(f.d().TractorPickL1->active_self()); }},
        {Opening::PlayerResting,
         &TimeLinesManager::PlayerRestingTM,
         1,
         {{"Skyboxchange", 11.7}, {"playerResting", 32.7}},
         true,
         nullptr,
         [](DirectorFarm& f) {
             // Also holds when the skip comes after one second, long before Skyboxchange is due at
             // 11.7, so the end step itself must set the second sky.
             EXPECT_EQ(f.render.skybox, f.d().skyboxes[1]);
             expect_at(f.model(), f.farmerPoint(0));
             expect_at(*f.tractor, f.tractorPoint(0));
             EXPECT_TRUE(f.tractor->get_component<engine::Body>()->kinematic);
         }},
        {Opening::PlantsSad,
         &TimeLinesManager::PlantsSadTM,
         2,
         {{"PlantSad", 15}},
         false,
         [](DirectorFarm& f) { f.manager.IsTaskRunning = true; },
         [](DirectorFarm& f) {
             EXPECT_TRUE(f.d().TubewellTrig->active_self());
             EXPECT_TRUE(f.d().TubewellDirection->active_self());
             EXPECT_FALSE(f.d().RccDashBoard->active_self());
             expect_at(f.model(), f.farmerPoint(1));
             // prepare set this flag to true, so false here shows that the end step cleared it.
             EXPECT_FALSE(f.manager.IsTaskRunning);
         }},
        {Opening::CropReady,
         &TimeLinesManager::CropReadyTM,
         4,
         {{"CropReady", 15.8}},
         true,
         nullptr,
         [](DirectorFarm& f) {
             expect_at(f.model(), f.farmerPoint(0));
             expect_at(*f.tractor, f.tractorPoint(0));
         }},
        {Opening::Harvesting,
         &TimeLinesManager::HarvestingTM,
         6,
         {{"CropReadyForharvesting", 8.5}},
         true,
         [](DirectorFarm& f) { f.rccCanvas.set_active(false); },
         [](DirectorFarm& f) {
             EXPECT_TRUE(f.harvester->active_self());
             EXPECT_TRUE(f.rccCamera.active_self());
             EXPECT_TRUE(f.d().RccStartButton->active_self());
             EXPECT_TRUE(f.rccCanvas.active_self());
             EXPECT_FALSE(f.tractor->active_self());
             // The harvester replaces the tractor as the current vehicle, so later manager calls
             // such as EngineStart() act on it.
             EXPECT_EQ(f.manager.currentTractor.get(), f.harvester);
             EXPECT_FALSE(f.d().TPController->active_self()) << "the player drives the harvester";
         }},
        {Opening::CollectWheat,
         &TimeLinesManager::CollectWheatTM,
         7,
         {{"CollectWheat", 7}},
         true,
         nullptr,
         [](DirectorFarm& f) { EXPECT_TRUE(f.d().Trolly->active_self()); }},
    };
}

TEST(TimeLinesManager, OpeningCutsceneIsDetectedAndScheduled) {
    for (const OpeningCase& c : opening_cases()) {
        SCOPED_TRACE(c.step);
        DirectorFarm f(c.opening);
        EXPECT_EQ(TimeLinesManager::instance.get(), f.director);
        EXPECT_EQ(f.skipStep(), c.step);
        EXPECT_EQ(f.skipButton.active_self(), c.skipButtonShown);
        EXPECT_FALSE(f.rccCamera.active_self());
        EXPECT_FALSE(f.d().RccStartButton->active_self());
        EXPECT_FALSE(f.d().RccController->active_self());
        // PlantsSad is the one opening that hides the dashboard, and it stays hidden after its end
        // step as well.
        EXPECT_EQ(f.d().RccDashBoard->active_self(), c.opening != Opening::PlantsSad);
        for (const auto& [name, delay] : c.endSteps)
            EXPECT_TRUE(f.director->is_invoking(name)) << name;
    }
}

// Each end step, reached by waiting out the cutscene or by the skip button a second in.
TEST(TimeLinesManager, EndStepAfterTheCutsceneOrAtTheSkip) {
    // Runs every opening both ways with the same expectations, so waiting and skipping must leave
    // the farm in the same state.
    for (const bool skipped : {false, true}) {
        for (const OpeningCase& c : opening_cases()) {
            SCOPED_TRACE(std::string(skipped ? "skipped " : "waited ") + std::to_string(c.step));
            DirectorFarm f(c.opening);
            Object& cutscene = *(f.d().*c.cutscene);
            // Runs after start() and before the end step, so the director's own setup cannot
            // overwrite the prepared state.
            if (c.prepare) c.prepare(f);
            const double last = c.endSteps.back().second;
            if (skipped) {
                // One second is shorter than every delay in the table, the shortest being 7, so no
                // scheduled call has run yet.
                f.advance(1);
                f.skip();
                // All pending calls must be cancelled, not just the last: a surviving Skyboxchange
                // would still fire later.
                for (const auto& [name, delay] : c.endSteps)
                    EXPECT_FALSE(f.director->is_invoking(name)) << name;
            } else {
                // Stops 0.1 before the end and then steps 0.1 past it. For PlantsSad that means
                // checks at 14.9 and 15.1 around a delay of 15.
                f.advance(last - 0.1);
                EXPECT_TRUE(cutscene.active_self());
                EXPECT_EQ(f.ambientPlays(), 0);
                f.advance(0.2);
            }
            EXPECT_FALSE(cutscene.active_self());
            EXPECT_EQ(f.ambientPlays(), 1);
            EXPECT_TRUE(f.audio->gymGuysSound->object().parent()->active_self());
            EXPECT_FALSE(f.skipButton.active_self());
            // After Harvesting the farmer's controller stays off, which that case checks in its
            // own ended function.
            if (c.opening != Opening::Harvesting) {
                EXPECT_TRUE(f.d().TPController->active_self());
            }
            c.ended(f);

            // Goes beyond the original due time in both runs, so a call that was left scheduled
            // would raise the play count to 2.
            f.advance(last + 1);
            EXPECT_EQ(f.ambientPlays(), 1) << "a skipped end step does not run again";
        }
    }
}

TEST(TimeLinesManager, EndStepWithoutAnAudioManagerStillHandsTheFarmBack) {
    // Uses the plain Farm without add_audio(), so the end step finds no ambient sound to play.
    Farm f;
    f.add_tractor();
    f.add_farmer();
    f.add_director(Opening::CropReady);
    f.start();
    ASSERT_TRUE(f.skipButton.active_self());
    f.advance(15.9);
    EXPECT_TRUE(f.logs.contains("TimeLinesManager: no AudioManager.gymGuysSound; the ambient sound stays off"));
    // The missing sound must only be logged. The remaining work of the end step, from hiding the
    // cutscene to placing the tractor, still has to happen.
    EXPECT_FALSE(f.director->CropReadyTM->active_self());
    EXPECT_FALSE(f.skipButton.active_self());
    expect_at(*f.tractor, *f.director->TractorActivationObjects[0]);
}

TEST(TimeLinesManager, SkyOfTheSecondLevelChangesWithTheRestingCutscene) {
    {
        DirectorFarm f(Opening::PlayerResting, 1);
        EXPECT_EQ(f.render.skybox, f.d().skyboxes[0]);
        f.advance(11.6);
        EXPECT_EQ(f.render.skybox, f.d().skyboxes[0]);
        // Moves from 11.6 to 11.8, across the sky change at 11.7 and far from the cutscene's end
        // at 32.7.
        f.advance(0.2);
        EXPECT_EQ(f.render.skybox, f.d().skyboxes[1]);
        EXPECT_TRUE(f.d().PlayerRestingTM->active_self()) << "the cutscene plays on after the sky change";
    }
    {
        DirectorFarm f(Opening::fireWorks, 0);
        EXPECT_EQ(f.render.skybox, nullptr) << "only career level index 1 starts with the first sky";
    }
}

TEST(TimeLinesManager, LevelWithoutOpeningCutscene) {
    DirectorFarm f(std::nullopt);
    // Replaces the 99 written by the constructor with a valid step, as if an earlier level had
    // left it there.
    f.store.set_int(prefs_keys::SkipTimeline, 4);
    f.frames(1);
    EXPECT_EQ(f.skipStep(), 4) << "a value from an earlier level stays";
    EXPECT_FALSE(f.skipButton.active_self());
    // With an opening cutscene the camera and the controller are off at this point; without one
    // the player has them at once.
    EXPECT_TRUE(f.rccCamera.active_self());
    EXPECT_TRUE(f.d().RccController->active_self());
    for (const char* name : {"Firework", "Skyboxchange", "playerResting", "PlantSad", "CropReady",
                             "CropReadyForharvesting", "CollectWheat"})
        EXPECT_FALSE(f.director->is_invoking(name)) << name;
    // Longer than the longest opening, 36 seconds, so an end step scheduled by mistake would have
    // played the ambient sound by now.
    f.advance(40);
    EXPECT_EQ(f.ambientPlays(), 0);
    EXPECT_TRUE(f.d().TPController->active_self());
}

TEST(TimeLinesManager, SkipWithAnUnknownStepDoesNothing) {
    // Valid steps run from 0 to 8, so these values lie just below, just above and far above the
    // range.
    for (const int step : {-1, 9, 99}) {
        DirectorFarm f(Opening::fireWorks);
        // The director stored 0 for the fireworks at start. Without this overwrite the skip would
        // end that cutscene.
        f.store.set_int(prefs_keys::SkipTimeline, step);
        f.skip();
        EXPECT_TRUE(f.d().fireWorksTM->active_self()) << step;
        EXPECT_TRUE(f.director->is_invoking("Firework"));
        EXPECT_EQ(f.coins(), 0);
        EXPECT_EQ(f.ambientPlays(), 0);
    }
}

TEST(TimeLinesManager, SkipOfAStepWhoseCutsceneIsOverRunsItAgain) {
    DirectorFarm f(Opening::fireWorks);
    f.advance(36.1);
    EXPECT_EQ(f.ambientPlays(), 1);
    // Switched off again so that the second run has a visible effect. The stored step is still 0,
    // which is why the skip repeats it.
    f.d().TractorPickL1->set_active(false);
    f.skip();
    EXPECT_EQ(f.ambientPlays(), 2);
    EXPECT_TRUE(f.d().TractorPickL1->active_self());
}

// Steps 3, 5 and 8 complete the level at once; the zone's own delayed completion still follows.
TEST(TimeLinesManager, SkippingAZoneCutsceneCompletesNowAndAgainWhenTheZoneIsDue) {
    // One row per zone cutscene. zoneDelay counts from the contact, not from the skip, and
    // zoneCoins leaves out the later payment by the completed panel.
    struct Case {
        const char* tag;
        bool byFarmer;
        engine::Ref<Object> TimeLinesManager::*cutscene;
        int step;
        double zoneDelay;  // from the contact to the zone's completion
        int zoneCoins;     // what that completion pays at once
    };
    const Case cases[] = {
        {"Tubewell", true, &TimeLinesManager::TubewelStartedTM, 3, 19.5, 2000},
        {"BuyHarvester", false, &TimeLinesManager::BuyHarvesterTM, 5, 25.1, 1000},
        {"Wheatcollection", false, &TimeLinesManager::CollectingWheatTM, 8, 10.1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        DirectorFarm f(std::nullopt);
        Object& zone = f.make("Zone", nullptr, true, c.tag);
        Object& cutscene = *(f.d().*c.cutscene);
        // The tubewell is triggered by the farmer on foot, the other two zones by the tractor.
        f.enter(c.byFarmer ? f.farmer->object() : *f.tractor, zone);
        f.advance(1);
        EXPECT_EQ(f.skipStep(), c.step);
        EXPECT_TRUE(cutscene.active_self());
        // Switched off by hand so that the later check proves the skip turns it back on.
        f.rccCamera.set_active(false);

        f.skip();
        EXPECT_FALSE(cutscene.active_self());
        if (c.step == 3) {
            EXPECT_FALSE(f.d().TPController->active_self());
        }
        EXPECT_TRUE(f.rccCamera.active_self());
        EXPECT_TRUE(f.completedPanel.active_self());
        EXPECT_EQ(f.coins(), 2000) << "the completed stats and the completion both pay at once";
        f.advance(2.5);
        EXPECT_EQ(f.coins(), 3000) << "and the completed panel's delay pays again";

        // 3.5 seconds have passed since the contact, 1 before the skip and 2.5 after. For the
        // tubewell 19.5 - 3.5 - 0.1 = 15.9 leads to 19.4, just before the zone is due.
        f.advance(c.zoneDelay - 3.5 - 0.1);
        EXPECT_EQ(f.coins(), 3000);
        f.advance(0.2);
        EXPECT_EQ(f.coins(), 3000 + c.zoneCoins) << "the zone's delayed completion is not cancelled";
        f.advance(2.5);
        // The zone's completion brings its own panel payment of 1000 after the delay: the tubewell
        // ends at 3000 + 2000 + 1000 = 6000, the other two at 5000.
        EXPECT_EQ(f.coins(), 4000 + c.zoneCoins);
    }
}

TEST(TimeLinesManager, PlacementOperations) {
    DirectorFarm f(std::nullopt);
    auto& body = *f.tractor->get_component<engine::Body>();

    f.d().TractorActivation(f.tractorPoint(2));
    expect_at(*f.tractor, f.tractorPoint(2));
    EXPECT_TRUE(body.kinematic);
    EXPECT_TRUE(f.logs.contains("Tractor Activation"));

    // Released so that the next placement has to freeze the body itself and cannot pass on the
    // state left by the first.
    body.kinematic = false;
    f.d().HarvesterTractorActivation();
    // HarvesterTractorActivation() takes no point: it uses entry 1 of TractorActivationObjects, so
    // the order of that list matters.
    expect_at(*f.tractor, f.tractorPoint(1));
    EXPECT_TRUE(body.kinematic);

    // The farmer model is the first object under TPController that has an animator.
    Object& tp = *f.d().TPController;
    // Has no animator, so it must be passed over when the model is looked up.
    Object& camera = f.make("OrbitCamera", &tp);
    f.d().CharacterActivation(f.farmerPoint(1));
    expect_at(f.model(), f.farmerPoint(1));
    EXPECT_EQ(camera.position(), Vec3{});
    // Only the model moves. Moving the controller would carry the camera and every other child
    // along with it.
    EXPECT_EQ(tp.position(), Vec3{});
}

TEST(TimeLinesManager, PlacementPastTheEndOfAListIsLoggedNotFollowed) {
    DirectorFarm f(std::nullopt);
    // Leaves index 0 only, while HarvesterTractorActivation() asks for index 1.
    f.d().TractorActivationObjects.resize(1);
    const Vec3 before = f.tractor->position();
    f.d().HarvesterTractorActivation();
    EXPECT_EQ(f.tractor->position(), before);
    EXPECT_TRUE(
        f.logs.contains("TimeLinesManager: TractorActivationObjects[1] is outside the list of 1, placement skipped"));
}

TEST(TimeLinesManager, EngineStartActsOnTheHarvesterAfterTheHarvestingCutscene) {
    DirectorFarm f(Opening::Harvesting);
    // The skip makes the harvester active and current; the frame after it lets the harvester claim
    // its instance and hide its extras, which the last two checks need.
    f.skip();
    f.frames(1);
    f.manager.EngineStart();
    EXPECT_TRUE(f.harvester->get_component<engine::VehicleController>()->engine_running());
    // The tractor's engine must stay off, which shows that EngineStart() follows the current
    // vehicle and does not start both.
    EXPECT_FALSE(f.tractor->get_component<engine::VehicleController>()->engine_running());
    EXPECT_EQ(Harvester::instance.get(), f.harvesterMachine);
    EXPECT_FALSE(f.harvesterMachine->JuiceShop->active_self());
}

}  // namespace
}  // namespace furrow::testing
