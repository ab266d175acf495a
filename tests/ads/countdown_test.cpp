// The loading overlay's five countdowns: the display and its cycle in real seconds, the time
// scale and volume they hold and give back, the ready tests that end them early, the bar, and the
// hand-over to the show operations.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/ads/ads_rig.h"

namespace furrow::ads_test {
namespace {

using Kind = AdsRig::Kind;
using Start = std::function<void(AdsRig&)>;

// Sixty frames make one counted second, so 60 + 60 + 59 leaves the overlay up with "1" on it, and
// frame 180 does the rest at once: the display reads "0", the overlay hides, the time scale and
// volume return to 1 and the advert appears. No row loads an advert itself, so each depends on one
// being ready by that last frame.
TEST(Countdowns, EachCountsThreeRealSecondsWhileTheGameStandsThenHandsOver) {
    struct Row {
        const char* name;
        Start start;
        std::string shown;  // what the hand-over puts on screen
    };
    const Row rows[] = {
        {"interstitial", [](AdsRig& r) { r.controller().ShowInterstitialAd_Loading_Admob(0); }, "interstitial"},
        {"rewarded",
         [](AdsRig& r) { r.controller().ShowRewardedAd_Loading_Admob(0, r.caller().reward(), r.caller().failed()); },
         "rewarded"},
        // It waits for a rewarded interstitial and ends in the rewarded routing, which takes it
        // for want of a rewarded advert.
        {"rewarded interstitial",
         [](AdsRig& r) {
             r.controller().ShowRewardedInterstitialAd_Loading_Admob(0, r.caller().reward(), r.caller().failed());
         },
         "rewarded-interstitial"},
        {"interstitial walk", [](AdsRig& r) { r.controller().ShowInterstitialAd_Loading_All(0); }, "interstitial"},
        {"rewarded walk",
         [](AdsRig& r) { r.controller().ShowRewardedAd_Loading_All(0, r.caller().reward(), r.caller().failed()); },
         "rewarded"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AdsRig rig;
        rig.start();
        row.start(rig);
        // Held by reference, so the checks further down read the overlay's state after the frames
        // have run, not a copy from the start.
        const _loadingAdStuff& overlay = rig.overlay();
        EXPECT_TRUE(rig.overlay_shown());
        EXPECT_TRUE(overlay._FullScreenBackGround->active_self());
        EXPECT_TRUE(overlay.LoadingType_Integer->active_self());
        EXPECT_FALSE(overlay.LoadingType_Bar->active_self());
        // The scale is 0 from the starting call on, yet the numbers below still change, which a
        // wait on scaled time could not do.
        EXPECT_EQ(rig.engine.time_scale(), 0.0);
        EXPECT_EQ(rig.display(), "3");
        rig.frames(60);
        EXPECT_EQ(rig.display(), "2");
        rig.frames(60);
        EXPECT_EQ(rig.display(), "1");
        rig.frames(59);
        EXPECT_TRUE(rig.overlay_shown());
        // One frame before the end nothing may be on screen yet: the show operation runs only once
        // the countdown is over.
        EXPECT_EQ(rig.on_screen(), "");
        rig.frames(1);
        EXPECT_EQ(rig.display(), "0");
        EXPECT_FALSE(rig.overlay_shown());
        EXPECT_FALSE(overlay._FullScreenBackGround->active_self());
        EXPECT_EQ(rig.engine.time_scale(), 1.0);
        EXPECT_EQ(rig.volume(), 1.0f);
        EXPECT_EQ(rig.on_screen(), row.shown);
        EXPECT_EQ(rig.failures(), 0);
    }
}

// With the pause option the AdMob countdowns leave a game that was paused before them paused,
// and every other game at 1; the priority countdowns always end at 1.
TEST(Countdowns, TimeScaleDuringAndAfter) {
    struct Row {
        const char* name;
        std::function<void(AdsRig&, bool pause)> start;
        double before;
        bool pause;
        double during, after;
    };
    // The second flag is the bar, the third the ready test, the fifth the pause option and the
    // sixth the mute option. The ready test stays off in all of these starters, so each countdown
    // runs its full three seconds.
    const auto admob = [](AdsRig& r, bool pause) {
        r.controller().ShowInterstitialAd_Loading_Admob_Custom(0, false, false, true, pause, false);
    };
    const auto rewarded = [](AdsRig& r, bool pause) {
        r.controller().ShowRewardedAd_Loading_Admob_Custom(0, false, false, true, pause, false, r.caller().reward());
    };
    const auto rewarded_interstitial = [](AdsRig& r, bool pause) {
        r.controller().ShowRewardedInterstitialAd_Loading_Admob_Custom(0, false, false, true, pause,
                                                                       r.caller().reward());
    };
    // The walks take no mute flag, so the list ends with the pause option, followed in the
    // rewarded walk by the callback.
    const auto walk = [](AdsRig& r, bool pause) {
        r.controller().ShowInterstitialAd_Loading_All_Custom(0, false, false, true, pause);
    };
    const auto rewarded_walk = [](AdsRig& r, bool pause) {
        r.controller().ShowRewardedAd_Loading_All_Custom(0, false, false, true, pause, r.caller().reward());
    };
    // An earlier speed is not remembered: half speed with the pause option goes 0.5, 0, 1, and
    // without it 0.5, 1, 1. A game paused at 0 starts moving as soon as a countdown without the
    // option begins, so its row expects 1 both during and after.
    const Row rows[] = {
        {"interstitial", admob, 1, true, 0, 1},
        {"interstitial from half speed", admob, 0.5, true, 0, 1},
        {"interstitial, paused game", admob, 0, true, 0, 0},
        {"interstitial, paused game, no pause option", admob, 0, false, 1, 1},
        {"interstitial from half speed, no pause option", admob, 0.5, false, 1, 1},
        {"rewarded, paused game", rewarded, 0, true, 0, 0},
        {"rewarded from half speed", rewarded, 0.5, true, 0, 1},
        {"rewarded interstitial, paused game", rewarded_interstitial, 0, true, 0, 0},
        {"interstitial walk, paused game", walk, 0, true, 0, 1},
        {"interstitial walk from half speed, no pause option", walk, 0.5, false, 1, 1},
        {"rewarded walk, paused game", rewarded_walk, 0, true, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AdsRig rig;
        rig.start();
        // Set after the start-up and right before the countdown, so that this is the value the
        // countdown finds.
        rig.engine.set_time_scale(row.before);
        row.start(rig, row.pause);
        // No frame has run since the start, so the scale must change inside the starting call
        // itself.
        EXPECT_EQ(rig.engine.time_scale(), row.during);
        rig.seconds(3);
        EXPECT_FALSE(rig.overlay_shown());
        EXPECT_EQ(rig.engine.time_scale(), row.after);
    }
}

// The volume before is 0.3, which no row expects later. A countdown that left the volume alone or
// gave back the old value would read 0.3 and fail; even the unmuted row expects 1 while the
// countdown runs.
TEST(Countdowns, SilenceDuringTheCountdownAndFullVolumeAfterWhateverItWasBefore) {
    struct Row {
        const char* name;
        bool scene_mutes;  // the overlay record's scene value, the start-up default
        Start start;
        float during;
    };
    const Row rows[] = {
        {"muted by its option", false,
         [](AdsRig& r) { r.controller().ShowInterstitialAd_Loading_Admob_Custom(0, false, false, true, true, true); },
         0},
        {"not muted", false,
         [](AdsRig& r) { r.controller().ShowInterstitialAd_Loading_Admob_Custom(0, false, false, true, true, false); },
         1},
        {"walk muted by the scene's default", true, [](AdsRig& r) { r.controller().ShowInterstitialAd_Loading_All(0); },
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first two rows keep the scene value false, so their result comes from the call's
        // last flag alone. The third row's call has no such flag and takes the scene value.
        AdsRig rig({.configure = [mutes = row.scene_mutes](AdsController& c, AdmobManager&) {
            c._LoadingAdStuff.PauseAudioListerner = mutes;
        }});
        rig.start();
        rig.audio->volume = 0.3f;
        row.start(rig);
        EXPECT_EQ(rig.volume(), row.during);
        rig.seconds(3);
        EXPECT_EQ(rig.volume(), 1.0f);
    }
}

// No frame runs between the call and the checks, so the ready test, the restored time scale and
// the hand-over all have to happen inside the call.
TEST(Countdowns, AnAdvertReadyAtTheStartEndsTheInterstitialCountdownInTheSameFrame) {
    AdsRig rig;
    rig.start();
    rig.load(Kind::interstitial);
    rig.controller().ShowInterstitialAd_Loading_Admob_Custom(0, false, true, true, true, false);
    EXPECT_FALSE(rig.overlay_shown());
    EXPECT_EQ(rig.display(), "0");
    EXPECT_EQ(rig.engine.time_scale(), 1.0);
    EXPECT_EQ(rig.on_screen(), "interstitial");
}

// Here the ready test comes only after the first one-second wait. An advert loaded beforehand
// still leaves the overlay up for 59 frames, and frame 60 ends it, well short of the full 180.
TEST(Countdowns, TheRewardedInterstitialCountdownShowsItsFirstNumberEvenWhenReady) {
    AdsRig rig;
    rig.start();
    rig.load(Kind::rewarded_interstitial);
    rig.controller().ShowRewardedInterstitialAd_Loading_Admob_Custom(0, false, true, true, true, rig.caller().reward());
    EXPECT_TRUE(rig.overlay_shown());
    EXPECT_EQ(rig.display(), "3");
    rig.frames(59);
    EXPECT_TRUE(rig.overlay_shown());
    rig.frames(1);
    EXPECT_FALSE(rig.overlay_shown());
    EXPECT_EQ(rig.on_screen(), "rewarded-interstitial");
}

// The advert answers 1.125 to 1.875 s after the countdown asked for it: during the second wait.
TEST(Countdowns, AnAdvertLoadedDuringTheSecondWaitEndsTheAdmobOnesAtOnceAndTheWalksAStepLater) {
    struct Row {
        const char* name;
        Start start;
        // At 60 frames a second the answer arrives between frames 68 and 113, after the step at 60
        // and before the one at 120. The AdMob countdowns end at 120, the first step that can see
        // the advert; the walks need one more and end at 180.
        int ends_after_frames;
        std::string shown;
    };
    const Row rows[] = {
        {"interstitial",
         [](AdsRig& r) { r.controller().ShowInterstitialAd_Loading_Admob_Custom(0, false, true, true, true, false); },
         120, "interstitial"},
        {"rewarded",
         [](AdsRig& r) {
             r.controller().ShowRewardedAd_Loading_Admob_Custom(0, false, true, true, true, false, r.caller().reward());
         },
         120, "rewarded"},
        {"interstitial walk",
         [](AdsRig& r) { r.controller().ShowInterstitialAd_Loading_All_Custom(0, false, true, true, true); }, 180,
         "interstitial"},
        {"rewarded walk",
         [](AdsRig& r) {
             r.controller().ShowRewardedAd_Loading_All_Custom(0, false, true, true, true, r.caller().reward());
         },
         180, "rewarded"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Five seconds would run to frame 300, so both 120 and 180 are early ends. With the usual
        // three seconds, a walk ending at 180 would look the same as one that had simply run out.
        AdsRig rig({.latency = 1.5,
                    .configure = [](AdsController& c, AdmobManager&) { c._LoadingAdStuff._CountdownTime = 5; }});
        rig.start();
        row.start(rig);
        // Stopping one frame short and then stepping once pins the end to an exact frame.
        rig.frames(row.ends_after_frames - 1);
        EXPECT_TRUE(rig.overlay_shown());
        rig.frames(1);
        EXPECT_FALSE(rig.overlay_shown());
        EXPECT_EQ(rig.on_screen(), row.shown);
    }
}

// The call without options takes the bar from the scene value set here. The bar object is still
// active after the overlay has hidden, which shows that the display was prepared before the
// countdown found no time to count.
TEST(Countdowns, NoCountdownTimeEndsInTheFirstStepAfterTheDisplayIsPrepared) {
    AdsRig rig({.configure = [](AdsController& c, AdmobManager&) {
        c._LoadingAdStuff._CountdownTime = 0;
        c._LoadingAdStuff.ShowLoadingBar = true;
    }});
    rig.start();
    rig.controller().ShowInterstitialAd_Loading_Admob(0);
    EXPECT_FALSE(rig.overlay_shown());
    EXPECT_TRUE(rig.overlay().LoadingType_Bar->active_self());
    EXPECT_EQ(rig.display(), "0");
    EXPECT_EQ(rig.engine.time_scale(), 1.0);
    // The hand-over still happens: the show operation finds slot 0 empty and asks for a load
    // instead of showing anything.
    EXPECT_TRUE(rig.logged(debug("Interstitial ad at index 0 is not ready yet so Loading it")));
}

TEST(Countdowns, TheBarFillsOverTheCountdownOnRealTimeAndDropsBackWhenFull) {
    AdsRig rig;
    rig.start();
    rig.load(Kind::interstitial);
    // Ready at once: the countdown ends in its first step, the bar fills on regardless.
    rig.controller().ShowInterstitialAd_Loading_Admob_Custom(0, true, true, true, true, false);
    const _loadingAdStuff& overlay = rig.overlay();
    EXPECT_FALSE(rig.overlay_shown());
    EXPECT_FALSE(overlay.LoadingType_Integer->active_self());
    EXPECT_TRUE(overlay.LoadingType_Bar->active_self());
    rig.close_ad();
    // The bar fills over 180 frames and is two steps ahead of the frames counted here: 88 + 2 = 90
    // gives 0.5, 177 + 2 = 179 gives about 0.994, and the next frame fills it and drops it to 0.
    rig.frames(88);
    EXPECT_NEAR(overlay.Loading_Bar->value, 0.5f, 1e-3);
    rig.frames(89);
    EXPECT_GT(overlay.Loading_Bar->value, 0.99f);
    rig.frames(1);
    EXPECT_EQ(overlay.Loading_Bar->value, 0.0f);

    // A full countdown with the bar: the number label still gets its texts, the game stands still.
    rig.controller().ShowInterstitialAd_Loading_Admob_Custom(0, true, false, true, true, false);
    rig.frames(60);
    EXPECT_EQ(rig.display(), "2");
    // This second run has no lead: 60 of 180 frames give one third.
    EXPECT_NEAR(overlay.Loading_Bar->value, 1.0f / 3, 1e-3);
    EXPECT_EQ(rig.engine.time_scale(), 0.0);
}

TEST(Countdowns, TheRewardedWalkWatchesSlotZeroAndHandsOnItsOwnSlot) {
    // Two units of each kind, so that slot 1 exists and can be told apart from slot 0.
    AdsRig rig({.interstitial_units = 2, .rewarded_units = 2, .rewarded_interstitial_units = 2});
    rig.start();
    rig.controller().ShowRewardedAd_Loading_All(1, rig.caller().reward(), rig.caller().failed());
    const AdmobManager& m = rig.manager();
    // Slot 1 was asked for, but the countdown requests both rewarded kinds for slot 0 and leaves
    // slot 1 untouched.
    EXPECT_TRUE(m.isLoadingRewardedAd[0]);
    EXPECT_TRUE(m.isLoadingRewardedInterstitialAd[0]);
    EXPECT_FALSE(m.isLoadingRewardedAd[1]);
    EXPECT_FALSE(m.isLoadingRewardedInterstitialAd[1]);
    rig.seconds(3);
    // Slot 0 passed the walk; the routing found slot 1 empty.
    EXPECT_EQ(rig.failures(), 1);
    EXPECT_EQ(rig.on_screen(), "");
    // The failed show itself starts the loads for slot 1, so these flags turn true only at the
    // hand-over.
    EXPECT_TRUE(m.isLoadingRewardedAd[1]);
    EXPECT_TRUE(m.isLoadingRewardedInterstitialAd[1]);
}

// Removal is checked at the hand-over, not at the start: for 179 frames the overlay stays up and
// nothing is logged, then frame 180 logs the refusal once and calls the failure callback once.
TEST(Countdowns, TheRewardedWalkRunsItsWholeOverlayWhileAdsAreRemovedAndIsRefusedAtTheEnd) {
    AdsRig rig;
    rig.start();
    rig.controller()._adsRemoved = true;
    rig.controller().ShowRewardedAd_Loading_All(0, rig.caller().reward(), rig.caller().failed());
    rig.frames(179);
    EXPECT_TRUE(rig.overlay_shown());
    EXPECT_FALSE(rig.logged(debug("Ads Removed Through RemoveAds Function")));
    rig.frames(1);
    EXPECT_FALSE(rig.overlay_shown());
    EXPECT_EQ(rig.count("###AdsController### Ads Removed Through RemoveAds Function"), 1u);
    EXPECT_EQ(rig.failures(), 1);
    EXPECT_EQ(rig.on_screen(), "");
}

TEST(Countdowns, ACountdownEndsWithTheControllersObjectAndLeavesTheGameAsItSetIt) {
    AdsRig rig;
    rig.start();
    rig.controller().ShowInterstitialAd_Loading_Admob_Custom(0, false, false, true, true, true);
    rig.frames(30);
    // Frame 30 is halfway through the first wait. Switching the object off stops the countdown
    // there, so the steps that would restore the scale and volume and show the advert never run.
    rig.controller().object().set_active(false);
    // Longer than the whole countdown, so an end that was merely delayed would show up in the
    // checks.
    rig.seconds(5);
    EXPECT_EQ(rig.engine.time_scale(), 0.0);
    EXPECT_EQ(rig.volume(), 0.0f);
    EXPECT_EQ(rig.on_screen(), "");
}

// The caller's callbacks wait in the countdown; one whose caller has gone is dropped when due.
TEST(Countdowns, ACallbackHeldByACountdownIsDroppedWhenItsCallerIsGone) {
    AdsRig rig({.latency = 10});  // nothing loads before the countdown ends
    rig.start();
    AdCaller& caller = rig.caller();
    rig.controller().ShowRewardedInterstitialAd_Loading_Admob(0, caller.reward(), caller.failed());
    // The callbacks were already handed over, and the caller reference must not be used after
    // this. With nothing loaded at three seconds the failure callback falls due, and it is logged
    // as dropped instead of being run.
    rig.engine.destroy(caller.object());
    rig.seconds(3);
    EXPECT_EQ(rig.failures(), 0);
    EXPECT_EQ(rig.count("AdCaller.Failed: dropped, its target is gone"), 1u);
}

}  // namespace
}  // namespace furrow::ads_test
