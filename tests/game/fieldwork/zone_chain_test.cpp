// The trigger zones on the tractor's way: the roadside cutscenes, the harvester purchase and the
// wheat hand-over, each with its delays.

#include <gtest/gtest.h>

#include "tests/game/fieldwork/farm_scene.h"

namespace furrow::testing {
namespace {

// The parts are added before start(), and the engine is switched on last. A later false from
// engineRunning() therefore shows that a zone's chain stopped the engine, not that it had never
// run.
struct ZoneFarm : Farm {
    ZoneFarm() {
        add_audio();
        add_tractor();
        add_farmer();
        add_director(std::nullopt);
        start();
        tractor->get_component<engine::VehicleController>()->start_engine();
    }
    engine::Body& tractorBody() { return *tractor->get_component<engine::Body>(); }
    bool engineRunning() { return tractor->get_component<engine::VehicleController>()->engine_running(); }
};

TEST(TriggerManager, RoadsideCutsceneShowsForItsLength) {
    struct Case {
        const char* tag;
        // A pointer to member, because the rows are built before there is a director. It is
        // applied to the director of the row's own farm below.
        engine::Ref<Object> TimeLinesManager::*cutscene;
        double length;
    };
    const Case cases[] = {{"SabziWala", &TimeLinesManager::SabziRehriTM, 40},
                          {"Juice Point", &TimeLinesManager::JuicePointTM, 43}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ZoneFarm f;
        Object& cutscene = *(f.director->*c.cutscene);
        // Both rows use the same object name, so the tag alone tells the zones apart.
        Object& zone = f.make("Roadside", nullptr, true, c.tag);
        f.enter(*f.tractor, zone);
        EXPECT_TRUE(cutscene.active_self());
        // Checks 0.1 s on either side of the length (39.9 s and 40.1 s for the first row), so the
        // result does not hang on which frame lands exactly on the limit.
        f.advance(c.length - 0.1);
        EXPECT_TRUE(cutscene.active_self());
        f.advance(0.2);
        EXPECT_FALSE(cutscene.active_self());
    }
}

TEST(TriggerManager, SecondRoadsideVisitEndsWithTheFirstTimer) {
    ZoneFarm f;
    Object& cutscene = *f.director->SabziRehriTM;
    Object& cart = f.make("SabziRehri", nullptr, true, "SabziWala");
    f.enter(*f.tractor, cart);
    f.advance(20);
    f.leave(*f.tractor, cart);
    // This entry at 20 s starts a second 40 s timer, due at 60 s. The first one is not cancelled
    // and stays due at 40 s.
    f.enter(*f.tractor, cart);
    f.advance(20.1);
    EXPECT_FALSE(cutscene.active_self()) << "the first routine ends it 40 s after the first visit";
    // Switched on by hand so that the second timer has something to end. The clock stands at 40.1
    // s, and 20 s more takes it past 60 s.
    cutscene.set_active(true);
    f.advance(20);
    EXPECT_FALSE(cutscene.active_self()) << "the second routine still runs and ends it again";
}

TEST(TriggerManager, BuyingTheHarvesterEndsTheLevelAfterThePurchaseCutscene) {
    ZoneFarm f;
    Object& dealer = f.make("BuyHarvesterZone", nullptr, true, "BuyHarvester");
    Object& tractorPoint = *f.director->TractorActivationObjects[1];
    f.enter(*f.tractor, dealer);

    // These effects come with the entry itself, before time moves. The rest of the chain starts
    // 0.1 s later.
    EXPECT_TRUE(f.logs.contains("Harvest Buy"));
    EXPECT_EQ(f.skipStep(), 5);
    EXPECT_FALSE(f.farmer->L4Directon->active_self());
    EXPECT_FALSE(dealer.active_self());
    EXPECT_FALSE(f.director->BuyHarvesterTM->active_self()) << "the purchase waits 0.1 s";

    f.advance(0.1);
    EXPECT_TRUE(f.audio->LoopAudioSource->is_paused());
    EXPECT_TRUE(f.director->BuyHarvesterTM->active_self());
    EXPECT_EQ(f.tractor->position(), tractorPoint.position());
    EXPECT_FLOAT_EQ(f.tractor->yaw(), tractorPoint.yaw());
    EXPECT_TRUE(f.logs.contains("Tractor Activation"));
    EXPECT_FALSE(f.tractorBody().kinematic) << "released again after the placement";
    EXPECT_FLOAT_EQ(f.tractorBody().linear_damping, 200);
    EXPECT_FALSE(f.seat->characterSitTm->active_self());
    EXPECT_FALSE(f.engineRunning());
    EXPECT_FALSE(f.rccCamera.active_self());
    EXPECT_FALSE(f.rccCanvas.active_self());
    EXPECT_EQ(f.coins(), 0);

    // 0.1 + 24.9 makes 25.0 s since entry, just short of the payout. The next 0.1 s reaches 25.1
    // s, which is the 0.1 s wait plus the 25 s cutscene.
    f.advance(24.9);
    EXPECT_EQ(f.coins(), 0);
    f.advance(0.1);
    EXPECT_EQ(f.coins(), 1000) << "the level completes 25.1 s after entering";
    EXPECT_TRUE(f.tractorBody().kinematic) << "completion freezes the tractor";
    // The completed panel follows 2.5 s after completion and brings a second 1000 coins.
    f.advance(2.5);
    EXPECT_TRUE(f.completedPanel.active_self());
    EXPECT_EQ(f.coins(), 2000);
}

TEST(TriggerManager, CollectingWheatHandsOverToTheTrolley) {
    ZoneFarm f;
    Object& collection = f.make("WheatCollectionZone", nullptr, true, "Wheatcollection");
    Object& tractorPoint = *f.director->TractorActivationObjects[2];
    // The trolley's place is the first child of the tractor's point, so that scene point must keep
    // a child at index 0.
    Object& trolleyPoint = *tractorPoint.child(0);
    Object& trolley = *f.director->Trolly;
    f.enter(*f.tractor, collection);

    EXPECT_TRUE(f.logs.contains("Wheat Collection"));
    EXPECT_EQ(f.skipStep(), 8);
    EXPECT_FALSE(f.farmer->L6Directon->active_self());
    EXPECT_FALSE(collection.active_self());
    EXPECT_FALSE(f.director->CollectingWheatTM->active_self());

    f.advance(0.1);
    EXPECT_TRUE(f.director->CollectingWheatTM->active_self());
    EXPECT_TRUE(f.skipButton.active_self()) << "the hand-over can be skipped";
    EXPECT_FALSE(f.rccCamera.active_self());
    EXPECT_FALSE(f.director->RccStartButton->active_self());
    EXPECT_FALSE(f.director->RccController->active_self());
    EXPECT_EQ(f.tractor->position(), tractorPoint.position());
    // Unlike after the harvester purchase, the tractor stays frozen once it has been placed, and
    // the trolley is frozen with it.
    EXPECT_TRUE(f.tractorBody().kinematic);
    EXPECT_FALSE(f.engineRunning());
    EXPECT_TRUE(trolley.get_component<engine::Body>()->kinematic);
    EXPECT_EQ(trolley.position(), trolleyPoint.position());
    EXPECT_FLOAT_EQ(trolley.yaw(), trolleyPoint.yaw());

    // 0.1 + 9.9 makes 10.0 s, still unpaid. The last 0.1 s reaches the 0.1 s wait plus 10 s of
    // cutscene.
    f.advance(9.9);
    EXPECT_EQ(f.coins(), 0);
    f.advance(0.1);
    EXPECT_EQ(f.coins(), 1000) << "the level completes 10.1 s after entering";
}

TEST(TriggerManager, ZoneMetByTwoVolumesInOneStepStartsOneChain) {
    for (const char* tag : {"BuyHarvester", "Wheatcollection"}) {
        SCOPED_TRACE(tag);
        ZoneFarm f;
        Object& zone = f.make("Zone", nullptr, true, tag);
        f.enter(*f.tractor, zone);
        // No time passes between the two entries, as when two colliders of one vehicle touch the
        // zone in the same step. Two chains would pay 4000 coins instead of 2000.
        f.enter(*f.tractor, zone);
        // Long enough for the slower chain and its panel: 25.1 + 2.5 = 27.6 s.
        f.advance(30);
        EXPECT_EQ(f.coins(), 2000) << "one completion and its panel";
        EXPECT_EQ(f.logs.count(std::string(tag) == "BuyHarvester" ? "Harvest Buy" : "Wheat Collection"), 1u);
    }
}

TEST(TriggerManager, PurchaseWithoutAnAudioManagerStillEndsTheLevel) {
    // A plain Farm, since ZoneFarm would add the audio manager that this test has to do without.
    Farm f;
    f.add_tractor();
    f.add_farmer();
    f.add_director(std::nullopt);
    f.start();
    Object& dealer = f.make("BuyHarvesterZone", nullptr, true, "BuyHarvester");
    f.enter(*f.tractor, dealer);
    f.advance(0.1);
    EXPECT_TRUE(f.logs.contains("TriggerManager: no AudioManager; the looping source keeps playing"));
    EXPECT_TRUE(f.director->BuyHarvesterTM->active_self());
    EXPECT_FALSE(f.rccCanvas.active_self());
    f.advance(25);
    EXPECT_EQ(f.coins(), 1000);
}

TEST(TriggerManager, PausingHoldsThePurchase) {
    ZoneFarm f;
    Object& dealer = f.make("BuyHarvesterZone", nullptr, true, "BuyHarvester");
    f.enter(*f.tractor, dealer);
    f.engine.set_time_scale(0);
    // At normal speed 60 s would cover the whole chain, so a purchase cutscene that is still off
    // shows that the 0.1 s wait runs on game time.
    f.advance(60);
    EXPECT_FALSE(f.director->BuyHarvesterTM->active_self());
    f.engine.set_time_scale(1);
    // Just past the 25.1 s completion but before the panel at 27.6 s, hence one payout of 1000.
    f.advance(25.2);
    EXPECT_EQ(f.coins(), 1000);
}

}  // namespace
}  // namespace furrow::testing
