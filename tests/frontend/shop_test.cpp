// The tractor shop in a small shop screen of four tractors (the first one free): browsing with
// wrap-around, buying, selecting, the rewarded unlock and the coin rewards through the ad layer
// (watched, or with no advert to show), a stored tractor outside the catalogue, and coin sums at
// the ends of a stored integer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "frontend/Shop_Manager.h"
#include "frontend_fixture.h"

namespace furrow::frontend_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs a Shop_Manager inside a hand-built scene, calls its button handlers directly and reads the
// results from stored progress, on-screen objects, the log and the ad layer. Stored values go in
// first, Open() loads the scene, the handlers run, and frames are stepped wherever the outcome
// arrives later. Progress, adverts and the log belong to the engine fixture, so they outlast a
// reload of the shop, while the scene's objects are replaced by it.
constexpr int kMax = std::numeric_limits<std::int32_t>::max();

class Shop : public FrontendFixture {
protected:
    // Only registers the builder; Build runs when Open() loads the scene. That gap lets a test
    // write stored progress the shop will find at start-up.
    Shop() {
        Scenes({{"Shop", [this](engine::Engine& e) { Build(e); }}});
    }
    Shop_Manager& shop() { return *manager; }
    // Opens the shop and lets UpdateUi run once.
    void Open() {
        // Start() loads the scene and runs its first frame; the extra step gives the buttons and
        // price a refresh before a test reads them.
        Start();
        Step();
    }
    // Positions of the objects switched on, in list order. ElementsAre(2) on the result therefore
    // checks two things: tractor 2 is shown and no other is.
    static std::vector<int> on(const std::vector<Ref<Object>>& list) {
        std::vector<int> out;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->active_self()) out.push_back(static_cast<int>(i));
        return out;
    }
    bool buy_shown() const { return buy->object().active_self(); }
    bool next_shown() const { return next->object().active_self(); }

    // Build assigns these handles anew on every load, so after a reload they point at the new
    // scene. A test that needs the old shop must copy its handle first.
    Ref<Shop_Manager> manager;
    std::vector<Ref<Object>> models, specs;
    Ref<engine::Button> buy, next;
    Ref<engine::Text> price, coins, main_coins;
    Ref<Object> short_panel;
    Ref<engine::ParticleEffect> particles;

private:
    void Build(engine::Engine& e) {
        // Build runs again whenever the scene is reloaded; without clearing, the lists would grow
        // to eight entries and hold objects of the previous scene.
        models.clear();
        specs.clear();
        Shop_Manager& s = e.create_object("Shop_Manager").add_component<Shop_Manager>();
        const int prices[] = {0, 3000, 6000, 10000};
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i);
            // Every tractor starts locked, even the free one, so an unlocked flag seen later was
            // set by the shop. Position i matches models[i] and specs[i], and the tests look for
            // stored unlocks under keys spelled like these names.
            s.TractorShop.push_back({i, "Tractor" + n, false, prices[i]});
            models.emplace_back(e.create_object("Tractors" + n, nullptr, false));
            specs.emplace_back(e.create_object("TractorSpecs" + n, nullptr, false));
        }
        s.Tractors = models;
        s.TractorSpecs = specs;
        buy = s.BuyButton = e.create_object("BuyButton").add_component<engine::Button>();
        next = s.NextButton = e.create_object("NextButton").add_component<engine::Button>();
        price = s.PriceText = e.create_object("PriceText").add_component<engine::Text>();
        coins = s.CoinTxt = e.create_object("ShopCoinTxt").add_component<engine::Text>();
        main_coins = s.mainCoinTxt = e.create_object("CoinTxt").add_component<engine::Text>();
        short_panel = s.notEnoughCoinPanel = e.create_object("notEnoughCoinPanel", nullptr, false);
        Object& sparkle = e.create_object("TractorParticles");
        particles = s.TractorParticles = &sparkle.add_component<engine::ParticleEffect>();
        // Keeps the effect silent when its object appears, so that is_playing() turns true only
        // through a later call to play it.
        particles->play_on_enable = false;
        manager = s;
    }
};

TEST_F(Shop, StartUpShowsTheActiveTractorAndTheFreeOneCountsAsOwned) {
    store().set_int(prefs_keys::CoinStatus, 1234);
    Open();
    EXPECT_EQ(Shop_Manager::instance.get(), &shop());
    EXPECT_EQ(coins->text, "1234");
    EXPECT_EQ(main_coins->text, "1234");
    EXPECT_THAT(on(models), ElementsAre(0));
    EXPECT_THAT(on(specs), IsEmpty()) << "the details panels keep the scene's state";
    EXPECT_TRUE(shop().TractorShop[0].isUnlocked) << "price 0, no stored flag";
    EXPECT_FALSE(store().has_key("Tractor0"));
    EXPECT_FALSE(shop().TractorShop[1].isUnlocked);
    EXPECT_TRUE(next_shown());
    EXPECT_FALSE(buy_shown());
    EXPECT_EQ(price->text, "0");
}

TEST_F(Shop, BrowsingWrapsAroundAndWritesOnlyTheBrowsedTractor) {
    store().set_int(prefs_keys::ActiveTractor, 3);
    Open();
    EXPECT_THAT(on(models), ElementsAre(3));
    shop().RightButton();
    EXPECT_EQ(shop().ActiveTractorIndex, 0) << "right from the last shows the first";
    EXPECT_THAT(on(models), ElementsAre(0));
    EXPECT_THAT(on(specs), ElementsAre(0));
    EXPECT_EQ(pref(prefs_keys::SelectedTractor), 0);
    shop().LeftButton();
    EXPECT_EQ(shop().ActiveTractorIndex, 3) << "left from the first shows the last";
    EXPECT_THAT(on(models), ElementsAre(3));
    EXPECT_THAT(on(specs), ElementsAre(3));
    // The third move goes from 3 to 2, the first stop here that is neither end of the list, and
    // its price of 6000 is what the refresh below must show.
    shop().LeftButton();
    EXPECT_EQ(pref(prefs_keys::SelectedTractor), 2);
    EXPECT_EQ(pref(prefs_keys::ActiveTractor), 3) << "only SelectTractor changes the tractor driven";
    Step();
    EXPECT_EQ(price->text, "6000");
    EXPECT_TRUE(buy_shown());
    EXPECT_FALSE(next_shown());

    // Each step plays the particles 1.08 s after it.
    EXPECT_FALSE(particles->is_playing());
    // Frames(1.08) is 65, since 64.8 rounds up. One frame has already run since the moves, so 63
    // more make 64, or about 1.067 s, just short of the delay. The two after that reach 66, or 1.1
    // s, just past it.
    Step(Frames(1.08) - 2);
    EXPECT_FALSE(particles->is_playing());
    Step(2);
    EXPECT_TRUE(particles->is_playing());

    shop().SelectTractor();
    EXPECT_EQ(pref(prefs_keys::ActiveTractor), 2);
}

TEST_F(Shop, BuyingWithExactlyThePriceLeavesNothingAndSavesNothing) {
    store().set_int(prefs_keys::CoinStatus, 3000);
    // Saving first clears the unsaved state, so the dirty check after the purchase reflects
    // changes made since this point.
    ASSERT_TRUE(store().save());
    Open();
    shop().RightButton();
    Step();
    ASSERT_TRUE(buy_shown());
    shop().BuyTractor();
    EXPECT_EQ(pref(prefs_keys::CoinStatus), 0);
    EXPECT_EQ(pref("Tractor1"), 1);
    EXPECT_TRUE(shop().TractorShop[1].isUnlocked);
    EXPECT_EQ(coins->text, "0");
    EXPECT_EQ(main_coins->text, "3000") << "the second display waits for the next refresh";
    EXPECT_TRUE(store().dirty()) << "a purchase is no save point";
    EXPECT_EQ(pref(prefs_keys::ActiveTractor), 0) << "buying does not select";
    EXPECT_TRUE(buy_shown()) << "the buttons change on the next frame";
    Step();
    EXPECT_FALSE(buy_shown());
    EXPECT_TRUE(next_shown());
    shop().UpdateAllCoinUI();
    EXPECT_EQ(main_coins->text, "0");
}

TEST_F(Shop, TooFewCoinsShowsTheNoticeAndChangesNothingElse) {
    // One coin below the price of 3000, the closest failing case to the exact-price purchase.
    store().set_int(prefs_keys::CoinStatus, 2999);
    Open();
    shop().RightButton();
    shop().BuyTractor();
    EXPECT_TRUE(short_panel->active_self());
    EXPECT_EQ(pref(prefs_keys::CoinStatus), 2999);
    EXPECT_FALSE(store().has_key("Tractor1"));
    EXPECT_FALSE(shop().TractorShop[1].isUnlocked);
}

TEST_F(Shop, RewardedUnlockLandsOnTheTractorOnDisplayWhenItArrives) {
    Open();
    // The rewarded advert takes about five seconds to load and the interstitial about one, so both
    // are ready from here on. The last part of the test relies on that interstitial.
    ASSERT_TRUE(StepUntil([this] { return ads->rewarded_loaded(); }));
    shop().RightButton();
    shop().skipads();
    ASSERT_EQ(ads->on_screen(), "rewarded");
    // Opened by hand so that the check after the advert proves the reward closes it.
    short_panel->set_active(true);
    // The player browses on while the advert is in flight.
    shop().RightButton();
    // The display moved from tractor 1 to 2 after the request, so the reward must unlock 2.
    // WatchAd also steps two frames after closing, which lets the buttons refresh before they are
    // checked.
    WatchAd();
    EXPECT_TRUE(shop().TractorShop[2].isUnlocked);
    EXPECT_EQ(pref("Tractor2"), 1);
    EXPECT_FALSE(store().dirty()) << "the unlock is saved";
    EXPECT_FALSE(short_panel->active_self());
    EXPECT_FALSE(buy_shown());
    EXPECT_TRUE(next_shown());
    EXPECT_TRUE(logs.contains("Tractor Unlocked By Reward Ad"));
    EXPECT_EQ(ads->on_screen(), "");

    // The next rewarded advert is still loading: the tractor is granted anyway, and the
    // interstitial loaded at start-up is shown instead.
    ASSERT_FALSE(ads->rewarded_loaded());
    shop().RightButton();
    shop().skipads();
    EXPECT_TRUE(shop().TractorShop[3].isUnlocked);
    EXPECT_EQ(pref("Tractor3"), 1);
    // Still one line from the first unlock: the grant without a rewarded advert does not log it.
    EXPECT_EQ(logs.count("Tractor Unlocked By Reward Ad"), 1u);
    EXPECT_EQ(ads->on_screen(), "interstitial");
}

TEST_F(Shop, BothCoinRewardsPayAThousandAndSave) {
    store().set_int(prefs_keys::CoinStatus, 5);
    Open();
    ASSERT_TRUE(StepUntil([this] { return ads->rewarded_loaded(); }));
    shop().WatchVideoForCoins();
    WatchAd();
    EXPECT_EQ(pref(prefs_keys::CoinStatus), 1005);
    EXPECT_FALSE(store().dirty());
    EXPECT_EQ(coins->text, "1005");
    EXPECT_EQ(main_coins->text, "1005");
    EXPECT_TRUE(logs.contains("User Got 1000 Coins From Reward Ad"));
    // No rewarded advert to show yet: the coins all the same, and an interstitial instead.
    shop().WatchVideoForCoinsmain();
    // Read with no frame stepped in between, so the payment happens inside the call and does not
    // wait for the interstitial to be closed.
    EXPECT_EQ(pref(prefs_keys::CoinStatus), 2005);
    EXPECT_FALSE(store().dirty());
    EXPECT_EQ(logs.count("User Got 1000 Coins From Reward Ad"), 1u);
    EXPECT_EQ(ads->on_screen(), "interstitial");
}

TEST_F(Shop, WithoutANetworkTheAdvertButtonsDoNothing) {
    Open();
    // With an advert ready, the missing network is the only thing left that can stop the buttons.
    ASSERT_TRUE(StepUntil([this] { return ads->rewarded_loaded(); })) << "loaded before the network went";
    device->set_network(false);
    shop().skipads();
    shop().WatchVideoForCoins();
    shop().WatchVideoForCoinsmain();
    EXPECT_EQ(ads->on_screen(), "");
    EXPECT_FALSE(logs.contains("Showing Rewarded Ad"));
    // The key must be absent, which is stricter than a balance of 0: a reward would have created
    // it.
    EXPECT_FALSE(store().has_key(prefs_keys::CoinStatus));
}

// The player leaves the shop while its advert plays: what the advert earned is stored and saved
// all the same, the unlock for the tractor on display when it was asked for, and the shop of the
// next visit shows it. Nothing reaches the closed shop.
TEST_F(Shop, RewardsOfAClosedShopLandInTheSavedProgress) {
    // One way of asking for a reward, with the stored key and value it must leave behind and the
    // log line that confirms it.
    struct Case {
        const char* name;
        void (Shop_Manager::*ask)();
        std::string_view key;
        int value;
        const char* line;
    };
    const Case cases[] = {
        {"coins", &Shop_Manager::WatchVideoForCoins, prefs_keys::CoinStatus, 1005,
         "User Got 1000 Coins From Reward Ad"},
        {"coins, second button", &Shop_Manager::WatchVideoForCoinsmain, prefs_keys::CoinStatus, 1005,
         "User Got 1000 Coins From Reward Ad"},
        {"unlock", &Shop_Manager::skipads, "Tractor1", 1, "Tractor Unlocked By Reward Ad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine and its ad layer carry over between cases, so progress and log are reset.
        // With no stored tractor the shop opens on 0, and the single RightButton below puts
        // Tractor1 on display, the key the unlock case expects.
        store().clear();
        store().set_int(prefs_keys::CoinStatus, 5);
        logs.clear();
        Open();
        ASSERT_TRUE(StepUntil([this] { return ads->rewarded_loaded(); }));
        shop().RightButton();
        (shop().*c.ask)();
        ASSERT_EQ(ads->on_screen(), "rewarded");
        // Copied before the reload because Build overwrites manager with the new shop; only this
        // copy can show that the old one was destroyed.
        const Ref<Shop_Manager> asking = manager;
        // Loading the same scene again stands for leaving and returning. The advert stays on
        // screen across it, so its reward arrives when a different shop is open.
        engine.load_scene(0);
        Step();
        ASSERT_FALSE(asking) << "the shop that asked is gone";
        WatchAd();
        EXPECT_EQ(pref(c.key), c.value);
        EXPECT_FALSE(store().dirty()) << "and saved";
        EXPECT_TRUE(logs.contains(c.line));
        EXPECT_TRUE(logs.contains("its target is gone; kept"));
        EXPECT_FALSE(logs.contains("dropped, its target is gone"));
        // The shop of the next visit shows the saved progress.
        Step();
        EXPECT_EQ(coins->text, std::to_string(pref(prefs_keys::CoinStatus)));
        // Covers both kinds of reward: in the coin cases both sides are false, in the unlock case
        // both are true.
        EXPECT_EQ(shop().TractorShop[1].isUnlocked, pref("Tractor1") == 1);
        EXPECT_EQ(ads->on_screen(), "");
    }
}

TEST_F(Shop, StoredTractorOutsideTheCatalogueShowsTheNearestAndIsKept) {
    struct Case {
        int stored;
        int shown;
    };
    // Far past the end, one past the last index 3, and below zero.
    for (const Case c : {Case{9, 3}, Case{4, 3}, Case{-2, 0}}) {
        SCOPED_TRACE(c.stored);
        store().set_int(prefs_keys::ActiveTractor, c.stored);
        Open();
        EXPECT_THAT(on(models), ElementsAre(c.shown));
        EXPECT_EQ(shop().ActiveTractorIndex, c.shown);
        EXPECT_EQ(pref(prefs_keys::ActiveTractor), c.stored);
        // A step right and back left must return to the same tractor, 3 to 0 to 3 or 0 to 1 to 0,
        // which shows that browsing counts from the corrected index and not from the stored one.
        shop().RightButton();
        shop().LeftButton();
        EXPECT_THAT(on(models), ElementsAre(c.shown));
        shop().SelectTractor();
        EXPECT_EQ(pref(prefs_keys::ActiveTractor), c.shown) << "choosing stores a tractor the lists hold";
    }
}

TEST_F(Shop, CoinSumsHoldAtTheEndsOfAStoredInteger) {
    // Only 10 coins of room are left, so adding 1000 would pass the limit by 990; the balance must
    // stop at the maximum instead of wrapping to a negative number.
    store().set_int(prefs_keys::CoinStatus, kMax - 10);
    Open();
    shop().AddCoins(1000);
    EXPECT_EQ(pref(prefs_keys::CoinStatus), kMax);
    ASSERT_TRUE(StepUntil([this] { return ads->rewarded_loaded(); }));
    shop().WatchVideoForCoins();
    WatchAd();
    EXPECT_EQ(pref(prefs_keys::CoinStatus), kMax) << "a reward on a full purse";

    // A price below 0 from an edited catalogue would add coins: the sum holds.
    shop().TractorShop[1].Price = -50;
    shop().RightButton();
    // Paying -50 from a full purse would come to 50 above the maximum, so the subtraction needs
    // the same limit as the addition.
    shop().BuyTractor();
    EXPECT_EQ(pref(prefs_keys::CoinStatus), kMax);
}

}  // namespace
}  // namespace furrow::frontend_test
