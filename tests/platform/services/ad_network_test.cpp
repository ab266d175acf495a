// The sandbox ad network: what a load, a show and a close answer, in which order, and what it
// refuses.

#include <gtest/gtest.h>

#include "platform/ads/sandbox_ad_network.h"
#include "tests/platform/services/services_fixture.h"

namespace furrow::engine::testing {
namespace {

// Drives a sandbox ad network through simulated time and compares what its callbacks write, in
// order, to one journal. A test starts a load, runs the clock past the latency so that the answer
// fills the advert handle, attaches handlers, shows the advert and then runs frames, because
// events are delivered by later frames and not inside the call that raises them. Journal texts are
// built here, so expected lists must match these strings exactly. Each fixture starts with its own
// network, device profile and log, so cases don't affect each other.
struct AdsFixture : ServicesFixture {
    explicit AdsFixture(const std::function<void(DeviceProfile&)>& configure = {}, std::uint64_t seed = 7)
        : ServicesFixture(configure, seed), ads(engine.add_system_as<AdNetwork, SandboxAdNetwork>(engine, *device)) {
        // Needed by nearly every test: while delivery is off, answers and events are dropped with
        // a logged error and the journal stays empty.
        ads.set_main_thread_delivery(true);
    }

    // Loads into `ad`; the journal notes "loaded" or "load error CODE MESSAGE".
    void load(AdFormat format, const std::string& unit, AdRequest request = {}) {
        // The answer comes in a later frame, so `ad` keeps its old value until enough time has
        // run.
        ads.load(format, unit, request,
                 note<FullScreenAdPtr, std::optional<LoadAdError>>(
                     [this](FullScreenAdPtr loaded, std::optional<LoadAdError> error) {
                         // Replaces whatever advert was held before. A test that needs two adverts
                         // must copy the first handle before loading again; after a failed load
                         // the handle is null.
                         ad = std::move(loaded);
                         return error ? "load error " + std::to_string(error->code) + " " + error->message
                                      : std::string("loaded");
                     }));
    }
    void load_test_ad(AdFormat format) { load(format, std::string(published_test_ad_unit(format))); }

    // Call it before show(), so that the handlers are in place when the opened and paid events
    // come. It overwrites handlers set earlier, so a test with a special handler sets that one
    // afterwards.
    void listen_to(FullScreenAd& advert) {
        advert.events.opened = note<>([] { return std::string("opened"); });
        advert.events.closed = note<>([] { return std::string("closed"); });
        // Only the currency is written, because the amount varies with the seed and would break
        // exact journal comparisons.
        advert.events.paid = note<AdValue>([](AdValue v) { return "paid " + v.currency_code; });
        advert.events.failed_to_open =
            note<AdError>([](AdError e) { return "failed to open " + std::to_string(e.code); });
    }
    // The reward is not one of the advert's events: its callback is handed to show(), so each show
    // needs it passed again.
    BasicCallback<Reward> on_reward() {
        return note<Reward>([](Reward r) { return "reward " + r.type; });
    }

    SandboxAdNetwork& ads;
    FullScreenAdPtr ad;
};

using Journal = std::vector<std::string>;

TEST(SandboxAds, EachFullScreenFormatLoadsShowsPaysAndCloses) {
    struct Case {
        AdFormat format;
        Journal after_close;
    };
    // Order matters in these lists: paid follows opened, and a reward comes before closed. Only
    // the two rewarded formats produce the reward line, although the same callback is passed to
    // show() for all four.
    const Case cases[] = {
        {AdFormat::interstitial, {"loaded", "opened", "paid USD", "closed"}},
        {AdFormat::app_open, {"loaded", "opened", "paid USD", "closed"}},
        {AdFormat::rewarded, {"loaded", "opened", "paid USD", "reward coins", "closed"}},
        {AdFormat::rewarded_interstitial, {"loaded", "opened", "paid USD", "reward coins", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ad_format_name(c.format)));
        AdsFixture f;
        AdRequest request;
        request.extras = {{"npa", "1"}, {"rdp", "1"}};
        f.load(c.format, std::string(published_test_ad_unit(c.format)), request);
        EXPECT_TRUE(f.log.contains("ads: load " + std::string(ad_format_name(c.format)) + " unit=" +
                                   std::string(published_test_ad_unit(c.format)) + " extras={npa=1, rdp=1}"));
        // The longest possible wait is 1.25 s, so 1.3 s leaves a few frames for delivery.
        f.seconds(1.3);  // the default latency is 1 s, drawn within a quarter of it
        ASSERT_TRUE(f.ad);
        EXPECT_EQ(f.ad->format(), c.format);
        f.listen_to(*f.ad);
        EXPECT_TRUE(f.ad->can_show());
        f.ad->show(f.on_reward());
        ASSERT_TRUE(f.ads.full_screen_ad());
        EXPECT_TRUE(f.ads.full_screen_ad()->test);
        // Runs just past the reward time, so the reward is earned before the close; closing sooner
        // would forfeit it.
        f.seconds(kRewardSeconds + 0.1);
        EXPECT_TRUE(f.ads.close_full_screen_ad());
        // The close takes effect at once but its event waits for the next frame; without this the
        // journal would end before "closed".
        f.frames(1);
        EXPECT_EQ(f.listener.journal, c.after_close);
        EXPECT_FALSE(f.ads.full_screen_ad());
        EXPECT_FALSE(f.ad->can_show()) << "a shown advert is spent";
    }
}

TEST(SandboxAds, LoadsThatFailSayWhy) {
    struct Case {
        const char* what;
        std::function<void(DeviceProfile&)> profile;
        AdFormat format;
        std::string unit;
        // Compared as a prefix, so an entry may give the code alone and leave the message open, as
        // the "load error 1" cases do.
        std::string journal;
    };
    const std::string interstitial(published_test_ad_unit(AdFormat::interstitial));
    const std::string live_unit = "ca-app-pub-1111111111111111/2222222222";
    const auto offline = [](DeviceProfile& p) { p.network = false; };
    const auto no_fill = [](DeviceProfile& p) { p.ads.fill = 0; };
    const auto live = [](DeviceProfile& p) { p.ads.live = true; };
    // A unit that isn't a published test unit loads only with the live profile. Live doesn't lift
    // the other checks: an empty unit, or a test unit belonging to another format, is still
    // refused with code 1. A banner unit is refused here even though it matches its format,
    // because banners don't load as full-screen adverts.
    const Case cases[] = {
        {"fill 0", no_fill, AdFormat::interstitial, interstitial, "load error 3 No fill."},
        {"offline", offline, AdFormat::rewarded, std::string(published_test_ad_unit(AdFormat::rewarded)),
         "load error 2 Network error: the device has no network."},
        {"unknown unit", {}, AdFormat::interstitial, live_unit, "load error 1"},
        {"unknown unit, live", live, AdFormat::interstitial, live_unit, "loaded"},
        {"another format's test unit", live, AdFormat::rewarded, interstitial, "load error 1"},
        {"empty unit", live, AdFormat::app_open, "", "load error 1"},
        {"a banner as full screen",
         {},
         AdFormat::banner,
         std::string(published_test_ad_unit(AdFormat::banner)),
         "load error 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases with an empty profile function pass the same value as the constructor's default,
        // so the device profile is left as it is.
        AdsFixture f(c.profile);
        f.load(c.format, c.unit);
        f.seconds(1.3);
        // Stops the case here unless there was exactly one answer, since the next line reads entry
        // 0.
        ASSERT_EQ(f.listener.journal.size(), 1u);
        // rfind with position 0 matches only at the start, so this is a starts-with test.
        EXPECT_EQ(f.listener.journal[0].rfind(c.journal, 0), 0u) << f.listener.journal[0];
        EXPECT_EQ(static_cast<bool>(f.ad), c.journal == "loaded");
        EXPECT_EQ(f.log.contains("failed to load: Code: "), c.journal != "loaded");
    }
}

TEST(SandboxAds, LatencyAndPaidValuesFollowTheSeed) {
    // Returns the frame in which the load was answered and the paid amount as text, the two seeded
    // values that a repeat run must reproduce.
    const auto run = [](std::uint64_t seed) {
        AdsFixture f([](DeviceProfile& p) { p.ads.latency = 2; }, seed);
        int answered_at = -1;
        f.load_test_ad(AdFormat::interstitial);
        // 200 frames are about 3.3 s, beyond the longest wait of 2.5 s. The loop stops at the
        // first journal entry, so the count is the exact frame of the answer.
        for (int frame = 1; frame <= 200 && answered_at < 0; ++frame) {
            f.frames(1);
            if (!f.listener.journal.empty()) answered_at = frame;
        }
        f.listen_to(*f.ad);
        // Must follow listen_to(), which would otherwise put back the handler that writes only the
        // currency.
        f.ad->events.paid = f.note<AdValue>([](AdValue v) { return std::to_string(v.micros); });
        f.ad->show();
        // One frame delivers opened and then paid, so the last journal entry is the amount.
        f.frames(1);
        return std::make_pair(answered_at, f.listener.journal.back());
    };
    const auto first = run(7);
    // At 60 frames a second, 1.5 s is 90 frames and 2.5 s is 150; the upper bound allows one more
    // for the frame that delivers.
    EXPECT_GE(first.first, 90) << "no sooner than three quarters of 2 s";
    EXPECT_LE(first.first, 151) << "no later than five quarters of 2 s";
    EXPECT_EQ(run(7), first);
    // The pairs differ as soon as either the frame or the amount does, so one of them may
    // coincide.
    EXPECT_NE(run(8), first);
}

TEST(SandboxAds, RewardComesOnlyAfterFiveSecondsOnScreen) {
    AdsFixture f;
    f.load_test_ad(AdFormat::rewarded);
    f.seconds(1.3);
    f.listen_to(*f.ad);
    f.ad->show(f.on_reward());
    f.seconds(kRewardSeconds - 0.5);
    ASSERT_TRUE(f.ads.full_screen_ad());
    EXPECT_TRUE(f.ads.full_screen_ad()->reward_pending);
    // The tolerance is a little more than one frame (about 0.017 s), as time advances in whole
    // frames.
    EXPECT_NEAR(f.ads.full_screen_ad()->seconds_to_reward, 0.5, 0.02);
    f.ads.close_full_screen_ad();
    // The close came 0.5 s early, so this second carries the run 0.5 s past the moment the reward
    // was due and shows that it doesn't arrive late.
    f.seconds(1);
    EXPECT_EQ(f.listener.journal, (Journal{"loaded", "opened", "paid USD", "closed"}));
    EXPECT_TRUE(f.log.contains("before its reward"));
}

TEST(SandboxAds, EventsRaisedWithMainThreadDeliveryOffAreDroppedWithAnError) {
    AdsFixture f;
    f.ads.set_main_thread_delivery(false);
    f.load_test_ad(AdFormat::interstitial);
    f.seconds(1.3);
    EXPECT_TRUE(f.listener.journal.empty());
    // The dropped answer is lost, not kept: switching delivery on below yields one "loaded" for
    // two loads.
    EXPECT_TRUE(f.log.contains("raised with main-thread delivery off: dropped"));
    // Switched on before the answer is due, the answer arrives.
    f.load_test_ad(AdFormat::interstitial);
    // The setting counts when the answer is raised, not when load() is called.
    f.ads.set_main_thread_delivery(true);
    f.seconds(1.3);
    EXPECT_EQ(f.listener.journal, (Journal{"loaded"}));
}

TEST(SandboxAds, ADestroyedAdvertDeliversNoPaidEventOrReward) {
    for (const bool drop_handle_too : {false, true}) {
        SCOPED_TRACE(drop_handle_too ? "destroyed and released" : "destroyed");
        AdsFixture f;
        f.load_test_ad(AdFormat::rewarded);
        f.seconds(1.3);
        f.listen_to(*f.ad);
        f.ad->show(f.on_reward());
        f.ad->destroy();  // before the opened and paid events are delivered
        // The network still has to name the advert in its log after the test's handle is gone.
        if (drop_handle_too) f.ad.reset();
        EXPECT_FALSE(f.ads.full_screen_ad()) << "destroying takes it off the screen";
        // Runs past the reward time, so both the paid event and the reward have had their chance
        // to be delivered.
        f.seconds(kRewardSeconds + 1);
        EXPECT_EQ(f.listener.journal, (Journal{"loaded"}));
        EXPECT_TRUE(f.log.contains("ads: rewarded #1 paid dropped: the advert was destroyed"));
        EXPECT_TRUE(f.log.contains("ads: rewarded #1 reward dropped: the advert was destroyed"));
    }
    // Destroyed between the reward being earned and its delivery.
    AdsFixture f;
    f.load_test_ad(AdFormat::rewarded_interstitial);
    f.seconds(1.3);
    f.listen_to(*f.ad);
    f.ad->show(f.on_reward());
    // One frame short of the reward time: opened and paid are already in the journal, the reward
    // is not. Destroying the advert then adds neither a reward nor a "closed".
    f.seconds(kRewardSeconds - kFrame);
    f.ad->destroy();
    f.seconds(1);
    EXPECT_EQ(f.listener.journal, (Journal{"loaded", "opened", "paid USD"}));
}

TEST(SandboxAds, TheCloseOfAnAdvertWhoseHandleWasDroppedOnScreenStillArrives) {
    AdsFixture f;
    f.load_test_ad(AdFormat::app_open);
    f.seconds(1.3);
    f.listen_to(*f.ad);
    f.ad->show();
    f.frames(1);
    // The handlers were set through this handle, yet the closed one must still be called after its
    // release.
    f.ad.reset();  // the game holds a newer advert in its place
    ASSERT_TRUE(f.ads.close_full_screen_ad());
    f.frames(1);
    EXPECT_EQ(f.listener.journal, (Journal{"loaded", "opened", "paid USD", "closed"}));
}

TEST(SandboxAds, ShowFailuresComeAsFailedToOpen) {
    struct Case {
        const char* what;
        std::function<void(AdsFixture&)> before_show;
        std::function<void(DeviceProfile&)> profile;
        int code;
    };
    // Codes by cause: 0 a drawn failure, 1 already shown, 2 expired, 3 in the background; 4,
    // another advert on screen, needs two adverts and is tested after the loop. An interstitial
    // has expired after 61 minutes, while an app-open advert lasts far longer.
    const Case cases[] = {
        {"open-failure draw", {}, [](DeviceProfile& p) { p.ads.open_fail = 1; }, 0},
        {"shown twice",
         [](AdsFixture& f) {
             f.ad->show();
             f.ads.close_full_screen_ad();
             // Lets opened, paid and closed from the first show arrive before the journal is
             // cleared; left pending, they would mix with the failure expected later.
             f.frames(2);
             f.listener.journal.clear();
         },
         {},
         1},
        {"expired", [](AdsFixture& f) { f.clock.advance(std::chrono::minutes(61)); }, {}, 2},
        {"in the background", [](AdsFixture& f) { f.engine.set_background(true); }, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsFixture f(c.profile);
        f.load_test_ad(AdFormat::interstitial);
        f.seconds(1.3);
        f.listen_to(*f.ad);
        f.listener.journal.clear();
        // Calling an empty std::function throws, so cases without a preparation step are skipped.
        if (c.before_show) c.before_show(f);
        f.ad->show();
        f.frames(1);
        EXPECT_EQ(f.listener.journal, (Journal{"failed to open " + std::to_string(c.code)}));
        EXPECT_FALSE(f.ads.full_screen_ad());
    }
    // Another advert on screen.
    AdsFixture f;
    f.load_test_ad(AdFormat::interstitial);
    f.seconds(1.3);
    // Copied because the next load replaces `f.ad`. No handlers are attached to this advert, so
    // its own events don't reach the journal.
    const FullScreenAdPtr first = f.ad;
    f.load_test_ad(AdFormat::app_open);
    f.seconds(1.3);
    first->show();
    f.listen_to(*f.ad);
    f.ad->show();
    f.frames(1);
    EXPECT_EQ(f.listener.journal.back(), "failed to open 4");
    // The refused show leaves the advert already on screen in place.
    EXPECT_EQ(f.ads.full_screen_ad()->format, AdFormat::interstitial);
}

TEST(SandboxAds, AppOpenAdvertsLastFourHours) {
    AdsFixture f;
    f.load_test_ad(AdFormat::app_open);
    f.seconds(1.3);
    // Tests each side of the limit: 3 h 59 min is still valid, and two more minutes make 4 h 1
    // min. can_show() is asked instead of show(), which would spend the advert.
    f.clock.advance(std::chrono::hours(3) + std::chrono::minutes(59));
    EXPECT_TRUE(f.ad->can_show());
    f.clock.advance(std::chrono::minutes(2));
    EXPECT_FALSE(f.ad->can_show());
}

TEST(SandboxAds, BannerLoadsIsDisplayedHidesAndPaysOnce) {
    AdsFixture f;
    BannerViewPtr view = f.ads.create_banner(std::string(published_test_ad_unit(AdFormat::banner)), AdSize::banner(),
                                             AdPosition::top_left);
    view->events.loaded = f.note<>([] { return std::string("loaded"); });
    view->events.paid = f.note<AdValue>([](AdValue) { return std::string("paid"); });
    view->hide();  // hidden while loading: the SDK still displays it once loaded
    view->load({});
    f.seconds(1.3);
    EXPECT_EQ(f.listener.journal, (Journal{"loaded", "paid"}));
    // Guards the index 0 reads below.
    ASSERT_EQ(f.ads.banners().size(), 1u);
    EXPECT_TRUE(f.ads.banners()[0].visible);
    EXPECT_EQ(f.ads.banners()[0].position, AdPosition::top_left);
    view->hide();
    EXPECT_FALSE(f.ads.banners()[0].visible);
    view->show();
    EXPECT_TRUE(f.ads.banners()[0].visible);
    f.seconds(2);
    EXPECT_EQ(f.listener.journal.size(), 2u) << "one paid event per load";

    // A destroyed view leaves the screen and its pending load says nothing.
    view->load({});
    view->destroy();
    f.seconds(1.3);
    EXPECT_TRUE(f.ads.banners().empty());
    EXPECT_EQ(f.listener.journal.size(), 2u);
}

TEST(SandboxAds, BannerLoadFailureKeepsTheViewOffScreen) {
    AdsFixture f([](DeviceProfile& p) { p.ads.fill = 0; });
    BannerViewPtr view = f.ads.create_banner(std::string(published_test_ad_unit(AdFormat::banner)),
                                             f.ads.anchored_adaptive_size(500), AdPosition::bottom);
    EXPECT_EQ(view->size(), (AdSize{500, 62, true}));
    view->events.load_failed = f.note<LoadAdError>([](LoadAdError e) { return "failed " + std::to_string(e.code); });
    view->load({});
    f.seconds(1.3);
    EXPECT_EQ(f.listener.journal, (Journal{"failed 3"}));
    // The view stays in the list after a failed load, marked as not visible; only destroying it
    // removes the entry.
    EXPECT_FALSE(f.ads.banners()[0].visible);
    EXPECT_EQ(f.ads.anchored_adaptive_size(AdSize::full_width).width, SandboxAdNetwork::kScreenWidth);
}

TEST(SandboxAds, StartUpCallsAnswerAndTheirArgumentsAreLogged) {
    AdsFixture f;
    f.ads.set_crash_reporting(false);
    f.ads.set_request_configuration({AdTag::no, AdTag::no, false});
    f.ads.initialize(f.note<std::optional<InitializationStatus>>([](std::optional<InitializationStatus> s) {
        // The status is absent on failure, so it is tested before the adapters are counted.
        return s ? "ready " + std::to_string(s->adapters.size()) : std::string("failed");
    }));
    f.ads.set_application_preference("gad_has_consent_for_cookies", 1);
    f.seconds(0.2);
    EXPECT_EQ(f.listener.journal, (Journal{"ready 1"}));
    EXPECT_TRUE(f.log.contains("ads: crash reporting off"));
    EXPECT_TRUE(f.log.contains(
        "ads: set request configuration child-directed=no under-age-of-consent=no publisher-first-party-id=off"));
    EXPECT_TRUE(f.log.contains("ads: set application preference gad_has_consent_for_cookies=1"));

    // Initialising offline fails, without a status.
    f.device->set_network(false);
    f.ads.initialize(f.note<std::optional<InitializationStatus>>(
        [](std::optional<InitializationStatus> s) { return s ? std::string("ready") : std::string("failed"); }));
    f.seconds(0.2);
    EXPECT_EQ(f.listener.journal.back(), "failed");

    // The preference store outlives the run.
    SandboxAdNetwork again(f.engine, *f.device);
    EXPECT_EQ(again.application_preference("gad_has_consent_for_cookies"), 1);
    EXPECT_EQ(again.application_preference("other"), std::nullopt);
}

TEST(SandboxAds, AppStateNotificationsArriveThroughTheQueue) {
    AdsFixture f;
    const Connection connection =
        f.ads.app_state_changed().connect(f.note<AppState>([](AppState s) { return std::string(app_state_name(s)); }));
    f.engine.set_background(true);
    EXPECT_TRUE(f.listener.journal.empty()) << "not called from inside set_background";
    // Frames still deliver while in the background. Running one after each change lets each
    // notification arrive before the next change.
    f.frames(1);
    f.engine.set_background(false);
    f.frames(1);
    EXPECT_EQ(f.listener.journal, (Journal{"Background", "Foreground"}));
}

TEST(SandboxAds, AnAnswerForAComponentThatIsGoneIsDropped) {
    AdsFixture f;
    f.load_test_ad(AdFormat::interstitial);
    // Destroys the target of the pending callback while the load is in flight. From here the test
    // reads only the log, not the journal.
    f.engine.destroy(f.holder);
    f.seconds(1.3);
    EXPECT_TRUE(f.log.contains("dropped, its target is gone"));
}

}  // namespace
}  // namespace furrow::engine::testing
