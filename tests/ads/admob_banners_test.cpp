// Banner slots: loaded on their first show and reused, hidden before they load, failed loads
// without a retry, destroyed, refused when adverts are removed, sized as their units ask, and
// stepping aside for full-screen and app-open adverts as the two options say.

#include <gtest/gtest.h>

#include "tests/ads/admob_fixture.h"

namespace furrow::ads_test {
namespace {

// What the phone's screen shows of banner `slot`: nothing, hidden or visible.
std::string on_screen(AdsScene& scene, int slot) {
    // The manager's slot is asked first, then the network's list, so a view that the manager has
    // let go of reads as "none" whatever the network still holds.
    const engine::BannerViewPtr& view = scene.manager()._bannerViews[static_cast<std::size_t>(slot)];
    if (!view) return "none";
    // The position is part of the match because the unit id alone may not tell the slots apart:
    // both can run on the same test unit. Slot 0 sits at the top and slot 1 at the bottom.
    for (const auto& b : scene.ads->banners())
        if (b.unit_id == view->unit_id() && b.position == view->position()) return b.visible ? "visible" : "hidden";
    // A view that the manager holds but the network does not list counts as nothing on screen.
    return "none";
}

// Slot `slot`'s flags as "loaded showing for-all-ads", 1 or 0 each.
std::string flags(AdsScene& scene, int slot) {
    // Read the string as three digits: "110" is loaded and showing, "100" is loaded but hidden,
    // and "010" is wanted on screen with nothing loaded.
    const auto i = static_cast<std::size_t>(slot);
    const AdmobManager& m = scene.manager();
    return std::string(m._bannerLoaded[i] ? "1" : "0") + (m._bannerShowing[i] ? "1" : "0") +
           (m._bannerShowingForAllADs[i] ? "1" : "0");
}

// Each case is a small script of steps played on slot 0 of a fresh scene. The result is checked
// from four sides: the screen, the manager's flags, the number of views and loads, and one log
// line.
TEST(AdmobBanners, SlotStates) {
    using Step = void (*)(AdsScene&);
    const Step show = [](AdsScene& s) { s.manager().Show_BannerAd(0); };
    const Step hide = [](AdsScene& s) { s.manager().Hide_BannerAd(0); };
    const Step destroy = [](AdsScene& s) { s.manager().Destroy_BannerAd(0); };
    // The one step that runs frames. A load is answered only during a wait, so steps placed before
    // it act on a banner that is still loading.
    const Step wait = [](AdsScene& s) { s.seconds(1.5); };
    struct Case {
        const char* what;
        double fill;
        std::vector<Step> steps;
        const char* screen;
        const char* flags;
        // Doubles as the expected number of loads, since a view is loaded once and never retried.
        std::size_t views_created;
        const char* line;  // the start of a framed line
    };
    // The showing flag records what the game wants, not what is visible: a failed banner ends as
    // "010" and hidden on screen. Hiding and showing again reuses the view, even a failed one, so
    // the count stays at 1. Only a destroy followed by a show makes a second view. A hide before
    // the answer does not cancel the load: the banner ends loaded but hidden, "100".
    const Case cases[] = {
        {"shown", 1, {show, wait}, "visible", "110", 1, "OnBannerAdLoaded"},
        {"shown twice",
         1,
         {show, wait, show},
         "visible",
         "110",
         1,
         "Already bannerShowing [0] because _bannerShowing[0]==true"},
        {"shown, hidden, shown", 1, {show, wait, hide, show}, "visible", "110", 1, "Banner showb at index 0"},
        {"hidden before it loads",
         1,
         {show, hide, wait},
         "hidden",
         "100",
         1,
         "OnBannerAdLoaded Called Hide Because _bannerShowing[index] == false"},
        {"failed",
         0,
         {show, wait},
         "hidden",
         "010",
         1,
         "_bannerViews 0 Banner ad failed to load with error: Code: 3, Domain: sandbox.ads, Message: No fill."},
        {"failed, no retry", 0, {show, wait, hide, show, wait}, "hidden", "010", 1, "Banner showb at index 0"},
        {"destroyed", 1, {show, wait, destroy}, "none", "000", 1, "Destroying Banner at 0"},
        {"destroyed and shown again",
         1,
         {show, wait, destroy, show, wait},
         "visible",
         "110",
         2,
         "Banner Not Loaded at index 0 so loading to Show"},
        {"destroyed while empty", 1, {destroy}, "none", "000", 0, "Destroy_BannerAd [0] Called"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsScene scene({.device = [&c](DeviceProfile& p) { p.ads.fill = c.fill; }});
        scene.start();
        for (const Step step : c.steps)
            step(scene);
        EXPECT_EQ(on_screen(scene, 0), c.screen);
        EXPECT_EQ(flags(scene, 0), c.flags);
        EXPECT_EQ(scene.count("ads: create banner"), c.views_created);
        EXPECT_EQ(scene.sdk_loads(AdFormat::banner), c.views_created) << "one load per view, no retries";
        // Matched without the closing frame, so a case can give just the beginning of a longer
        // line.
        EXPECT_TRUE(scene.logged("###ADMOB### " + std::string(c.line)));
        EXPECT_EQ(on_screen(scene, 1), "none") << "the other slot is untouched";
    }
}

TEST(AdmobBanners, TheFirstShowLogsItsSteps) {
    AdsScene scene;
    scene.start();
    // No frames run after this call, so the log holds what the show itself wrote and nothing from
    // the load's answer.
    scene.manager().Show_BannerAd(1);
    const std::vector<std::string> expected = {
        debug("Show_BannerAd [1] Called"),
        debug("_bannerLoaded[index] at index 1 is False"),
        debug("_Banner LoadAndShow called "),
        debug("Banner Not Loaded at index 1 so loading to Show"),
    };
    std::vector<std::string> framed;
    // Leaving out the first letter matches both "Banner" and "banner". The rfind at position 0
    // keeps lines that begin with the manager's frame, which leaves out the network's own "ads: "
    // lines.
    for (const auto& t : scene.log.texts())
        if (t.find("anner") != std::string::npos && t.rfind("###ADMOB###", 0) == 0) framed.push_back(t);
    // The whole list is compared, so a changed order or an extra banner line fails as well as a
    // missing one.
    EXPECT_EQ(framed, expected);
    EXPECT_TRUE(scene.logged("ads: create banner #") && scene.logged("position=bottom"));
}

TEST(AdmobBanners, AdsRemovedLeavesTheSlotEmptyButWanted) {
    // Saved before the first scene is built, so the manager starts with adverts already removed.
    AdsScene scene({.store = [](engine::PrefsStore& s) { s.set_int("AdsRemoved", 1); }});
    scene.start();
    scene.manager().Show_BannerAd(0);
    EXPECT_TRUE(scene.logged(debug("Ads Removed Through RemoveAds Function")));
    // The first call was refused but had already marked the slot as showing. The second therefore
    // stops earlier, at the already-showing check, and does not reach the removal line again. That
    // is the "010" below: wanted, never loaded.
    scene.manager().Show_BannerAd(0);
    EXPECT_TRUE(scene.logged(debug("Already bannerShowing [0] because _bannerShowing[0]==true")));
    EXPECT_EQ(flags(scene, 0), "010");
    EXPECT_EQ(scene.count("ads: create banner"), 0u);
}

TEST(AdmobBanners, SizesAsTheUnitsAskForThem) {
    struct Case {
        // The size the unit asks for, written over slot 0's default before the manager's first
        // frame.
        BannerAdSize size;
        // The text runs on into "position" so that a fixed size cannot be mistaken for an adaptive
        // one: an adaptive line has the word "adaptive" between the size and the position.
        const char* created;
    };
    const Case cases[] = {
        {BannerAdSize::Banner, "size=320x50 position"},
        {BannerAdSize::MediumRectangle, "size=300x250 position"},
        {BannerAdSize::IABBanner, "size=468x60 position"},
        {BannerAdSize::Leaderboard, "size=728x90 position"},
        {BannerAdSize::adaptiveSize, "size=915x62 adaptive position"},
        {BannerAdSize::adaptiveCustomSize_500, "size=500x62 adaptive position"},
        {BannerAdSize::collapsible, "size=320x50 position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.size));
        AdsScene scene({.scene = [&c](AdmobManager& m, AdsController&) { m._BannerAdUnit[0].adSize = c.size; }});
        scene.start();
        scene.manager().Show_BannerAd(0);
        // The creation line is written within the show call, so no frame is needed before it is
        // looked for.
        EXPECT_TRUE(scene.logged(c.created));
    }
}

// Banners around full-screen adverts: which ones step aside and which come back.
TEST(AdmobBanners, AroundFullScreenAndAppOpenAdverts) {
    enum class Advert { interstitial, app_open };
    struct Case {
        const char* what;
        bool hide_all;
        bool only_top;
        Advert advert;
        bool game_hides_top;  // the game hides the top banner itself before the advert
        const char* during;   // top, bottom
        const char* after;
    };
    // Hiding all takes precedence: with both options on, the bottom banner steps aside too. The
    // top-only option acts for app-open adverts and leaves an interstitial's banners alone. A
    // banner the game hid itself must still be hidden after the close, so the restore may bring
    // back only what the advert pushed aside.
    const Case cases[] = {
        {"hide all, interstitial", true, false, Advert::interstitial, false, "hidden hidden", "visible visible"},
        {"hide all, app open", true, true, Advert::app_open, false, "hidden hidden", "visible visible"},
        {"hide all keeps a banner the game hid", true, false, Advert::interstitial, true, "hidden hidden",
         "hidden visible"},
        {"both off", false, false, Advert::interstitial, false, "visible visible", "visible visible"},
        {"both off, app open", false, false, Advert::app_open, false, "visible visible", "visible visible"},
        {"only the top ones, app open", false, true, Advert::app_open, false, "hidden visible", "visible visible"},
        {"only the top ones, interstitial", false, true, Advert::interstitial, false, "visible visible",
         "visible visible"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsScene scene({.scene = [&c](AdmobManager& m, AdsController&) {
            m.Advanced.HideAllBannersWhenFullScreenAdShown = c.hide_all;
            m.Advanced.OnlyHideTopBannersWhenAppOpenShown = c.only_top;
        }});
        scene.start();
        // Long enough for the interstitial and the app-open advert to be waiting in their slots,
        // so either show below opens at once.
        scene.seconds(14);
        AdmobManager& m = scene.manager();
        m.Show_BannerAd(0);
        m.Show_BannerAd(1);
        scene.seconds(1.5);
        // Hidden after it has loaded, which gives the "100" expected at the end of that case.
        if (c.game_hides_top) m.Hide_BannerAd(0);
        if (c.advert == Advert::interstitial)
            m.ShowInterstitialAd(0);
        else
            m.ShowAppOpenAdIfAvailable(0);
        // No frame has run since the show, so the banners must have stepped aside within the call
        // itself.
        ASSERT_TRUE(scene.ads->full_screen_ad());
        EXPECT_EQ(on_screen(scene, 0) + " " + on_screen(scene, 1), c.during);
        // Holds in all cases, including those where both banners stay visible, so the cover does
        // not depend on the two options.
        EXPECT_TRUE(scene.banner_cover().active_self()) << "the controller covers the banner area";
        ASSERT_TRUE(scene.ads->close_full_screen_ad());
        scene.frames(1);
        EXPECT_EQ(on_screen(scene, 0) + " " + on_screen(scene, 1), c.after);
        EXPECT_FALSE(scene.banner_cover().active_self());
        // The last digit must be back to 0: a hide for an advert is temporary and leaves no mark
        // on the slot once the advert has closed.
        EXPECT_EQ(flags(scene, 0), c.game_hides_top ? "100" : "110");
        EXPECT_EQ(scene.count("ads: create banner"), 2u) << "the views are reused";
    }
}

}  // namespace
}  // namespace furrow::ads_test
