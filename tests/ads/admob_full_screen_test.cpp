// Interstitial, rewarded and rewarded-interstitial adverts through one slot's life, each kind the
// same table: load, refuse a second request, show, reward, close and reload; the paths without
// an advert, failures to open, spent slots, both cool-downs, the "ad_impression" event, indices
// outside the slots and callers that are gone before their advert answers.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/ads/admob_fixture.h"

namespace furrow::ads_test {
namespace {

using Journal = std::vector<std::string>;

// One row per advert kind, made of function and member pointers, so that a single test body can
// drive all three. A use such as (m.*k.slots)[0] needs its brackets, because indexing binds
// tighter than the member pointer.
struct Kind {
    AdFormat format;
    void (*request)(AdmobManager&, int);
    // Takes both callbacks for all kinds to keep one signature; the interstitial row ignores them,
    // as its show has no reward or failure to report.
    void (*show)(AdmobManager&, int, engine::Callback, engine::Callback);
    std::vector<engine::FullScreenAdPtr> AdmobManager::*slots;
    std::vector<bool> AdmobManager::*busy;
    // The removal switch that this kind obeys: _adsRemoved for interstitials, _adsRemovedAll for
    // the two rewarded kinds.
    bool AdmobManager::*removed;
    engine::UiEvent AdsController::*on_show;
    // The busy, show, not-ready and closed lines are matched whole through debug(), so their
    // spelling and even a trailing space count.
    const char* busy_line;
    const char* show_line;
    const char* not_ready_line;
    const char* closed_line;
    // This line and the no-fill line are matched as fragments, because the error details that
    // follow in the log vary.
    const char* failed_to_open_line;
    const char* no_fill_line;
    const char* ad_format;
};

// The rows differ in more than their names: the interstitial's closed line ends in a space before
// the frame, and the rewarded-interstitial's no-fill text carries its own closing frame. Copying a
// row for a new kind means checking each text against the manager's output.
const Kind kKinds[] = {
    {AdFormat::interstitial, [](AdmobManager& m, int i) { m.RequestAndLoadInterstitialAd(i); },
     [](AdmobManager& m, int i, engine::Callback, engine::Callback) { m.ShowInterstitialAd(i); },
     &AdmobManager::_interstitialAd, &AdmobManager::isLoadingInterstitialAd, &AdmobManager::_adsRemoved,
     &AdsController::OnShowInterstitialAd, "_Already Loading Interstitial", "Showing Interstitial Ad index 0",
     "Interstitial ad at index 0 is not ready yet so Loading it", "Interstitial ad 0 full screen content Closed. ",
     "Interstitial ad 0 failed to open full screen content with error : Code: 0",
     "Interstitial ad 0 failed to load an ad with error : Code: 3, Domain: sandbox.ads, Message: No fill., "
     "ResponseInfo: {ResponseId: sandbox-",
     "Interstitial Ad"},
    {AdFormat::rewarded, [](AdmobManager& m, int i) { m.RequestAndLoadRewardedAd(i); },
     [](AdmobManager& m, int i, engine::Callback r, engine::Callback f) { m.ShowRewardedAd(i, r, f); },
     &AdmobManager::_rewardedAd, &AdmobManager::isLoadingRewardedAd, &AdmobManager::_adsRemovedAll,
     &AdsController::OnShowRewardedAd, "_RewardedAdUnit Already Loading", "Showing Rewarded Ad index 0",
     "Rewarded ad at index 0 is not ready yet so Loading it", "Rewarded ad full screen content Closed.",
     "Rewarded ad failed to open full screen content with error : Code: 0",
     "Rewarded ad failed to load an ad with error : Code: 3, Domain: sandbox.ads, Message: No fill., ResponseInfo: "
     "{ResponseId: sandbox-",
     "Rewarded Ad"},
    {AdFormat::rewarded_interstitial, [](AdmobManager& m, int i) { m.RequestAndLoadRewarded_InterstitalAd(i); },
     [](AdmobManager& m, int i, engine::Callback r, engine::Callback f) { m.ShowRewardedInterstitalAd(i, r, f); },
     &AdmobManager::_rewardedInterstitialAd, &AdmobManager::isLoadingRewardedInterstitialAd,
     &AdmobManager::_adsRemovedAll, &AdsController::OnShowRewardedInterstitialAd,
     "_RewardedInterstitalAdUnit is loading", "Showing Rewarded Interstitial Ad index 0",
     "Rewarded Interstitial ad at index0 is not ready yet so Loading it",
     "Rewarded interstitial ad full screen content closed.",
     "Rewarded interstitial ad failed to open full screen content with error : Code: 0",
     // The message alone, not the error's full text.
     "RewardedInterstital ad failed to load with error: No fill. ###ADMOB###", "RewardedInterstitial Ad"},
};

// The whole start-up and the first loads of every kind, answered.
constexpr double kAllLoaded = 14;

// Counts what the manager raises around its adverts.
struct Raised {
    // The callbacks hold a bare pointer to this object, so it must stay in place for as long as
    // the scene can raise these events. Made after the loads, it counts from zero for the part
    // under test.
    explicit Raised(AdsScene& scene) {
        scene.manager().FullScreenAd_Shown.connect(engine::Callback::unowned("test", [this] { ++shown; }));
        scene.manager().FullScreenAd_Closed.connect(engine::Callback::unowned("test", [this] { ++closed; }));
    }
    int shown = 0;
    int closed = 0;
};

TEST(AdmobFullScreen, EachKindThroughOneSlotsLife) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(std::string(engine::ad_format_name(k.format)));
        // A fresh scene per kind, since the app-open cool-down and the log would otherwise carry
        // over from one kind to the next.
        AdsScene scene;
        scene.start();
        AdmobManager& m = scene.manager();
        scene.seconds(kAllLoaded);
        // Ready: the advert waits in its slot, and the slot stays busy.
        ASSERT_TRUE((m.*k.slots)[0]);
        EXPECT_TRUE((m.*k.busy)[0]);
        // Later checks are relative to this count, which keeps them independent of how many
        // requests the start-up made.
        const std::size_t loads = scene.sdk_loads(k.format);
        k.request(m, 0);
        EXPECT_TRUE(scene.logged(debug(k.busy_line)));
        EXPECT_EQ(scene.sdk_loads(k.format), loads) << "a ready slot takes no second request";

        Raised raised(scene);
        // The controller's own event for this kind is counted beside the manager's two general
        // ones, so a show that raises the wrong kind's event is caught.
        int on_show = 0;
        (scene.controller().*k.on_show).add_listener([&on_show] { ++on_show; });
        Journal journal;
        AdCaller& caller = scene.add_caller(journal);
        k.show(m, 0, caller.reward(), caller.failed());
        // Checked without running a frame: the events are raised inside the show call.
        EXPECT_EQ(raised.shown, 1);
        EXPECT_EQ(on_show, 1);
        // The app-open cool-down is already on while the advert is up, although its five seconds
        // are measured from the close further down.
        EXPECT_TRUE(scene.controller()._appOpenCooldownActive);
        EXPECT_TRUE(scene.logged(debug(k.show_line)));
        ASSERT_TRUE(scene.ads->full_screen_ad());
        EXPECT_EQ(scene.ads->full_screen_ad()->format, k.format);

        // Just past the moment the network pays the reward, so a rewarded kind has exactly one
        // entry while the advert is still open.
        scene.seconds(engine::kRewardSeconds + 0.2);
        // Interstitials pay nothing, so their journal must stay empty throughout; the whole list
        // is compared, which also rules out a call to the failure callback.
        EXPECT_EQ(journal, engine::pays_reward(k.format) ? Journal{"reward"} : Journal{});
        ASSERT_TRUE(scene.ads->close_full_screen_ad());
        scene.frames(1);
        // Closed: the spent advert is destroyed and its successor requested at once.
        EXPECT_EQ(raised.closed, 1);
        EXPECT_TRUE(scene.logged(debug(k.closed_line)));
        EXPECT_EQ(scene.sdk_loads(k.format), loads + 1);
        EXPECT_FALSE((m.*k.slots)[0]);
        // Busy with an empty slot means a request in flight; busy with a filled slot, as before
        // the show, means an advert is waiting. The flag alone does not tell the two apart.
        EXPECT_TRUE((m.*k.busy)[0]);
        EXPECT_TRUE(scene.controller()._appOpenCooldownActive) << "the app-open cool-down runs";
        // Covers two waits at once: the 5 s cool-down with a little to spare, and the load of the
        // successor.
        scene.seconds(5.1);
        EXPECT_FALSE(scene.controller()._appOpenCooldownActive);
        EXPECT_TRUE((m.*k.slots)[0]) << "the successor has loaded";
        EXPECT_EQ(journal, engine::pays_reward(k.format) ? Journal{"reward"} : Journal{}) << "one reward only";
    }
}

TEST(AdmobFullScreen, NothingLoadedNoFillAndFailuresToOpen) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(std::string(engine::ad_format_name(k.format)));
        {
            // Nothing loaded: the failure callback (rewarded kinds), a request, nothing shown.
            AdsScene scene({.device = [](DeviceProfile& p) { p.ads.fill = 0; }});
            scene.start();
            scene.seconds(kAllLoaded);
            // All the first requests have been answered by now, each with no fill, so the slots
            // are empty and idle.
            AdmobManager& m = scene.manager();
            EXPECT_TRUE(scene.logged("###ADMOB### " + std::string(k.no_fill_line)));
            EXPECT_FALSE((m.*k.busy)[0]) << "a failed load leaves the slot idle";
            // Attached late on purpose: only the show that is about to fail may be counted.
            Raised raised(scene);
            Journal journal;
            AdCaller& caller = scene.add_caller(journal);
            const std::size_t loads = scene.sdk_loads(k.format);
            k.show(m, 0, caller.reward(), caller.failed());
            // The failure callback runs within the show call, before any frame, so a caller learns
            // at once that there will be no reward.
            EXPECT_EQ(journal, engine::pays_reward(k.format) ? Journal{"failed"} : Journal{});
            EXPECT_EQ(raised.shown, 0);
            // The request goes out because the failed load left the slot idle. It only fills the
            // slot for a later show; this one is already over.
            EXPECT_EQ(scene.sdk_loads(k.format), loads + 1);
            EXPECT_TRUE(scene.logged(debug(k.not_ready_line)));
            // An absent failure callback is skipped.
            scene.seconds(2);
            // The pause of 2 s before this call lets the previous request fail and free the slot.
            // Without it the busy flag would refuse the new request and the count would stay at
            // loads + 1.
            k.show(m, 0, {}, {});
            EXPECT_EQ(scene.sdk_loads(k.format), loads + 2);
        }
        {
            // A failure to open is a close without its reward, plus the error.
            AdsScene scene({.device = [](DeviceProfile& p) { p.ads.open_fail = 1; }});
            scene.start();
            scene.seconds(kAllLoaded);
            AdmobManager& m = scene.manager();
            Raised raised(scene);
            Journal journal;
            AdCaller& caller = scene.add_caller(journal);
            const std::size_t loads = scene.sdk_loads(k.format);
            k.show(m, 0, caller.reward(), caller.failed());
            // Waits as long as a reward would take, so the empty journal proves that none arrives
            // late.
            scene.seconds(engine::kRewardSeconds + 0.2);
            // Neither callback runs: the failure callback answers a show that found no advert, not
            // an advert that failed to open.
            EXPECT_TRUE(journal.empty());
            // The shown event comes although the advert never opened, and the closed event follows
            // it, so listeners that pair the two stay balanced.
            EXPECT_EQ(raised.shown, 1);
            EXPECT_EQ(raised.closed, 1);
            EXPECT_TRUE(scene.logged(k.failed_to_open_line));
            EXPECT_EQ(scene.sdk_loads(k.format), loads + 1);
        }
    }
}

// Covers the state after a refused reload, in which the slot is filled but its advert has already
// been used.
TEST(AdmobFullScreen, ASpentSlotWhoseReloadWasRefused) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(std::string(engine::ad_format_name(k.format)));
        AdsScene scene;
        scene.start();
        scene.seconds(kAllLoaded);
        AdmobManager& m = scene.manager();
        // Set after the load. An advert already waiting is still shown, which the successful close
        // below proves; the switch stops only the next request.
        m.*k.removed = true;  // adverts removed since the advert loaded
        k.show(m, 0, {}, {});
        ASSERT_TRUE(scene.ads->close_full_screen_ad());
        scene.frames(1);
        // Comparing the member pointers tells which switch the row uses, and so which of the two
        // removal lines is due.
        const char* removed = k.removed == &AdmobManager::_adsRemoved ? "Ads Removed Through RemoveAds Function"
                                                                      : "Ads Removed Through RemoveAds_All Function";
        EXPECT_TRUE(scene.logged(debug(removed)));
        EXPECT_TRUE((m.*k.slots)[0]) << "the spent advert stays in its slot";
        // Filled but idle is the mark of this state; a usable advert keeps its slot busy.
        EXPECT_FALSE((m.*k.busy)[0]);

        // It looks ready to the controller, but the show falls back to a (refused) load.
        Journal journal;
        AdCaller& caller = scene.add_caller(journal);
        const std::size_t loads = scene.sdk_loads(k.format);
        // Nothing opens, so a filled slot is not enough for a show. The load it falls back to is
        // refused by the same switch, hence the failure callback and an unchanged count.
        k.show(m, 0, caller.reward(), caller.failed());
        EXPECT_FALSE(scene.ads->full_screen_ad());
        EXPECT_EQ(journal, engine::pays_reward(k.format) ? Journal{"failed"} : Journal{});
        EXPECT_EQ(scene.sdk_loads(k.format), loads);
    }
}

TEST(AdmobFullScreen, LowSpecDevicesRefuseWithoutCallingBack) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(std::string(engine::ad_format_name(k.format)));
        AdsScene scene({.device = [](DeviceProfile& p) { p.graphics_memory_mb = 128; }});
        scene.start();
        scene.seconds(kAllLoaded);
        Journal journal;
        AdCaller& caller = scene.add_caller(journal);
        // Unlike an empty slot, a low-spec device gives the caller no answer at all: neither
        // reward nor failure. A caller that waits for one of them must not count on it here.
        k.show(scene.manager(), 0, caller.reward(), caller.failed());
        EXPECT_TRUE(journal.empty());
        // Zero for the whole run, so the start-up requests were held back too and not just the one
        // a show would make.
        EXPECT_EQ(scene.sdk_loads(k.format), 0u);
    }
    // The loop looks at callbacks and loads alone; this scene checks the line itself, one frame
    // after the start and with the same small graphics memory.
    AdsScene scene({.device = [](DeviceProfile& p) { p.graphics_memory_mb = 128; }});
    scene.start();
    scene.manager().ShowInterstitialAd(0);
    EXPECT_TRUE(scene.logged(debug("lowDeviceSpecs == true so returning")));
}

TEST(AdmobFullScreen, RewardedInterstitialsWithNoUnitsConfigured) {
    AdsScene scene({.scene = [](AdmobManager& m, AdsController&) { m._RewardedInterstitalAdUnit.clear(); }});
    scene.start();
    Journal journal;
    AdCaller& caller = scene.add_caller(journal);
    scene.manager().ShowRewardedInterstitalAd(0, caller.reward(), caller.failed());
    EXPECT_TRUE(scene.logged(debug("_RewardedInterstitalAdUnit is Null")));
    EXPECT_TRUE(journal.empty());
    // The check for an empty unit list comes before the range check. With no units index 0 is out
    // of range too, yet just the first of the two lines may appear.
    EXPECT_EQ(scene.count("is outside"), 0u);
}

TEST(AdmobFullScreen, TheInterstitialCoolDownRunsInRealTime) {
    AdsScene scene({.scene = [](AdmobManager& m, AdsController&) {
        m.UseCoolDown = true;
        m.CoolDownTime = 30;
    }});
    scene.start();
    scene.seconds(kAllLoaded);
    AdmobManager& m = scene.manager();
    m.ShowInterstitialAd(0);
    ASSERT_TRUE(scene.ads->close_full_screen_ad());
    scene.frames(1);
    // The cool-down is set by the close, not by the show.
    EXPECT_EQ(m.CoolDownTime_Temp, 30);
    // Game time stands still from here, so a cool-down counted in scaled time would never end.
    scene.engine.set_time_scale(0);
    scene.seconds(10);
    const std::size_t loads = scene.sdk_loads(AdFormat::interstitial);
    m.ShowInterstitialAd(0);
    // Ten seconds have passed and the line still says 30: the field is not counted down but holds
    // its full value until the wait is over, then drops to 0. It tells whether the cool-down is
    // on, not how much remains.
    EXPECT_TRUE(scene.logged(debug("UseCoolDown == true and CoolDownTime_Temp > 0 as it is 30 so returning")));
    EXPECT_FALSE(scene.ads->full_screen_ad());
    EXPECT_EQ(scene.sdk_loads(AdFormat::interstitial), loads) << "no load during the cool-down";
    // With the 10 s above this makes 30.1 s since the close, just past the 30 s set for the scene.
    scene.seconds(20.1);
    EXPECT_EQ(m.CoolDownTime_Temp, 0);
    m.ShowInterstitialAd(0);
    // The advert requested at the close loaded while the time scale was 0 and was not spent by the
    // refused show, so it opens now.
    EXPECT_TRUE(scene.ads->full_screen_ad());
}

TEST(AdmobFullScreen, NoAppOpenAdvertWithinFiveSecondsOfAFullScreenOne) {
    AdsScene scene;
    scene.start();
    scene.seconds(kAllLoaded);
    scene.manager().ShowRewardedAd(0, {}, {});
    ASSERT_TRUE(scene.ads->close_full_screen_ad());
    // Inside the five seconds by 0.2 s; the 0.3 s added after the refusal brings the total to 5.1
    // s.
    scene.seconds(4.8);
    scene.manager().ShowAppOpenAdIfAvailable(0);
    EXPECT_TRUE(scene.logged(debug("AppOpenAd _appOpenCooldownActive call debounced")));
    EXPECT_FALSE(scene.ads->full_screen_ad());
    scene.seconds(0.3);
    // That this call succeeds shows two more things: a debounced call does not restart the
    // cool-down, and it leaves the loaded advert in its slot.
    scene.manager().ShowAppOpenAdIfAvailable(0);
    ASSERT_TRUE(scene.ads->full_screen_ad());
    EXPECT_EQ(scene.ads->full_screen_ad()->format, AdFormat::app_open);
}

// The amount a paid log line of the sandbox gives: "ads: interstitial #3 paid 12340 micros USD".
std::int64_t paid_micros(const AdsScene& scene, AdFormat format) {
    // The " #" closes the name, so a format whose name begins with another format's name is not
    // taken for it.
    const std::string prefix = "ads: " + std::string(engine::ad_format_name(format)) + " #";
    for (const auto& text : scene.log.texts()) {
        const auto paid = text.find(" paid ");
        if (text.rfind(prefix, 0) != 0 || paid == std::string::npos) continue;
        // Six is the length of " paid ", so parsing starts at the first digit and stops at the
        // space before "micros". For the sample line above it gives 12340. The first matching line
        // wins.
        return std::strtoll(text.c_str() + paid + 6, nullptr, 10);
    }
    // No paid line for this format; the caller asserts a value above 0, so this ends its test with
    // a clear failure.
    return -1;
}

TEST(AdmobFullScreen, EveryPaidAdvertSendsAdImpression) {
    struct Case {
        AdFormat format;
        const char* ad_format;
        void (*show)(AdsScene&);
    };
    const Case cases[] = {
        {AdFormat::interstitial, "Interstitial Ad", [](AdsScene& s) { s.manager().ShowInterstitialAd(0); }},
        {AdFormat::rewarded, "Rewarded Ad", [](AdsScene& s) { s.manager().ShowRewardedAd(0, {}, {}); }},
        {AdFormat::rewarded_interstitial, "RewardedInterstitial Ad",
         [](AdsScene& s) { s.manager().ShowRewardedInterstitalAd(0, {}, {}); }},
        {AdFormat::app_open, "Appopen Ad", [](AdsScene& s) { s.manager().ShowAppOpenAdIfAvailable(0); }},
        {AdFormat::banner, "Banner", [](AdsScene& s) { s.manager().Show_BannerAd(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ad_format);
        // Adds the Firebase components to the manager's object; without them a paid advert sends
        // no event, as the next test checks.
        AdsScene scene({.analytics = true});
        scene.start();
        scene.seconds(kAllLoaded);
        // Asserted first, because a handler that is not initialised would make missing events look
        // like a fault of the advert kind.
        ASSERT_TRUE(scene.analytics_handler() && scene.analytics_handler()->isInitialized);
        c.show(scene);
        // Leaves time for the payment. The banner needs it most, since its load starts with the
        // show while the other kinds are already waiting.
        scene.seconds(2);
        const auto events = scene.events("ad_impression");
        // One paid advert gives two events of the same name: a bare one, then one with the
        // details.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_TRUE(events[0].parameters.empty()) << "the bare event comes first";
        const std::int64_t micros = paid_micros(scene, c.format);
        ASSERT_GT(micros, 0);
        // The order of the parameters counts, as whole lists are compared. The value is micros
        // divided by a million as a double, so 12340 micros become 0.01234. The unit name is the
        // published test unit, not the id that the scene set up, so the manager swaps the ids in
        // this setting.
        const std::vector<engine::AnalyticsParameter> expected = {
            {"ad_platform", "AdMob"},
            {"ad_source", "AdMob"},
            {"ad_unit_name", test_unit(c.format)},
            {"ad_format", c.ad_format},
            {"value", static_cast<double>(micros) / 1'000'000.0},
            {"currency", "USD"},
        };
        EXPECT_EQ(events[1].parameters, expected);
    }
}

TEST(AdmobFullScreen, NoAnalyticsLoggerNoEventAndNoLine) {
    AdsScene scene;
    scene.start();
    scene.seconds(kAllLoaded);
    scene.manager().ShowInterstitialAd(0);
    scene.seconds(1);
    // Asserted so that the absent event means something: the advert did pay, and only the logger
    // was lacking.
    ASSERT_TRUE(scene.logged("paid"));
    EXPECT_TRUE(scene.events("ad_impression").empty());
    EXPECT_FALSE(scene.logged("AdValue"));
}

TEST(AdmobFullScreen, AdsRemovedAllAtLaunchRefusesOnlyTheRewardedKinds) {
    // Stored before the first scene is built, so the switch holds from launch and covers the
    // start-up requests.
    AdsScene scene({.store = [](engine::PrefsStore& s) { s.set_int("AdsRemovedAll", 1); }});
    scene.start();
    scene.seconds(kAllLoaded);
    EXPECT_TRUE(scene.manager()._adsRemovedAll);
    EXPECT_EQ(scene.sdk_loads(AdFormat::interstitial), 1u);
    EXPECT_EQ(scene.sdk_loads(AdFormat::rewarded), 0u);
    EXPECT_EQ(scene.sdk_loads(AdFormat::rewarded_interstitial), 0u);
    // One refusal for each of the two rewarded kinds; the interstitial obeys the other switch and
    // loads as usual.
    EXPECT_EQ(scene.count(debug("Ads Removed Through RemoveAds_All Function")), 2u);
}

// Indices outside a kind's slots: one line each, and nothing read, written or asked of the SDK.
TEST(AdmobFullScreen, IndicesOutsideTheSlotsChangeNothing) {
    using Operation = void (*)(AdmobManager&, int, engine::Callback);
    // An operation with a uniform signature. The callback is passed on by the two rewarded shows
    // and ignored by the rest.
    struct Case {
        const char* what;
        Operation run;
    };
    const Case cases[] = {
        {"RequestAndLoadInterstitialAd",
         [](AdmobManager& m, int i, engine::Callback) { m.RequestAndLoadInterstitialAd(i); }},
        {"ShowInterstitialAd", [](AdmobManager& m, int i, engine::Callback) { m.ShowInterstitialAd(i); }},
        {"DestroyInterstitialAd", [](AdmobManager& m, int i, engine::Callback) { m.DestroyInterstitialAd(i); }},
        {"RequestAndLoadRewardedAd", [](AdmobManager& m, int i, engine::Callback) { m.RequestAndLoadRewardedAd(i); }},
        {"ShowRewardedAd", [](AdmobManager& m, int i, engine::Callback f) { m.ShowRewardedAd(i, {}, f); }},
        {"DestroyRewardedAd", [](AdmobManager& m, int i, engine::Callback) { m.DestroyRewardedAd(i); }},
        {"RequestAndLoadRewarded_InterstitalAd",
         [](AdmobManager& m, int i, engine::Callback) { m.RequestAndLoadRewarded_InterstitalAd(i); }},
        {"ShowRewardedInterstitalAd",
         [](AdmobManager& m, int i, engine::Callback f) { m.ShowRewardedInterstitalAd(i, {}, f); }},
        {"DestroyRewarded_InterstitalAd",
         [](AdmobManager& m, int i, engine::Callback) { m.DestroyRewarded_InterstitalAd(i); }},
        {"Show_BannerAd", [](AdmobManager& m, int i, engine::Callback) { m.Show_BannerAd(i); }},
        {"Hide_BannerAd", [](AdmobManager& m, int i, engine::Callback) { m.Hide_BannerAd(i); }},
        {"Destroy_BannerAd", [](AdmobManager& m, int i, engine::Callback) { m.Destroy_BannerAd(i); }},
        {"LoadAndShow_BannerAd", [](AdmobManager& m, int i, engine::Callback) { m.LoadAndShow_BannerAd(i); }},
        {"LoadAndShow_BannerAd_UPDATED",
         [](AdmobManager& m, int i, engine::Callback) { m.LoadAndShow_BannerAd_UPDATED(i); }},
        {"LoadAppOpenAd", [](AdmobManager& m, int i, engine::Callback) { m.LoadAppOpenAd(i); }},
        {"DestroyAppOpenAd", [](AdmobManager& m, int i, engine::Callback) { m.DestroyAppOpenAd(i); }},
    };
    // All operations share one scene. Any damage from an earlier call therefore adds up and shows
    // in the state checks after the loop.
    AdsScene scene;
    scene.start();
    scene.seconds(kAllLoaded);
    Journal journal;
    AdCaller& caller = scene.add_caller(journal);
    for (const Case& c : cases) {
        // Two is the first index past the two banner slots and lies beyond the single slot of the
        // other kinds. Minus one would become a huge number if it were turned into an unsigned
        // index before the check.
        for (const int index : {2, -1}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(index));
            const std::size_t sdk_lines = scene.count("ads: ");
            const std::size_t outside = scene.count("is outside");
            c.run(scene.manager(), index, caller.failed());
            // Exactly one more line per call, so an operation that passes a bad index on to
            // another one must not report it twice.
            EXPECT_EQ(scene.count("is outside"), outside + 1);
            EXPECT_EQ(scene.count("ads: "), sdk_lines);
        }
    }
    // A rewarded show with a bad index does not call its failure callback, unlike one that finds
    // its slot empty.
    EXPECT_TRUE(journal.empty());
    const AdmobManager& m = scene.manager();
    // The slots must neither grow nor lose what they held: the banner lists keep their size and
    // flags, and the loaded adverts are still in place.
    EXPECT_EQ(m._bannerViews.size(), 2u);
    EXPECT_EQ(m._bannerShowing, (std::vector<bool>{false, false}));
    EXPECT_TRUE(m._interstitialAd[0] && m._rewardedAd[0] && m._rewardedInterstitialAd[0] && m._appOpenAd[0]);
    EXPECT_TRUE(scene.logged("AdmobManager.Show_BannerAd: index 2 is outside its 2 slots; nothing was done"));
    // The app-open show has a range check of its own.
    scene.manager().ShowAppOpenAdIfAvailable(1);
    EXPECT_TRUE(scene.logged(debug("_AppOpenAdUnit index is out of range")));
}

TEST(AdmobFullScreen, ARewardForACallerThatIsGoneIsDroppedWithALine) {
    for (const bool scene_change : {false, true}) {
        SCOPED_TRACE(scene_change ? "the scene changed" : "the caller's object was destroyed");
        AdsScene scene;
        scene.start();
        scene.seconds(kAllLoaded);
        Journal journal;
        // This reference ends with the component. After the object is destroyed or the scene
        // changes below, the test touches only the journal, which is its own local and outlives
        // the caller.
        AdCaller& caller = scene.add_caller(journal);
        // Both callbacks are bound while the caller is alive; the advert then holds them longer
        // than the caller lasts.
        scene.manager().ShowRewardedAd(0, caller.reward(), caller.failed());
        if (scene_change)
            scene.engine.load_scene(kMenu);
        else
            scene.engine.destroy(caller.object());
        // The reward falls due after the caller has gone. The bound callback must notice this and
        // log the drop instead of calling into a dead component.
        scene.seconds(engine::kRewardSeconds + 0.2);
        EXPECT_TRUE(scene.logged("AdCaller.Reward: dropped, its target is gone"));
        EXPECT_TRUE(journal.empty());
        // The advert is still open, so losing the caller neither closes it nor stops the manager
        // from handling its close in both variants, even after the scene change.
        ASSERT_TRUE(scene.ads->close_full_screen_ad());
        scene.frames(1);
        EXPECT_TRUE(scene.logged(debug("Rewarded ad full screen content Closed."))) << "the manager carries on";
    }
}

}  // namespace
}  // namespace furrow::ads_test
