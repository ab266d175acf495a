// App-open adverts: the one chance at start-up, returns from the background, the 4-hour expiry on
// the injected wall clock, the refusals, and a build without app-open units.

#include <gtest/gtest.h>

#include "tests/ads/admob_fixture.h"

namespace furrow::ads_test {
namespace {

// The switch is set from build_splash, after the default units are filled in and before the first
// frame runs, so the manager has it from the start of the run. The start-up switch is left at its
// default.
Options at_resume() {
    return {.scene = [](AdmobManager& m, AdsController&) { m.ShowAppOpenAtResume = true; }};
}

// Sends the game to the background and brings it back, `away` real seconds later.
void leave_and_return(AdsScene& scene, double away = 1) {
    // Frames keep running while the game is away, and the wall clock moves with them: the default
    // of 1 s is 60 frames. The advert requested at the background can therefore load before the
    // return.
    scene.engine.set_background(true);
    scene.seconds(away);
    scene.engine.set_background(false);
    // Two frames let the return take effect, so a caller can check the screen and the log straight
    // after this call.
    scene.frames(2);
}

// False both when nothing is on screen and when a full-screen advert of another format is, so the
// format is read only after the empty check.
bool app_open_on_screen(const AdsScene& scene) {
    const auto ad = scene.ads->full_screen_ad();
    return ad && ad->format == AdFormat::app_open;
}

// Each case builds its own scene, because the start-up chance is used up once per run and the log
// counts from the scene's start.
TEST(AdmobAppOpen, ShownOnceAtStartWhileTheFirstSceneIsUp) {
    struct Case {
        const char* what;
        bool at_startup;
        bool leave_first_scene;
        double latency;
        bool shown;
    };
    const Case cases[] = {
        {"loaded after a second", true, false, 1, true},
        {"loaded after three seconds", true, false, 3, true},
        {"the first scene left before it loaded", true, true, 3, false},
        {"not asked for", false, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsScene scene({.device = [&c](DeviceProfile& p) { p.ads.latency = c.latency; },
                        .scene = [&c](AdmobManager& m, AdsController&) { m.ShowAppOpenAtStartup = c.at_startup; }});
        scene.start();
        // This comes one frame after the start, long before the 3 s load can answer. The manager
        // is still read below, so the check relies on its object outliving the first scene.
        if (c.leave_first_scene) scene.engine.load_scene(kMenu);
        // The wait covers the latency with a quarter to spare and 1.1 s more: 2.35 s for a latency
        // of 1 and 4.85 s for a latency of 3.
        scene.seconds(c.latency * 1.25 + 1.1);
        EXPECT_EQ(app_open_on_screen(scene), c.shown);
        // The switch must be off in all four cases, so a start-up chance that came to nothing is
        // spent as well and cannot fire later in the run.
        EXPECT_FALSE(scene.manager().ShowAppOpenAtStartup) << "one chance per run";
        EXPECT_EQ(scene.manager().isShowingAppopen, c.shown);
        if (c.shown) {
            EXPECT_TRUE(scene.logged(debug("Showing AppOpen Ad.")));
            ASSERT_TRUE(scene.ads->close_full_screen_ad());
            // The close is reported on the next frame; without it the closed line and the emptied
            // slot would not be there yet.
            scene.frames(1);
            EXPECT_TRUE(scene.logged(debug("App open ad full screen content Closed.")));
            EXPECT_FALSE(scene.manager()._appOpenAd[0]) << "the spent advert is dropped";
            // Empty and idle together mean that no successor was requested. The other full-screen
            // kinds reload when they close, while an app-open slot waits for the next background.
            EXPECT_FALSE(scene.manager().isLoadingAppopenAd[0]);
        }
    }
}

// One scene goes through three returns in a row: one that shows the advert, one while it is still
// up, and two after the close, either side of the cool-down. The order matters, since each part
// starts from the state the last one left.
TEST(AdmobAppOpen, ReturnsFromTheBackground) {
    AdsScene scene(at_resume());
    scene.start();
    scene.seconds(3);
    ASSERT_TRUE(scene.manager()._appOpenAd[0]);
    leave_and_return(scene);
    EXPECT_TRUE(scene.logged(debug("App State changed to : Background")));
    EXPECT_TRUE(scene.logged(debug("isLoadingAppopenAd = true"))) << "the loaded advert keeps its slot busy";
    EXPECT_TRUE(scene.logged(debug("App State changed to : Foreground")));
    ASSERT_TRUE(app_open_on_screen(scene));

    // Back again while it is on screen: nothing more is shown, the state line still comes.
    const std::size_t shows = scene.count(debug("Showing AppOpen Ad."));
    leave_and_return(scene);
    // The log is never emptied within a scene, so this counts both returns so far.
    EXPECT_EQ(scene.count(debug("App State changed to : Foreground")), 2u);
    EXPECT_EQ(scene.count(debug("Showing AppOpen Ad.")), shows);

    // After it closed, the next advert comes with the next background; the cool-down keeps the
    // first return within 5 s away.
    ASSERT_TRUE(scene.ads->close_full_screen_ad());
    scene.frames(1);
    EXPECT_FALSE(scene.manager().isShowingAppopen);
    // The return falls about 1.5 s after the close, inside the 5 s cool-down, so it is refused
    // even though the background had asked for a new advert.
    leave_and_return(scene, 1.5);
    EXPECT_TRUE(scene.logged(debug("AppOpenAd _appOpenCooldownActive call debounced")));
    EXPECT_FALSE(app_open_on_screen(scene));
    // With the next trip this makes about 7.5 s since the close (1.5 + 4 + 2), past the cool-down.
    // It also shows that a debounced return does not use up the waiting advert.
    scene.seconds(4);
    leave_and_return(scene, 2);
    EXPECT_TRUE(app_open_on_screen(scene));
}

TEST(AdmobAppOpen, ExpiresFourHoursAfterItsLoad) {
    AdsScene scene(at_resume());
    scene.start();
    scene.seconds(3);
    ASSERT_TRUE(scene.manager()._appOpenAd[0]);
    // Taken once the first advert has loaded, so the count below isolates the request that the
    // expiry causes.
    const std::size_t loads = scene.sdk_loads(AdFormat::app_open);
    scene.engine.set_background(true);
    scene.frames(2);
    // Only the wall clock jumps. Engine time sees no more than the few frames around it, so the
    // advert can expire only if its age is measured on the wall clock.
    scene.clock.advance(std::chrono::hours(4) + std::chrono::seconds(1));
    scene.engine.set_background(false);
    scene.frames(2);
    EXPECT_FALSE(app_open_on_screen(scene));
    EXPECT_TRUE(scene.logged(debug("Destroying app open ad.")));
    EXPECT_TRUE(scene.logged(debug("DateTime.Now > _expireTime ")));
    EXPECT_EQ(scene.sdk_loads(AdFormat::app_open), loads + 1) << "a new request goes out at once";
    // Time for the replacement to load. The expired return itself shows nothing, and the next one
    // finds the new advert in the slot.
    scene.seconds(2);
    leave_and_return(scene);
    EXPECT_TRUE(app_open_on_screen(scene)) << "the new advert is shown at the next return";
}

// The other side of the limit. The advert loaded at some point in the first 3 s, so at the return
// its age is at most about 3 h 59 min 53 s: 3 s, a few frames, and the jump of four hours less 10
// s.
TEST(AdmobAppOpen, StillValidJustBeforeFourHours) {
    AdsScene scene(at_resume());
    scene.start();
    scene.seconds(3);
    scene.engine.set_background(true);
    scene.frames(2);
    scene.clock.advance(std::chrono::hours(4) - std::chrono::seconds(10));
    scene.engine.set_background(false);
    scene.frames(2);
    EXPECT_TRUE(app_open_on_screen(scene));
}

// With a latency of 5 s the first request is still in flight after one frame, so the slot holds no
// advert and no load time has been set by an answer.
TEST(AdmobAppOpen, AReturnBeforeAnyLoadTakesTheExpiryPath) {
    AdsScene scene({.device = [](DeviceProfile& p) { p.ads.latency = 5; },
                    .scene = [](AdmobManager& m, AdsController&) { m.ShowAppOpenAtResume = true; }});
    scene.start();
    // Called directly, without a trip to the background, so the background's own request cannot
    // blur the load count below.
    scene.manager().ShowAppOpenAdIfAvailable(0);
    EXPECT_TRUE(scene.logged(debug("DateTime.Now > _expireTime ")));
    EXPECT_TRUE(scene.logged(debug("isLoadingAppopenAd = true"))) << "the start-up request is still busy";
    // The slot is empty, so there is nothing to destroy, and the request that the expiry path
    // makes is turned away by the busy flag. That leaves the single load of the start-up.
    EXPECT_FALSE(scene.logged(debug("Destroying app open ad.")));
    EXPECT_EQ(scene.sdk_loads(AdFormat::app_open), 1u);
}

TEST(AdmobAppOpen, Refusals) {
    struct Case {
        const char* what;
        Options options;
        // Applied after start-up and three more seconds, so a refusal shows that the condition is
        // read again at the return and not just at launch.
        void (*before)(AdsScene&);
        const char* line;
    };
    // The low-end case raises the manager's minimum instead of shrinking the device, which lets
    // the start-up run normally first. The empty options of the first case show that the resume
    // switch is off by default.
    const Case cases[] = {
        {"resume off", {}, [](AdsScene&) {}, "ShowAppOpenAtResume is FALSE"},
        {"adverts removed during the run", at_resume(), [](AdsScene& s) { s.controller()._adsRemoved = true; },
         "Ads Removed Through RemoveAds Function"},
        {"low-end device", at_resume(), [](AdsScene& s) { s.manager().minRamSize_GB = 64; },
         "lowDeviceSpecs == true so returning without destroy banner"},
        {"an empty id", at_resume(), [](AdsScene& s) { s.manager()._AppOpenAdId[0].clear(); },
         "ADMOB _AppOpenAdId at index 0 is Empty, Returning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsScene scene(c.options);
        scene.start();
        scene.seconds(3);
        c.before(scene);
        leave_and_return(scene);
        EXPECT_TRUE(scene.logged(debug(c.line)));
        EXPECT_FALSE(app_open_on_screen(scene));
    }
    // "resume off" ends before the state line.
    AdsScene scene;
    // A default scene repeats the first case here because the table can check that a line came,
    // but not that one stayed away.
    scene.start();
    leave_and_return(scene);
    EXPECT_FALSE(scene.logged(debug("App State changed to : Foreground")));
}

TEST(AdmobAppOpen, NoUnitsConfigured) {
    // This runs after build_splash has filled in its units, so clearing the list really leaves
    // none. Both switches are on, so the empty list is met at start-up and again around the
    // return.
    AdsScene scene({.scene = [](AdmobManager& m, AdsController&) {
        m._AppOpenAdUnit.clear();
        m.ShowAppOpenAtResume = true;
        m.ShowAppOpenAtStartup = true;
    }});
    scene.start();
    EXPECT_TRUE(scene.logged(debug("ADMOB _AppOpenAdUnit is Empty, Returning")));
    leave_and_return(scene);
    EXPECT_TRUE(scene.logged(debug("_AppOpenAdUnit 0 is null, Returning")));
    EXPECT_TRUE(scene.logged(debug("_AppOpenAdUnit index is out of range")));
    EXPECT_EQ(scene.sdk_loads(AdFormat::app_open), 0u);
}

TEST(AdmobAppOpen, AFailedLoadWaitsForTheNextChance) {
    AdsScene scene({.device = [](DeviceProfile& p) { p.ads.fill = 0; },
                    .scene = [](AdmobManager& m, AdsController&) { m._ExtraErrorLogs = true; }});
    scene.start();
    scene.seconds(2);
    EXPECT_TRUE(scene.logged("###ADMOB### App open ad failed to load an ad with error : Code: 3"));
    EXPECT_TRUE(scene.logged("Load error string: Code: 3"));
    EXPECT_TRUE(scene.logged("Response info: {ResponseId: sandbox-"));
    // The flag has to fall after a failure. If it stayed up, the request at the next background
    // would be refused as busy and the slot would stay empty for the rest of the run.
    EXPECT_FALSE(scene.manager().isLoadingAppopenAd[0]);
    scene.seconds(10);
    EXPECT_EQ(scene.sdk_loads(AdFormat::app_open), 1u) << "no retry by itself";
    // The resume switch is at its default, off, in this scene. The request made at the background
    // therefore does not depend on it; only the show at the return does.
    leave_and_return(scene);
    EXPECT_EQ(scene.sdk_loads(AdFormat::app_open), 2u) << "the background asks again";
}

}  // namespace
}  // namespace furrow::ads_test
