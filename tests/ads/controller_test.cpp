// The ad controller over the real AdMob manager and the sandbox network: start-up, the removal
// guards, the rewarded routing, the priority walks, banners around full-screen adverts, the
// reachability check, and what becomes of a caller's callbacks once the caller is gone.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/ads/ads_rig.h"

namespace furrow::ads_test {
namespace {

using Kind = AdsRig::Kind;

// Follows the two stored keys into the controller's flags and from there into the manager's
// copies. The row with 2 shows the rule: a flag is set by exactly 1, not by just any value other
// than zero.
TEST(AdsControllerStartUp, RemovalFlagsAreTrueOnlyForAStoredOne) {
    struct Row {
        std::optional<int> removed, removed_all;  // stored before the start; nullopt: absent
        bool flag, flag_all;
    };
    // In order: nothing stored, rewarded adverts kept, a value other than 1 beside a real 1, and
    // both removed. The third row also shows that the two flags are read independently, since the
    // second is true while the first is false.
    const Row rows[] = {
        {std::nullopt, std::nullopt, false, false},
        {1, 0, true, false},
        {2, 1, false, true},
        {1, 1, true, true},
    };
    for (const Row& row : rows) {
        // In the trace an absent key is printed as -1.
        SCOPED_TRACE(testing::Message() << row.removed.value_or(-1) << " " << row.removed_all.value_or(-1));
        // An online start returns after the first frame, which is all this needs. TestMode is
        // turned off before the components come alive, so that the manager's _TestMode further
        // down can only be false by having been copied.
        AdsRig rig({.start_offline = false, .configure = [](AdsController& c, AdmobManager&) { c.TestMode = false; }});
        // Must come before start(), where the keys are read. An absent value is not written at
        // all, so that the controller has a missing key to deal with.
        if (row.removed) rig.store().set_int("AdsRemoved", *row.removed);
        if (row.removed_all) rig.store().set_int("AdsRemovedAll", *row.removed_all);
        rig.start();
        EXPECT_EQ(rig.controller()._adsRemoved, row.flag);
        EXPECT_EQ(rig.controller()._adsRemovedAll, row.flag_all);
        EXPECT_EQ(rig.manager()._adsRemoved, row.flag);
        EXPECT_EQ(rig.manager()._adsRemovedAll, row.flag_all);
        EXPECT_FALSE(rig.manager()._TestMode);
        // An absent key is created as 0; a stored one is left as it was.
        EXPECT_EQ(rig.store().get_int("AdsRemoved", -1), row.removed.value_or(0));
        // The default of -1 tells a key that is missing from one that holds 0. For the first row
        // the read must give 0, so the key was created; for the third row AdsRemoved must still
        // read 2.
        EXPECT_EQ(rig.store().get_int("AdsRemovedAll", -1), row.removed_all.value_or(0));
    }
}

// A second controller is brought to life beside the first. It has to give way, together with the
// object it sits on, and leave Instance where it was.
TEST(AdsControllerStartUp, OneLiveControllerKeptAcrossLoadsAndADuplicateTakesItsObjectWithIt) {
    AdsRig rig({.start_offline = false});
    rig.start();
    EXPECT_EQ(AdsController::Instance.get(), &rig.controller());
    EXPECT_TRUE(rig.controller().object().keep_alive());
    EXPECT_FALSE(rig.overlay_shown());  // the overlay is hidden from the first frame on
    // The single check made at start-up. The rig clears its log only after an offline start, so
    // the line is still there.
    EXPECT_EQ(rig.count("Internet connected"), 1u);

    // Created inactive, so that both components can be added and tied to each other before either
    // comes alive.
    Object& second = rig.engine.create_object("SecondKeepAlive", nullptr, false);
    AdmobManager& other_manager = second.add_component<AdmobManager>();
    AdsController& other = second.add_component<AdsController>();
    other._admobManager = other_manager;
    other_manager.adsController = other;
    // Now the duplicate wakes, finds Instance taken and has its object destroyed.
    second.set_active(true);
    // A Ref turns false once its object is gone, which a plain reference could not tell. The frame
    // that follows lets the destruction take effect.
    const Ref<Object> gone = second;
    rig.frames(1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(AdsController::Instance.get(), &rig.controller());
    // The duplicate never had a first frame: no second reachability check.
    EXPECT_EQ(rig.count("Internet connected"), 1u);
}

// Every network-specific entry point with its guard: refused ones log the guard's message and do
// nothing else; the others reach what follows the guard.
TEST(AdsControllerGuards, EachEntryPointRefusesOnlyUnderItsOwnFlag) {
    // One entry point, the flag that guards it, and a sign that the call got past the guard. The
    // sign differs by entry, because the slots are empty and each entry then does something
    // different.
    struct Row {
        const char* name;
        std::function<void(AdsRig&, AdCaller&)> call;
        bool guarded_by_all;  // else by _adsRemoved
        std::function<bool(AdsRig&)> passed;
    };
    // Builds a check for a framed debug line. The text is captured by value, since the check is
    // stored in the table and used long after this call has returned.
    const auto framed = [](std::string text) {
        return [text](AdsRig& r) { return r.logged("###AdsController### " + text); };
    };
    const auto overlay_up = [](AdsRig& r) { return r.overlay_shown(); };
    // With both rewarded slots empty, a rewarded show that passes the guard reports one failure. A
    // refused one reports none, so the count tells the two apart.
    const auto failed_once = [](AdsRig& r) { return r.failures() == 1; };
    // The loop turns ShowLoadingBar on before each call and the start-up value is off. Finding it
    // off again proves that the entry got as far as restoring the options.
    const auto options_reset = [](AdsRig& r) { return !r.overlay().ShowLoadingBar; };
    const char* no_max = "Max SDK is removed from project, Please Add";
    // Banners and interstitials answer to _adsRemoved, the rewarded kinds to _adsRemovedAll. That
    // is how a player who removed adverts can still earn rewards. ShowBannerAd_QuenzelAds leaves
    // no line of its own when it passes, so its sign is the absence of the refusal.
    const Row rows[] = {
        {"ShowBannerAd_Admob", [](AdsRig& r, AdCaller&) { r.controller().ShowBannerAd_Admob(0); }, false,
         [](AdsRig& r) { return r.logged("Show_BannerAd [0] Called"); }},
        {"ShowBannerAd_Max", [](AdsRig& r, AdCaller&) { r.controller().ShowBannerAd_Max(0); }, false, framed(no_max)},
        {"ShowBannerAd_QuenzelAds", [](AdsRig& r, AdCaller&) { r.controller().ShowBannerAd_QuenzelAds(0); }, false,
         [](AdsRig& r) { return !r.logged("Ads Removed"); }},
        {"ShowInterstitialAd_Admob", [](AdsRig& r, AdCaller&) { r.controller().ShowInterstitialAd_Admob(0); }, false,
         [](AdsRig& r) { return r.logged("Interstitial ad at index 0 is not ready yet so Loading it"); }},
        {"ShowInterstitialAd_Loading_Admob",
         [](AdsRig& r, AdCaller&) { r.controller().ShowInterstitialAd_Loading_Admob(0); }, false, overlay_up},
        {"ShowInterstitialAd_Loading_Admob_Custom",
         [](AdsRig& r, AdCaller&) {
             // The five options are, in order, loading bar, show when loaded, background, pause
             // time and pause audio. This call asks for the background and the time pause.
             r.controller().ShowInterstitialAd_Loading_Admob_Custom(0, false, false, true, true, false);
         },
         false, overlay_up},
        {"ShowInterstitialAd_Max", [](AdsRig& r, AdCaller&) { r.controller().ShowInterstitialAd_Max(0); }, false,
         framed(no_max)},
        {"ShowInterstitialAd_QuenzelAds", [](AdsRig& r, AdCaller&) { r.controller().ShowInterstitialAd_QuenzelAds(0); },
         false, options_reset},
        {"ShowRewardedAd_Admob",
         [](AdsRig& r, AdCaller& c) { r.controller().ShowRewardedAd_Admob(0, c.reward(), c.failed()); }, true,
         failed_once},
        {"ShowRewardedAd_Loading_Admob",
         [](AdsRig& r, AdCaller& c) { r.controller().ShowRewardedAd_Loading_Admob(0, c.reward(), c.failed()); }, true,
         overlay_up},
        {"ShowRewardedAd_Max",
         [](AdsRig& r, AdCaller& c) { r.controller().ShowRewardedAd_Max(0, c.reward(), c.failed()); }, true,
         framed(no_max)},
        {"ShowRewardedAd_Loading_Max_Custom",
         [](AdsRig& r, AdCaller& c) {
             r.controller().ShowRewardedAd_Loading_Max_Custom(0, false, false, true, true, c.reward());
         },
         true, framed(no_max)},
        {"ShowRewardedAd_QuenzelAds",
         [](AdsRig& r, AdCaller& c) { r.controller().ShowRewardedAd_QuenzelAds(0, c.reward()); }, true, options_reset},
        {"ShowRewardedInterstitialAd_Admob",
         [](AdsRig& r, AdCaller& c) { r.controller().ShowRewardedInterstitialAd_Admob(0, c.reward(), c.failed()); },
         true, framed("_rewardedInterstitialAd[0] is Null ")},
        {"ShowRewardedInterstitialAd_Loading_Admob",
         [](AdsRig& r, AdCaller& c) { r.controller().ShowRewardedInterstitialAd_Loading_Admob(0, c.reward()); }, true,
         overlay_up},
    };
    // 15 entries under four flag settings give 60 runs. The mixed settings matter most: with
    // removed=1 and all=0 a banner is refused while a rewarded advert passes, and with the two
    // swapped it is the other way round.
    for (const Row& row : rows) {
        for (const bool removed : {false, true}) {
            for (const bool removed_all : {false, true}) {
                SCOPED_TRACE(testing::Message() << row.name << " removed=" << removed << " all=" << removed_all);
                // A new rig for each run, since the log lines and the failures are counted exactly
                // and must not carry over.
                AdsRig rig;
                rig.start();
                // Set on the live controller and not in the store, so that all four combinations
                // can be had without a restart.
                rig.controller()._adsRemoved = removed;
                rig.controller()._adsRemovedAll = removed_all;
                rig.controller()._LoadingAdStuff.ShowLoadingBar = true;  // what a reset puts back
                AdCaller& caller = rig.caller();
                row.call(rig, caller);
                // Picks the one flag that counts for this entry; the other must make no
                // difference.
                const bool refused = row.guarded_by_all ? removed_all : removed;
                EXPECT_EQ(row.passed(rig), !refused);
                const char* message = row.guarded_by_all
                                          ? "###AdsController### Ads Removed Through RemoveAds_All Function"
                                          : "###AdsController### Ads Removed Through RemoveAds Function";
                // Counted in the passing case too, where it must be zero. The two messages cannot
                // be mistaken for each other, because one has "RemoveAds Function" and the other
                // "RemoveAds_All Function".
                EXPECT_EQ(rig.count(message), refused ? 1u : 0u);
                if (refused) {
                    // A refusal is silent towards the caller: it gets no failure callback, so a
                    // screen must not wait for one.
                    EXPECT_EQ(rig.failures(), 0);
                    EXPECT_FALSE(rig.overlay_shown());
                }
            }
        }
    }
}

// The rewarded slot is tried first and the rewarded interstitial stands in for it. What is found
// empty on the way is requested again, and only when both are empty does the caller hear of a
// failure.
TEST(AdsControllerRouting, RewardedRoutingOverTheSlotStates) {
    struct Row {
        const char* name;
        int rewarded_units;
        bool rewarded_loaded, interstitial_kind_loaded;
        std::string shown;  // the format on screen afterwards, "" for none
        int failures;
        std::vector<std::string> logged;
    };
    // The last row is the odd one. With no rewarded units the routing ends at the missing list:
    // the loaded rewarded interstitial is not tried and no failure is reported, though the load is
    // still asked for at index 0.
    const Row rows[] = {
        {"rewarded loaded", 1, true, true, "rewarded", 0, {}},
        {"only the rewarded interstitial", 1, false, true, "rewarded-interstitial", 0, {"ads: load rewarded unit="}},
        {"both empty", 1, false, false, "", 1, {"ads: load rewarded unit=", "ads: load rewarded-interstitial unit="}},
        {"no rewarded units",
         0,
         false,
         true,
         "",
         0,
         {"###AdsController### _RewardedAdUnit is Null", "AdmobManager.RequestAndLoad (rewarded): index 0"}},
    };
    // The same call is made for each row; what differs is which slots were filled before it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AdsRig rig({.rewarded_units = row.rewarded_units});
        rig.start();
        if (row.rewarded_loaded) rig.load(Kind::rewarded);
        if (row.interstitial_kind_loaded) rig.load(Kind::rewarded_interstitial);
        // Drops the load lines of the preparation above, so that those counted below come from the
        // show call alone.
        rig.log.clear();
        AdCaller& caller = rig.caller();
        rig.controller().ShowRewardedAd_Admob(0, caller.reward(), caller.failed());
        EXPECT_EQ(rig.on_screen(), row.shown);
        EXPECT_EQ(rig.failures(), row.failures);
        for (const std::string& line : row.logged)
            EXPECT_EQ(rig.count(line), 1u) << line;
        // The banner cover goes up with the advert (ShowBackground at its default, on).
        EXPECT_EQ(rig.cover_shown(), !row.shown.empty());
        // Showing the advert does not earn the reward yet; it has to stay on screen for
        // kRewardSeconds first.
        EXPECT_EQ(rig.rewards(), 0);
        if (!row.shown.empty()) {
            // A little past the reward time, so that rounding to whole frames cannot leave the
            // advert just short of it.
            rig.seconds(engine::kRewardSeconds + 0.2);
            rig.close_ad();
            // Exactly one reward, checked after the advert has closed, so a second one given by
            // the closing itself would be noticed.
            EXPECT_EQ(rig.rewards(), 1);
            EXPECT_FALSE(rig.cover_shown());
        }
    }
}

// Unlike ShowRewardedAd_Admob, this entry does not tell the caller when its slot is empty. It logs
// a line and requests the advert, and the caller has to try again.
TEST(AdsControllerRouting, RewardedInterstitialShowFallsToALoadWithoutTheFailureCallback) {
    AdsRig rig;
    rig.start();
    AdCaller& caller = rig.caller();
    rig.controller().ShowRewardedInterstitialAd_Admob(0, caller.reward(), caller.failed());
    EXPECT_TRUE(rig.logged("###AdsController### _rewardedInterstitialAd[0] is Null "));
    EXPECT_EQ(rig.failures(), 0);
    // The rig's default latency is 1 and it allows up to 1.25 times that for an answer, so 1.5
    // seconds is enough for the load the first call began.
    rig.seconds(1.5);
    EXPECT_TRUE(rig.manager()._rewardedInterstitialAd[0]);
    // The same call as before, now with a filled slot, so this time the advert and the banner
    // cover come up.
    rig.controller().ShowRewardedInterstitialAd_Admob(0, caller.reward(), caller.failed());
    EXPECT_EQ(rig.on_screen(), "rewarded-interstitial");
    EXPECT_TRUE(rig.cover_shown());
}

// The walk goes through adPriority and hands the request to the first network that has an advert
// ready. It has a guard of its own and its own message when the list runs out.
TEST(AdsControllerWalks, PriorityWalksOverTheListAndTheSlot) {
    struct Row {
        const char* name;
        std::vector<AdNetwork> priority;
        // The same number of units is used for all three kinds. More than one is needed just for
        // the row that asks for slot 1.
        int units = 1;
        bool loaded;
        bool removed = false, removed_all = false;
        std::function<void(AdsRig&, AdCaller&)> call;
        std::string shown;
        int failures;
        std::string message;  // framed, logged once; "" for none
    };
    const auto interstitial = [](AdsRig& r, AdCaller&) { r.controller().ShowInterstitialAd_All(0); };
    // The two forms of the rewarded walk. The form without a failure callback has no way to tell
    // the caller that nothing came; the other calls it once.
    const auto rewarded_two = [](AdsRig& r, AdCaller& c) { r.controller().ShowRewardedAd_All(0, c.reward()); };
    const auto rewarded_three = [](AdsRig& r, AdCaller& c) {
        r.controller().ShowRewardedAd_All(0, c.reward(), c.failed());
    };
    const std::vector<AdNetwork> admob{AdNetwork::AdMob};
    // The rewarded walks are stopped by _adsRemoved, although the rewarded entry they lead to is
    // guarded by _adsRemovedAll. So after RemoveAds_ExceptRewarded a direct rewarded call still
    // works while the walk refuses, and reports a failure if it was given the callback.
    const Row rows[] = {
        {"interstitial, empty list", {}, 1, true, false, false, interstitial, "", 0, "No Ad Network is available"},
        {"interstitial, AdMob loaded", admob, 1, true, false, false, interstitial, "interstitial", 0, ""},
        {"interstitial, AdMob empty", admob, 1, false, false, false, interstitial, "", 0, "No Ad Network is available"},
        {"interstitial, removed", admob, 1, true, true, false, interstitial, "", 0,
         "Ads Removed Through RemoveAds Function"},
        {"rewarded, empty list", {}, 1, true, false, false, rewarded_two, "", 0, "No Rewarded Ad Available"},
        {"rewarded with failure, empty list",
         {},
         1,
         true,
         false,
         false,
         rewarded_three,
         "",
         1,
         "No Rewarded Ad Available"},
        {"rewarded with failure, AdMob empty", admob, 1, false, false, false, rewarded_three, "", 1,
         "No Rewarded Ad Available"},
        {"rewarded, AdMob loaded", admob, 1, true, false, false, rewarded_two, "rewarded", 0, ""},
        {"rewarded with failure, AdMob loaded", admob, 1, true, false, false, rewarded_three, "rewarded", 0, ""},
        {"rewarded, removed", admob, 1, true, true, false, rewarded_two, "", 0,
         "Ads Removed Through RemoveAds Function"},
        {"rewarded with failure, removed", admob, 1, true, true, false, rewarded_three, "", 1,
         "Ads Removed Through RemoveAds Function"},
        // The walk passes; the entry it hands over to refuses, and calls neither callback.
        {"rewarded with failure, all removed", admob, 1, true, false, true, rewarded_three, "", 0,
         "Ads Removed Through RemoveAds_All Function"},
        // Slot 0 is tested, slot 1 handed on: the routing finds slot 1 empty.
        {"rewarded with failure for slot 1", admob, 2, true, false, false,
         [](AdsRig& r, AdCaller& c) { r.controller().ShowRewardedAd_All(1, c.reward(), c.failed()); }, "", 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AdsRig rig(
            {.interstitial_units = row.units, .rewarded_units = row.units, .rewarded_interstitial_units = row.units});
        rig.start();
        // The list is read when a walk starts, so it can be replaced on a running controller.
        rig.controller().adPriority = row.priority;
        // Fills slot 0 of two kinds. The rewarded interstitial stays empty in every row, so
        // nothing can stand in for a missing rewarded advert.
        if (row.loaded) {
            rig.load(Kind::interstitial);
            rig.load(Kind::rewarded);
        }
        // The flags are set after the loads, so that a removed row still has a full slot. It is
        // then the guard that stops the walk and not a lack of adverts.
        rig.controller()._adsRemoved = row.removed;
        rig.controller()._adsRemovedAll = row.removed_all;
        rig.log.clear();
        AdCaller& caller = rig.caller();
        row.call(rig, caller);
        EXPECT_EQ(rig.on_screen(), row.shown);
        EXPECT_EQ(rig.failures(), row.failures);
        // An empty message makes no claim about the log; the rows that have one expect it exactly
        // once.
        if (!row.message.empty()) {
            EXPECT_EQ(rig.count("###AdsController### " + row.message), 1u);
        }
        // Only the row for slot 1. Slot 0 is full, so the walk goes on, but slot 1 is empty for
        // both rewarded kinds. The routing requests both, and since no time has passed the two
        // loads are still under way.
        if (row.units == 2) {
            EXPECT_TRUE(rig.manager().isLoadingRewardedAd[1]);
            EXPECT_TRUE(rig.manager().isLoadingRewardedInterstitialAd[1]);
        }
    }
}

// Reads of the manager's slots never go past its lists: one line, and nothing else happens.
TEST(AdsControllerSlots, AnIndexOutsideAKindsSlotsIsOneLineAndNoChange) {
    // No expected result per row: the outcome must be the same for every entry point, so it is
    // written once below.
    struct Row {
        const char* name;
        std::function<void(AdsRig&, AdCaller&)> call;
    };
    // Each kind has one slot, so 0 is the only valid index. The rows go past it at both ends, with
    // 3 above and -1 and -2 below.
    const Row rows[] = {
        {"ShowRewardedAd_Admob",
         [](AdsRig& r, AdCaller& c) { r.controller().ShowRewardedAd_Admob(3, c.reward(), c.failed()); }},
        {"ShowRewardedInterstitialAd_Admob",
         [](AdsRig& r, AdCaller& c) { r.controller().ShowRewardedInterstitialAd_Admob(-1, c.reward(), c.failed()); }},
        {"ShowInterstitialAd_All", [](AdsRig& r, AdCaller&) { r.controller().ShowInterstitialAd_All(3); }},
        {"ShowRewardedAd_All", [](AdsRig& r, AdCaller& c) { r.controller().ShowRewardedAd_All(3, c.reward()); }},
        {"ShowInterstitialAd_Loading_Admob",
         [](AdsRig& r, AdCaller&) { r.controller().ShowInterstitialAd_Loading_Admob(3); }},
        {"ShowRewardedAd_Loading_Admob",
         [](AdsRig& r, AdCaller& c) { r.controller().ShowRewardedAd_Loading_Admob(3, c.reward(), c.failed()); }},
        {"ShowRewardedInterstitialAd_Loading_Admob",
         [](AdsRig& r, AdCaller& c) {
             r.controller().ShowRewardedInterstitialAd_Loading_Admob(3, c.reward(), c.failed());
         }},
        {"ShowInterstitialAd_Loading_All",
         [](AdsRig& r, AdCaller&) { r.controller().ShowInterstitialAd_Loading_All(-2); }},
    };
    // The caller is made for each row, also for the entries that take no callbacks, so that the
    // failure count can be read in the same way throughout.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AdsRig rig;
        rig.start();
        AdCaller& caller = rig.caller();
        row.call(rig, caller);
        // Four seconds for anything begun by mistake to show itself, such as a countdown, a late
        // load or an advert.
        rig.seconds(4);
        // The rig has debug mode on, so this counts framed lines and warnings alike: the warning
        // must be the only thing the controller wrote.
        EXPECT_EQ(rig.controller_lines(), 1u);
        EXPECT_EQ(rig.log.count("is outside the AdMob manager's 1 slots; nothing was done"), 1u);
        EXPECT_FALSE(rig.logged("ads: load"));
        EXPECT_FALSE(rig.overlay_shown());
        // A countdown can stop game time. Had one been started before the index was checked, the
        // game could be left standing still.
        EXPECT_EQ(rig.engine.time_scale(), 1.0);
        EXPECT_EQ(rig.failures(), 0);
        EXPECT_EQ(rig.on_screen(), "");
    }
}

// This countdown looks at slot 0 of both rewarded kinds, whichever index is asked for. A scene
// with units for just one of them gets the warning instead of the countdown.
TEST(AdsControllerSlots, ARewardedPriorityCountdownNeedsSlotZeroOfBothKinds) {
    AdsRig rig({.rewarded_interstitial_units = 0});
    rig.start();
    AdCaller& caller = rig.caller();
    rig.controller().ShowRewardedAd_Loading_All(0, caller.reward(), caller.failed());
    // The warning names the kind that is short. The rewarded slot exists here, so it must speak of
    // the rewarded interstitial.
    EXPECT_EQ(rig.count("AdsController.CountdownRewarded_All: rewarded-interstitial index 0 is outside"), 1u);
    EXPECT_FALSE(rig.overlay_shown());
    EXPECT_EQ(rig.engine.time_scale(), 1.0);
}

// Two banners are shown and one is then hidden by the game. The advert may bring back only the
// banner it hid itself, so the controller has to remember which were active.
TEST(AdsControllerBanners, FullScreenAdvertsCoverAndHideTheBannersAndBringThemBack) {
    AdsRig rig(
        {.configure = [](AdsController&, AdmobManager& m) { m.Advanced.HideAllBannersWhenFullScreenAdShown = true; }});
    rig.start();
    rig.controller().ShowBannerAd_Admob(0);
    rig.controller().ShowBannerAd_Admob(1);
    // Besides filling the slot, this lets 1.35 seconds pass, 1.25 times the latency of 1 plus 0.1.
    rig.load(Kind::interstitial);
    rig.controller().HideBannerAd_Admob(1);  // hidden by the game: stays hidden after the advert
    // Hiding a banner does not destroy it, so both are still listed. The ASSERT protects the
    // indexing below.
    ASSERT_EQ(rig.ads->banners().size(), 2u);
    EXPECT_TRUE(rig.ads->banners()[0].visible);

    rig.controller().ShowInterstitialAd_Admob(0);
    EXPECT_EQ(rig.on_screen(), "interstitial");
    EXPECT_TRUE(rig.cover_shown());
    EXPECT_TRUE(rig.logged("###AdsController### HideActiveBanners_All CALLED"));
    // Hidden as well as covered: the cover is the controller's, while hiding the banners is the
    // manager option set at the top of this test.
    EXPECT_FALSE(rig.ads->banners()[0].visible);

    rig.close_ad();
    EXPECT_FALSE(rig.cover_shown());
    EXPECT_TRUE(rig.logged("###AdsController### ShowActiveBanners_All CALLED"));
    EXPECT_TRUE(rig.ads->banners()[0].visible);
    // The second banner was hidden before the advert came, so it was not among those to restore.
    EXPECT_FALSE(rig.ads->banners()[1].visible);

    // Disabled, the controller no longer hears the manager's full-screen events.
    rig.controller().set_enabled(false);
    rig.seconds(31);  // past the interstitial cool-down of the scene, should it have one
    // No load is requested for this second show. The slot has been filled again since the first
    // advert closed, and the advert itself does not depend on the controller being enabled.
    rig.controller().ShowInterstitialAd_Admob(0);
    EXPECT_EQ(rig.on_screen(), "interstitial");
    // The cover is raised by the controller's answer to the manager's event, so without that link
    // the advert appears and the cover stays down.
    EXPECT_FALSE(rig.cover_shown());
}

// Each operation must take effect in the store and in the controller's flags within the call
// itself, since no frame is run between the call and the checks.
TEST(AdsControllerRemoval, RemovalOperationsWriteTheStoreAndTheFlagsAtOnce) {
    struct Row {
        const char* name;
        // A pointer to a member function, so the three operations can share one body; each takes
        // no argument and returns nothing.
        void (AdsController::*operation)();
        int stored, stored_all;
        bool banners_hidden;
    };
    // RemoveAds_All sets both keys, because the banner and interstitial guards look at AdsRemoved
    // alone. RevokeAds clears both and leaves the banners as they are, here still visible.
    const Row rows[] = {
        {"RemoveAds_ExceptRewarded", &AdsController::RemoveAds_ExceptRewarded, 1, 0, true},
        {"RemoveAds_All", &AdsController::RemoveAds_All, 1, 1, true},
        {"RevokeAds", &AdsController::RevokeAds, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AdsRig rig;
        rig.start();
        rig.controller().ShowBannerAd_Admob(0);
        rig.controller().ShowBannerAd_Admob(1);
        // Long enough for both banners to have been answered at the default latency, so the
        // visibility checked below is that of loaded banners.
        rig.seconds(1.5);
        (rig.controller().*row.operation)();
        EXPECT_EQ(rig.store().get_int("AdsRemoved"), row.stored);
        EXPECT_EQ(rig.store().get_int("AdsRemovedAll"), row.stored_all);
        EXPECT_EQ(rig.controller()._adsRemoved, row.stored == 1);
        EXPECT_EQ(rig.controller()._adsRemovedAll, row.stored_all == 1);
        EXPECT_FALSE(rig.manager()._adsRemoved);  // the start-up copies stay until the next start
        for (const auto& banner : rig.ads->banners())
            EXPECT_EQ(banner.visible, !row.banners_hidden);
    }

    // Banners hidden by a removal stay hidden after it is revoked, until shown again.
    AdsRig rig;
    rig.start();
    rig.controller().ShowBannerAd_Admob(0);
    rig.seconds(1.5);
    rig.controller().RemoveAds_ExceptRewarded();
    // Refused by the guard, so it neither shows the banner nor leaves a wish to show it later.
    rig.controller().ShowBannerAd_Admob(0);
    EXPECT_TRUE(rig.logged("###AdsController### Ads Removed Through RemoveAds Function"));
    // Lifts the guard and no more. The game must ask for its banners again if it wants them back.
    rig.controller().RevokeAds();
    EXPECT_FALSE(rig.ads->banners()[0].visible);
    rig.controller().ShowBannerAd_Admob(0);
    EXPECT_TRUE(rig.ads->banners()[0].visible);
}

// The custom entry overwrites the shared options and leaves them so. A plain call first puts back
// the values remembered at start-up, so a custom choice does not leak into later adverts.
TEST(AdsControllerOptions, CustomOptionsHoldUntilTheNextPlainCallRestoresTheStartUpOnes) {
    // Set against the default, so that the restored value can be told apart: it has to come from
    // what the scene held at start-up and not from the type's own default.
    AdsRig rig({.configure = [](AdsController& c, AdmobManager&) { c._LoadingAdStuff.ShowLoadingBar = true; }});
    rig.start();
    EXPECT_TRUE(rig.controller().ShowLoadingBar_Defualt);
    // Each option is given the opposite of its start-up value, so that every one of the five has
    // to change here and change back later.
    rig.controller().ShowInterstitialAd_Loading_Admob_Custom(0, false, true, false, false, true);
    // A reference to the controller's own options, not a copy, so the checks after the next call
    // see the new values.
    const _loadingAdStuff& o = rig.overlay();
    EXPECT_FALSE(o.ShowLoadingBar);
    EXPECT_TRUE(o.ShowWhenLoaded);
    EXPECT_FALSE(o.ShowBackground);
    EXPECT_FALSE(o.PauseTimeScale);
    EXPECT_TRUE(o.PauseAudioListerner);
    // Gives the countdown time to run out, then clears the screen of an advert if one came up, so
    // that the plain call starts from rest.
    rig.seconds(4);
    rig.close_ad();
    // The options are back as soon as the call returns, with no frame needed in between.
    rig.controller().ShowInterstitialAd_Admob(0);
    EXPECT_TRUE(o.ShowLoadingBar);
    EXPECT_FALSE(o.ShowWhenLoaded);
    EXPECT_TRUE(o.ShowBackground);
    EXPECT_TRUE(o.PauseTimeScale);
    EXPECT_FALSE(o.PauseAudioListerner);
}

// A run through calls that would write framed lines in debug mode. None may appear, while the
// plain reachability lines stay.
TEST(AdsControllerLog, WithoutDebugModeOnlyTheReachabilityLinesAreWritten) {
    AdsRig rig({.start_offline = false, .debug = false});
    rig.start();
    // By the rig's own reckoning the last start-up load goes out at 1 + 4 + 7 = 12 seconds and is
    // answered by 13.25, so 14 seconds covers the whole start-up.
    rig.seconds(14);
    AdCaller& caller = rig.caller();
    rig.controller().ShowBannerAd_Max(0);
    rig.controller().ShowRewardedAd_All(0, caller.reward(), caller.failed());
    rig.controller().RemoveAds_All();
    // Comes after RemoveAds_All on purpose, so that the refusal message is put to the test as
    // well.
    rig.controller().ShowInterstitialAd_Admob(0);
    rig.controller().Test_ShowReward_Admob();
    rig.controller().Check();
    for (const auto& entry : rig.log.entries())
        EXPECT_EQ(entry.text.find("###AdsController###"), std::string::npos) << entry.text;
    // One line from the start-up check and one from the call to Check above.
    EXPECT_EQ(rig.count("Internet connected"), 2u);
}

// Check sets the panel directly from the state of the network, in both directions and without
// waiting for a frame.
TEST(AdsControllerReachability, ThePanelFollowsTheNetworkAndAMissingPanelIsAWarning) {
    AdsRig rig({.start_offline = false, .debug = false});
    rig.start();
    rig.device->set_network(false);
    rig.controller().Check();
    EXPECT_TRUE(rig.controller().InternetCheck.panel->active_self());
    EXPECT_TRUE(rig.logged("No internet!"));
    rig.device->set_network(true);
    rig.controller().Check();
    EXPECT_FALSE(rig.controller().InternetCheck.panel->active_self());

    // The network is up at this point, so the warning does not depend on being offline: a missing
    // panel is reported either way.
    rig.controller().InternetCheck.panel.reset();
    rig.controller().Check();
    // An ASSERT on the last entry. It must be the very last line, so nothing may be written after
    // the warning.
    ASSERT_EQ(rig.log.entries().back().text, "No Internet Panel assigned!");
    EXPECT_EQ(rig.log.entries().back().level, engine::LogLevel::warning);
}

// With repeatCheck on, the start-up check is followed at once by the first round of the repeat,
// hence two lines. After that one comes per interval.
TEST(AdsControllerReachability, TheRepeatCheckRunsTwiceAtFirstThenEveryIntervalOfGameTime) {
    AdsRig rig({.start_offline = false,
                .configure = [](AdsController& c, AdmobManager&) { c.InternetCheck.repeatCheck = true; }});
    rig.start();
    EXPECT_EQ(rig.count("Internet connected"), 2u);
    // The interval here is 300 seconds. At 299.9 the third check must not have run, and the
    // further 0.2 seconds bring the time to 300.1, just past it.
    rig.seconds(299.9);
    EXPECT_EQ(rig.count("Internet connected"), 2u);
    rig.seconds(0.2);
    EXPECT_EQ(rig.count("Internet connected"), 3u);
    // Stops game time. The 600 seconds that follow would hold two more checks if the interval were
    // counted in real time.
    rig.engine.set_time_scale(0);
    rig.seconds(600);
    EXPECT_EQ(rig.count("Internet connected"), 3u);
}

// A reward for a caller whose scene is gone is dropped with a line, never run against the caller.
TEST(AdsControllerCallbacks, ARewardIsDroppedOnceItsCallerIsGone) {
    // The advert lives in the first scene's kept object and can outlast the screen that asked for
    // it, so a reward may come due with nobody left to take it.
    AdsRig rig;
    rig.start();
    rig.load(Kind::rewarded);
    AdCaller& caller = rig.caller();
    rig.controller().ShowRewardedAd_Admob(0, caller.reward(), caller.failed());
    ASSERT_EQ(rig.on_screen(), "rewarded");
    // Destroyed while its advert is on screen. The reference to the caller must not be used from
    // here on; the test goes on with the rig's journal, which belongs to the rig and not to the
    // caller.
    rig.engine.destroy(caller.object());
    rig.seconds(engine::kRewardSeconds + 0.2);
    rig.close_ad();
    // Zero rewards alone could also mean that the reward never came due. The dropped line checked
    // next shows that it did and was turned away.
    EXPECT_EQ(rig.rewards(), 0);
    EXPECT_EQ(rig.count("AdCaller.Reward: dropped, its target is gone"), 1u);
}

// The test entries bring their own callbacks, which write a line in place of giving anything, so
// no caller is made here.
TEST(AdsControllerHooks, TestRewardsLogTheirLines) {
    AdsRig rig;
    rig.start();
    rig.load(Kind::rewarded);
    rig.controller().Test_ShowReward_Admob();
    rig.seconds(engine::kRewardSeconds + 0.2);
    rig.close_ad();
    EXPECT_TRUE(rig.logged("###AdsController### Reward Given"));
    // Reaches the Max entry, which has no SDK behind it: the line about the removed SDK appears at
    // once and no reward is waited for.
    rig.controller().Test_ShowReward_Max();
    EXPECT_TRUE(rig.logged("###AdsController### Max SDK is removed from project, Please Add"));
}

}  // namespace
}  // namespace furrow::ads_test
