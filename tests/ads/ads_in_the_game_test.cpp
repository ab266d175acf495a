// The ad layer in the game's own scenes: what the splash's services object holds and how it is
// set, the panels it lays over every scene, the screens' advert buttons and widgets, the ad test
// panel behind --ads-debug, a device too small for adverts, and the cookie question asked again
// after a no. The headless walks through the game are the scripts of scripts/.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/widgets/MaxMediation.h"
#include "ads/widgets/PluginManager.h"
#include "ads/widgets/QuenzelAdsManager.h"
#include "ads/widgets/RewardReadyCheck.h"
#include "ads/widgets/Testingads.h"
#include "ads/widgets/showinterwin.h"
#include "app/command_line.h"
#include "app/runner/runner.h"
#include "platform/ads/ad_network.h"
#include "platform/ui/ui.h"
#include "scenes/description.h"
#include "services/FirebaseMessagingHandler.h"
#include "services/FirebaseRemoteConfigHandler.h"
#include "services/GameAnalyticsInitializer.h"
#include "services/InAppReview.h"
#include "services/InAppUpdate.h"
#include "services/SolarEngineAnalytics.h"
#include "tests/support/hosted_game.h"
#include "tests/support/temp_dir.h"

namespace furrow::ads_test {
namespace {

namespace fs = std::filesystem;
using test_support::HostedGame;

// The game from the splash, with the engine's log kept.
class Game : public HostedGame {
public:
    // The switch goes in through the device-profile callback given to HostedGame, because the
    // profile belongs to the base class and is settled before this body runs. The body then runs
    // the first step itself, so a test starts with the services already alive.
    explicit Game(int start_scene = 0, bool ads_debug = false)
        : HostedGame(start_scene, [ads_debug](engine::DeviceProfile& p) { p.ads_debug = ads_debug; }) {
        // The sink goes on before the first step, so the start-up lines of the services are in the
        // log as well.
        engine().log().add_sink(&log);
        step();
    }
    // The log is a member of this class and the engine comes from the base class, so the log is
    // destroyed first. Without this removal the engine would still hold a pointer to it while
    // being torn down.
    ~Game() { engine().log().remove_sink(&log); }
    // The cookie question answered, the start-up advert closed, the menu in.
    void to_menu() {
        // Answers yes, so a test that needs the question still open must look at it before calling
        // this. The steps between the actions leave time for the start-up advert to appear and,
        // once it is closed, for the menu to load.
        click("yesButton");
        step(66);
        engine().system<engine::AdNetwork>().close_full_screen_ad();
        step(140);
        // A failed ASSERT leaves this helper, not the test that called it. The caller runs on in
        // whatever scene it is in, and its later failures then follow from this one.
        ASSERT_EQ(engine().active_scene().name, "Menu");
    }
    engine::CaptureSink log;
};

// Looks a panel up by its object's name and gives the order it is drawn in. A higher number lies
// on top.
int order_of(Game& g, const std::string& panel) { return g.component<engine::Panel>(panel).sort_order; }

// Pins the values the game itself sets on the two components, option by option. Other tests rest
// on them, for instance the memory floor and the one-network priority list, so a changed setting
// should fail here first.
TEST(AdsInTheGame, TheServicesObjectHoldsTheControllerAndTheManagerAsTheGameSetsThem) {
    Game g;
    engine::Object& services = g.named("Services");
    auto& controller = g.component<AdsController>("Services");
    auto& manager = g.component<AdmobManager>("Services");
    EXPECT_EQ(AdsController::Instance.get(), &controller);
    // Controller and manager hold a reference to each other, and both directions are checked
    // because calls go both ways: the controller requests adverts and the manager reports
    // full-screen events back.
    EXPECT_EQ(controller._admobManager.get(), &manager);
    EXPECT_EQ(manager.adsController.get(), &controller);
    EXPECT_TRUE(services.keep_alive());

    EXPECT_TRUE(controller.TestMode);
    EXPECT_TRUE(manager._TestMode) << "copied from the controller";
    EXPECT_FALSE(controller.DebugMode) << "only with --ads-debug";
    // With AdMob as the sole entry, the priority walks such as ShowInterstitialAd_All have one
    // network to try before they report that none is available.
    EXPECT_THAT(controller.adPriority, ::testing::ElementsAre(AdNetwork::AdMob));
    EXPECT_TRUE(controller.InternetCheck.repeatCheck);
    EXPECT_EQ(controller.InternetCheck.panel.get(), &g.named("NoInternetPanel"));
    EXPECT_FALSE(g.named("NoInternetPanel").active_self()) << "the device has a network";

    // The options of the loading overlay as they stand at start-up. The controller puts these back
    // at each plain show call after a custom one, so they are the game's lasting behaviour and not
    // just first values.
    const _loadingAdStuff& o = controller._LoadingAdStuff;
    EXPECT_FALSE(o.ShowLoadingBar);
    EXPECT_FALSE(o.ShowWhenLoaded);
    EXPECT_TRUE(o.ShowBackground);
    EXPECT_TRUE(o.PauseTimeScale);
    EXPECT_FALSE(o.PauseAudioListerner);
    EXPECT_EQ(o._CountdownTime, 3);
    EXPECT_EQ(o._Timer_Panel.get(), &g.named("_Timer_Panel"));
    EXPECT_EQ(o._FullScreenBackGround.get(), &g.named("_FullScreenBackGround"));
    EXPECT_EQ(o._CountdownDisplay.get(), &g.component<engine::Text>("_CountdownDisplay"));
    EXPECT_EQ(o.LoadingType_Integer.get(), &g.named("LoadingType_Integer"));
    EXPECT_EQ(o.LoadingType_Bar.get(), &g.named("LoadingType_Bar"));
    EXPECT_EQ(o.Loading_Bar.get(), &g.component<engine::Slider>("Loading_Bar"));
    EXPECT_EQ(o.BlackBackgroundImageForBanners.get(), &g.named("BlackBackgroundImageForBanners"));
    EXPECT_FALSE(o._Timer_Panel->active_self());
    EXPECT_EQ(controller._CookieConsent.consentPanel.get(), &g.named("consentPanel"));
    EXPECT_EQ(controller._CookieConsent.yesButton.get(), &g.component<engine::Button>("yesButton"));
    EXPECT_EQ(controller._CookieConsent.noButton.get(), &g.component<engine::Button>("noButton"));

    EXPECT_TRUE(manager._AskCookieConsent);
    // This switch and the floor of 1 GB below it work together. They are what keeps the 900 MB
    // device of a later test without an ad network.
    EXPECT_TRUE(manager.StopShowingAdsOnLowEndDevices);
    EXPECT_EQ(manager.minRamSize_GB, 1);
    EXPECT_TRUE(manager.UseCoolDown);
    EXPECT_FLOAT_EQ(manager.CoolDownTime, 30);
    EXPECT_TRUE(manager.ShowAppOpenAtStartup);
    EXPECT_TRUE(manager.ShowAppOpenAtResume);
    EXPECT_TRUE(manager.Advanced.HideAllBannersWhenFullScreenAdShown);
    EXPECT_FALSE(manager.Advanced.OnlyHideTopBannersWhenAppOpenShown);
    EXPECT_EQ(manager._InterstitialAdUnit.size(), 1u);
    EXPECT_EQ(manager._RewardedAdUnit.size(), 1u);
    EXPECT_EQ(manager._RewardedInterstitalAdUnit.size(), 1u);
    EXPECT_EQ(manager._AppOpenAdUnit.size(), 1u);
    // An ASSERT, because the two lines below index both entries.
    ASSERT_EQ(manager._BannerAdUnit.size(), 2u);
    EXPECT_EQ(manager._BannerAdUnit[0]._AdPosition, engine::AdPosition::top);
    EXPECT_EQ(manager._BannerAdUnit[1]._AdPosition, engine::AdPosition::bottom);
    // Test mode serves the network's published units, whatever the units say.
    EXPECT_EQ(manager.RewardedAdId.at(0), engine::published_test_ad_unit(engine::AdFormat::rewarded));

    // The places the game holds for services it does not use, created as its scenes expect.
    EXPECT_TRUE(services.get_component<PluginManager>());
    EXPECT_TRUE(services.get_component<MaxMediation>());
    EXPECT_TRUE(services.get_component<QuenzelAdsManager>());
    EXPECT_TRUE(services.get_component<InAppUpdate>());
    EXPECT_TRUE(services.get_component<FirebaseRemoteConfigHandler>());
    EXPECT_TRUE(services.get_component<FirebaseMessagingHandler>());
    EXPECT_TRUE(services.get_component<GameAnalyticsInitializer>());
    EXPECT_TRUE(services.get_component<SolarEngineAnalytics>());
    EXPECT_EQ(InAppReview::Instance.get(), services.get_component<InAppReview>());
}

// Five panels are compared in a chain, each strictly below the next. Only the lowest is measured
// against kOverlayOrder, the rest follow from the chain. A new service panel has to be fitted into
// this order, and below the alert.
TEST(AdsInTheGame, TheServicesPanelsStackAboveEveryScenesAndTheAlertAboveThem) {
    Game g;
    const int no_internet = order_of(g, "NoInternetPanel");
    const int question = order_of(g, "consentPanel");
    const int background = order_of(g, "_FullScreenBackGround");
    const int countdown = order_of(g, "_Timer_Panel");
    const int alert = order_of(g, "alertPanel");
    EXPECT_GE(no_internet, engine::Panel::kOverlayOrder);
    EXPECT_LT(no_internet, question);
    EXPECT_LT(question, background);
    EXPECT_LT(background, countdown);
    EXPECT_LT(countdown, alert) << "the quit question must be answerable over any of them";

    // The cookie question is on top of the splash and published for the bot.
    EXPECT_EQ(engine::top_panel(g.engine()), &g.component<engine::Panel>("consentPanel"));
    const scenes::OverlayDescription* overlays = scenes::published_overlays(g.engine());
    // Stops the test here if nothing is published, since the lines below read through the pointer.
    ASSERT_TRUE(overlays);
    EXPECT_EQ(overlays->cookie_question.get(), &g.named("consentPanel"));
    EXPECT_EQ(overlays->cookie_yes.get(), &g.component<engine::Button>("yesButton"));
    EXPECT_EQ(overlays->no_internet.get(), &g.named("NoInternetPanel"));
    EXPECT_EQ(overlays->no_internet_close.get(), &g.component<engine::Button>("NoInternetClose"));
    EXPECT_EQ(overlays->advert_countdown.get(), &g.named("_Timer_Panel"));
    // The button is checked through the description of its handlers, so the binding is tested
    // without pressing it. Contains leaves room for further handlers on the same button.
    EXPECT_THAT(g.component<engine::Button>("Check").on_click.describe(), ::testing::Contains("AdsController.Check"));

    // Over the menu too.
    g.to_menu();
    g.click("PrivacyAccept");
    // The countdown panel comes up at the call itself, so it can be checked without a step in
    // between and whether or not an advert is loaded.
    AdsController::Instance->ShowInterstitialAd_Loading_Admob(0);
    EXPECT_EQ(engine::top_panel(g.engine()), &g.component<engine::Panel>("_Timer_Panel"));
}

// Two games are used: one walked from the splash to see a button change once its advert is in, and
// one started in a level to see that its objects carry the components.
TEST(AdsInTheGame, RewardedButtonsWaitForAnAdvertAndACompletedLevelBringsAnInterstitial) {
    Game g;
    g.to_menu();
    for (const char* name : {"WatchVideoForCoinsmain", "CargoLevelAdNext", "skipads", "WatchVideoForCoins"})
        EXPECT_TRUE(g.named(name).get_component<RewardReadyCheck>()) << name;
    g.click("PrivacyAccept");
    EXPECT_FALSE(g.component<engine::Button>("WatchVideoForCoinsmain").interactable) << "nothing loaded yet";
    // 480 steps, enough for the rewarded advert to load and for the button to notice it. The same
    // button was checked just before, so the change comes from this wait.
    g.step(8 * 60);
    EXPECT_TRUE(g.component<engine::Button>("WatchVideoForCoinsmain").interactable) << "the rewarded advert is in";

    // Starts directly in scene 2, with no cookie question or menu on the way. Here the test looks
    // at which components the objects carry and plays nothing.
    Game level(2);
    EXPECT_TRUE(level.named("skipads").get_component<RewardReadyCheck>());
    EXPECT_TRUE(level.named("CompletedPanel").get_component<showinterwin>());
}

// Both settings run through the same checks, so the counts show one panel with the switch and none
// at all without it, not a hidden one.
TEST(AdsInTheGame, TheAdTestPanelIsThereOnlyWithTheDebugSwitch) {
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "--ads-debug" : "without");
        Game g(0, debug);
        EXPECT_EQ(g.component<AdsController>("Services").DebugMode, debug);
        g.to_menu();
        EXPECT_EQ(g.engine().find_objects("AdTestPanel").size(), debug ? 1u : 0u);
        EXPECT_EQ(g.engine().find_objects("AdTestsButton").size(), debug ? 1u : 0u);
        EXPECT_EQ(g.engine().find_components<Testingads>(true).size(), debug ? 1u : 0u);
        EXPECT_EQ(g.log.contains("###AdsController### "), debug) << "framed lines only with the switch";
        // What follows reads the test panel's buttons, which are there only in the debug run.
        if (!debug) continue;
        // Every operation of the panel is on one of its pages.
        std::vector<std::string> bound;
        // Gathers the handlers of the scene's buttons into one flat list, so the check does not
        // depend on which page of the panel a button sits on.
        for (engine::Button* b : g.engine().find_components<engine::Button>(true))
            for (const std::string& handler : b->on_click.describe())
                bound.push_back(handler);
        // Whole descriptions are compared, argument included: a button bound to
        // HideBanner_Admob(0) would not satisfy HideBanner_Admob(1). A renamed operation or a
        // changed argument has to be changed here too.
        for (const char* handler : {"Testingads.ShowBanner_Admob(0)",
                                    "Testingads.HideBanner_Admob(1)",
                                    "Testingads.DestroyBanner_Admob(0)",
                                    "Testingads.HideBanner_All",
                                    "Testingads.ShowInterStitial_Admob",
                                    "Testingads.ShowInterStitialLoading_Admob",
                                    "Testingads.ShowRewarded_Admob",
                                    "Testingads.ShowRewardedLoading_Admob",
                                    "Testingads.ShowRewardedInterstitial_Admob",
                                    "Testingads.ShowRewardedInterstitialLoading_Admob",
                                    "Testingads.ShowInterStitial_All",
                                    "Testingads.ShowInterStitial_Loading_All",
                                    "Testingads.ShowRewarded_All",
                                    "Testingads.ShowRewardedAd_Loading_All",
                                    "Testingads.ShowBanner_MAX(0)",
                                    "Testingads.HideBanner_MAX(0)",
                                    "Testingads.ShowInterStitial_MAX",
                                    "Testingads.ShowInterStitial_Loading_MAX",
                                    "Testingads.ShowRewarded_MAX",
                                    "Testingads.ShowRewardedLoading_Max",
                                    "Testingads.ShowDebugger_Max",
                                    "AdsController.Test_ShowReward_Admob",
                                    "AdsController.Test_ShowRewardLoading_Admob",
                                    "AdsController.Test_ShowRewardInter_Admob",
                                    "AdsController.Test_ShowRewardInterLoading_Admob",
                                    "AdsController.Test_ShowReward_Max",
                                    "AdsController.Test_ShowRewardedAd_Loading_Max",
                                    "AdsController.Test_ShowReward_QuenzelAds",
                                    "AdsController.Test_ShowRewardedAd_Loading_QuenzelAds",
                                    "AdsController.Test_ShowReward_All(0)",
                                    "AdsController.Test_ShowRewardedAd_Loading_All(0)",
                                    "AdsController.RemoveAds_ExceptRewarded",
                                    "AdsController.RemoveAds_All",
                                    "AdsController.RevokeAds",
                                    "AdmobManager.OpenPrivacyOptions",
                                    "AdmobManager.ResetConsentInformation"})
            EXPECT_THAT(bound, ::testing::Contains(handler));
        const scenes::SceneDescription* menu = scenes::published(g.engine());
        ASSERT_TRUE(menu);
        // The panel's way out must be among the scene's published back buttons, or whatever leaves
        // pages by that list would not find it.
        EXPECT_THAT(menu->back_buttons,
                    ::testing::Contains(engine::Ref<engine::Button>(&g.component<engine::Button>("AdTestsBack"))));
    }
}

// Uses HostedGame directly, because Game can set nothing but the debug switch. The log is
// therefore attached and removed by hand.
TEST(AdsInTheGame, ADeviceBelowTheMemoryFloorStartsNoAdNetwork) {
    // 900 MB is under the manager's floor of 1 GB, so the check at start-up should stop everything
    // that follows the cookie question.
    HostedGame small(0, [](engine::DeviceProfile& p) { p.system_memory_mb = 900; });
    engine::CaptureSink log;
    small.engine().log().add_sink(&log);
    small.step();
    small.click("yesButton");
    // 1200 steps, against the 206 that to_menu takes. No advert is closed on the way, so reaching
    // the menu also shows that nothing waits for one.
    small.step(20 * 60);
    // The sink is a local declared after the game and so destroyed before it. Its lines stay
    // readable once it is detached.
    small.engine().log().remove_sink(&log);
    EXPECT_EQ(small.engine().active_scene().name, "Menu");
    // The answer is still recorded, which shows that the start-up did run. Without this line the
    // missing entries below could also mean that nothing had happened.
    EXPECT_TRUE(log.contains("Consent for cookies: ACCEPTED"));
    EXPECT_FALSE(log.contains("consent: update")) << "no consent gathered";
    EXPECT_FALSE(log.contains("ads: initialize"));
    // The text ends with a space and names no format, so it matches a load line of whichever kind,
    // such as "ads: load rewarded unit=".
    EXPECT_FALSE(log.contains("ads: load ")) << "no advert of any kind";
    EXPECT_FALSE(log.contains("ads: create banner"));
}

// One script of scripts/ played by `furrow run` on the data directory given.
int run_script(const std::string& script, const fs::path& data, std::string& out) {
    // The scripts are found from the source tree. Without the variable the current directory is
    // taken, so the test must then be started from the top of the sources.
    const char* source = std::getenv("FURROW_SOURCE_DIR");
    const fs::path file = fs::path(source ? source : ".") / "tests/ads/scripts" / script;
    app::CommandLine cli;
    app::runner::add_run_command(cli);
    std::ostringstream out_stream, err_stream;
    // The command runs inside the test process with its own streams, so its exit code and its text
    // can both be checked. Zero means the script played through.
    const int code = cli.run({"run", file.string(), "--data", data.string(), "--ads-debug"}, out_stream, err_stream);
    // Replaces what an earlier run left in the string. Errors come after the whole normal output,
    // not in the order they were written.
    out = out_stream.str() + err_stream.str();
    return code;
}

TEST(AdsInTheGame, ANoToTheCookieQuestionIsAskedAgainAtTheNextStartAndAYesIsNot) {
    // The answer is kept in the data directory. Each answer gets a directory of its own, and a
    // second run over the same directory is the next start.
    const test_support::TempDir said_no("furrow-cookies"), said_yes("furrow-cookies");
    std::string out;
    // An ASSERT, because the second run means nothing if the first did not get its answer stored.
    ASSERT_EQ(run_script("cookie_question_no.furrow", said_no.path(), out), 0) << out;
    EXPECT_EQ(run_script("cookie_question_no.furrow", said_no.path(), out), 0) << "asked again\n" << out;
    ASSERT_EQ(run_script("cookie_question.furrow", said_yes.path(), out), 0) << out;
    // The same script must now fail: it expects the question on screen, and after a stored yes it
    // is not there.
    EXPECT_NE(run_script("cookie_question.furrow", said_yes.path(), out), 0) << "a yes is kept: no question\n" << out;
    // The string holds the last run alone. A non-zero code could come from a missing script or
    // another step, so the reason for the failure is checked too.
    EXPECT_THAT(out, ::testing::HasSubstr("expected 'consentPanel' active, got inactive"));
}

}  // namespace
}  // namespace furrow::ads_test
