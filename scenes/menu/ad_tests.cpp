// The ad test panel, for the game's developers: built only when the device runs with the ad
// controller's debug switch (`--ads-debug`) and a controller is live, opened from the main menu's
// "Ad tests" button. Objects, by name:
//   AdTestsButton          on MenuPanel, opens AdTestPanel
//   AdTestPanel            Testingads; adstext (whether the controller is in test mode); a button
//                          per page; AdTestsBack
//     AdTestBanners        the panel's banner operations on slots 0 and 1
//     AdTestFullScreen     its AdMob interstitial, rewarded and rewarded-interstitial operations
//     AdTestPriority       its priority walks
//     AdTestMax            its operations of the network the game has no back end for
//     AdTestHooks          the controller's Test_ hooks
//     AdTestRemoval        the controller's removal of adverts and the manager's consent tools
//   each page with its buttons, named after the handler they call (a slot's index appended), and a
//   back button.

#include <string>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/widgets/Testingads.h"
#include "platform/device/device.h"
#include "scenes/menu/menu.h"

namespace furrow::scenes::menu {

namespace {

// One page of the panel: a panel over it, opened by a button on it.
class Page {
public:
    // Builds the page's panel under the test panel, then its open button on the test panel at the
    // given height, then its back button. The page's own buttons come later, through add and bind.
    // A Page is a building aid: the clicks are tied to the engine's objects and to the handlers'
    // targets, so nothing needs the Page once its rows are placed.
    Page(Engine& engine, Object& test_panel, std::string name, std::string title, AdTests& tests, float at_y)
        : engine_(engine), tests_(tests) {
        // The name is moved away here, which is why the next lines read it back from the panel.
        // The title is copied instead, because the open button below still needs it.
        panel_ = &panel(engine, std::move(name), &test_panel, title).object();
        button(engine, panel_->name() + "Open", &test_panel, std::move(title), 0, {560, at_y})
            .on_click.bind_set_active(*panel_, true);
        // The test panel's own back button has the same hotkey and position, so "back" is found in
        // one place at both depths.
        engine::Button& back = button(engine, panel_->name() + "Back", panel_, "Back", 'k', {100, 640});
        back.on_click.bind_set_active(*panel_, false);
        // The list ends up in the scene description, where publish_description adds it to the
        // menu's other back buttons.
        tests_.back_buttons.push_back(&back);
    }

    // A button named after `handler` (and `index`, when it takes one) on the next row.
    engine::Button& add(std::string handler, std::string caption) {
        // The post-increment gives the first button y 140, the second 184, the third 228. The
        // longest page, the controller hooks with ten buttons, ends at 140 + 44 * 9 = 536, which
        // leaves the back button at 640 clear. A much longer page would run into it.
        return button(engine_, std::move(handler), panel_, std::move(caption), 0, {440, 140 + 44.0f * rows_++});
    }
    // The handler is named twice, as the member pointer F that gets called and as the string that
    // names the button. The compiler checks just the first, so a renamed handler needs its string
    // changed by hand. T is deduced from the target, which lets one template serve Testingads,
    // AdsController and AdmobManager.
    template <auto F, class T>
    void bind(T& target, std::string handler, std::string caption) {
        add(std::move(handler), std::move(caption)).on_click.template bind<F>(target);
    }
    // An int in third place selects this overload. The same number does two jobs: it is bound as
    // the handler's argument and it is appended to the button's name, so slot 1 of
    // "ShowBanner_Admob" becomes "ShowBanner_Admob1".
    template <auto F, class T>
    void bind(T& target, std::string handler, int index, std::string caption) {
        add(handler + std::to_string(index), std::move(caption)).on_click.template bind<F>(target, index);
    }

private:
    Engine& engine_;
    // Refers to the local result in build_ad_tests, so a Page must not outlive that call.
    AdTests& tests_;
    Object* panel_ = nullptr;
    // Rows placed so far; it decides the height of the next button and is advanced by add alone.
    int rows_ = 0;
};

// Places three buttons for slot 0, then three for slot 1, so the names stay distinct through the
// appended slot.
void banners(Page& p, Testingads& t) {
    for (int slot : {0, 1}) {
        const std::string n = std::to_string(slot);
        p.bind<&Testingads::ShowBanner_Admob>(t, "ShowBanner_Admob", slot, "Show banner " + n);
        p.bind<&Testingads::HideBanner_Admob>(t, "HideBanner_Admob", slot, "Hide banner " + n);
        p.bind<&Testingads::DestroyBanner_Admob>(t, "DestroyBanner_Admob", slot, "Destroy banner " + n);
    }
    // Takes no slot, so the overload without an index is used and the button's name is the bare
    // handler name.
    p.bind<&Testingads::HideBanner_All>(t, "HideBanner_All", "Hide every banner");
}

// The three kinds of advert come in pairs: the direct call first, then the same advert behind the
// countdown. All six handlers belong to the Testingads component on the test panel.
void full_screen(Page& p, Testingads& t) {
    p.bind<&Testingads::ShowInterStitial_Admob>(t, "ShowInterStitial_Admob", "Interstitial");
    p.bind<&Testingads::ShowInterStitialLoading_Admob>(t, "ShowInterStitialLoading_Admob",
                                                       "Interstitial after the countdown");
    p.bind<&Testingads::ShowRewarded_Admob>(t, "ShowRewarded_Admob", "Rewarded");
    p.bind<&Testingads::ShowRewardedLoading_Admob>(t, "ShowRewardedLoading_Admob", "Rewarded after the countdown");
    p.bind<&Testingads::ShowRewardedInterstitial_Admob>(t, "ShowRewardedInterstitial_Admob", "Rewarded interstitial");
    p.bind<&Testingads::ShowRewardedInterstitialLoading_Admob>(t, "ShowRewardedInterstitialLoading_Admob",
                                                               "Rewarded interstitial after the countdown");
}

// These handlers take no slot or network: the choice among the networks is left to the code behind
// them.
void priority(Page& p, Testingads& t) {
    p.bind<&Testingads::ShowInterStitial_All>(t, "ShowInterStitial_All", "Interstitial, first network that has one");
    p.bind<&Testingads::ShowInterStitial_Loading_All>(t, "ShowInterStitial_Loading_All",
                                                      "The same after the countdown");
    p.bind<&Testingads::ShowRewarded_All>(t, "ShowRewarded_All", "Rewarded, first network that has one");
    p.bind<&Testingads::ShowRewardedAd_Loading_All>(t, "ShowRewardedAd_Loading_All", "The same after the countdown");
}

// The banner calls are bound for slot 0 alone, unlike the two slots on the banner page. The index
// still goes into the names, giving "ShowBanner_MAX0" and "HideBanner_MAX0".
void max(Page& p, Testingads& t) {
    p.bind<&Testingads::ShowBanner_MAX>(t, "ShowBanner_MAX", 0, "Show banner 0");
    p.bind<&Testingads::HideBanner_MAX>(t, "HideBanner_MAX", 0, "Hide banner 0");
    p.bind<&Testingads::ShowInterStitial_MAX>(t, "ShowInterStitial_MAX", "Interstitial");
    p.bind<&Testingads::ShowInterStitial_Loading_MAX>(t, "ShowInterStitial_Loading_MAX",
                                                      "Interstitial after the countdown");
    p.bind<&Testingads::ShowRewarded_MAX>(t, "ShowRewarded_MAX", "Rewarded");
    p.bind<&Testingads::ShowRewardedLoading_Max>(t, "ShowRewardedLoading_Max", "Rewarded after the countdown");
    p.bind<&Testingads::ShowDebugger_Max>(t, "ShowDebugger_Max", "Mediation debugger");
}

// Binds straight to the controller instead of going through Testingads, so these buttons reach its
// hooks without the panel's component in between.
void hooks(Page& p, AdsController& c) {
    p.bind<&AdsController::Test_ShowReward_Admob>(c, "Test_ShowReward_Admob", "Rewarded");
    p.bind<&AdsController::Test_ShowRewardLoading_Admob>(c, "Test_ShowRewardLoading_Admob",
                                                         "Rewarded after the countdown");
    p.bind<&AdsController::Test_ShowRewardInter_Admob>(c, "Test_ShowRewardInter_Admob", "Rewarded interstitial");
    p.bind<&AdsController::Test_ShowRewardInterLoading_Admob>(c, "Test_ShowRewardInterLoading_Admob",
                                                              "Rewarded interstitial after the countdown");
    // The 0 is passed to the hook as its argument and also ends the button's name,
    // "Test_ShowReward_All0". The countdown version below works the same way.
    p.bind<&AdsController::Test_ShowReward_All>(c, "Test_ShowReward_All", 0, "Rewarded, first network that has one");
    p.bind<&AdsController::Test_ShowRewardedAd_Loading_All>(c, "Test_ShowRewardedAd_Loading_All", 0,
                                                            "The same after the countdown");
    p.bind<&AdsController::Test_ShowReward_Max>(c, "Test_ShowReward_Max", "Max rewarded");
    p.bind<&AdsController::Test_ShowRewardedAd_Loading_Max>(c, "Test_ShowRewardedAd_Loading_Max",
                                                            "Max rewarded after the countdown");
    p.bind<&AdsController::Test_ShowReward_QuenzelAds>(c, "Test_ShowReward_QuenzelAds", "QuenzelAds rewarded");
    p.bind<&AdsController::Test_ShowRewardedAd_Loading_QuenzelAds>(c, "Test_ShowRewardedAd_Loading_QuenzelAds",
                                                                   "QuenzelAds rewarded after the countdown");
}

// Mixes two targets on one page: the controller for removing and restoring adverts, the manager
// for consent.
void removal(Page& p, AdsController& c) {
    p.bind<&AdsController::RemoveAds_ExceptRewarded>(c, "RemoveAds_ExceptRewarded",
                                                     "Remove adverts, rewarded ones excepted");
    p.bind<&AdsController::RemoveAds_All>(c, "RemoveAds_All", "Remove every advert");
    p.bind<&AdsController::RevokeAds>(c, "RevokeAds", "Bring adverts back");
    // Looked up once, while the page is being built. Without a manager the page keeps its three
    // controller buttons and leaves the consent rows out; a manager that appears later gets no
    // buttons until the menu scene is built again.
    if (AdmobManager* manager = c._admobManager.get()) {
        p.bind<&AdmobManager::OpenPrivacyOptions>(*manager, "OpenPrivacyOptions", "Privacy options form");
        p.bind<&AdmobManager::ResetConsentInformation>(*manager, "ResetConsentInformation",
                                                       "Forget the consent and ask again");
    }
}

}  // namespace

// Needs the main menu built first, since its open button goes on that panel. When the panel is not
// wanted or cannot work, the result is empty: a null open button and no back buttons, which
// publish_description takes without a special case.
AdTests build_ad_tests(Engine& engine, Object& canvas, const MainMenu& main) {
    AdTests tests;
    const auto* device = engine.find_system<engine::Device>();
    AdsController* controller = AdsController::Instance.get();
    // Tested before the controller, so an ordinary run without the debug switch returns silently
    // and the warning below is kept for developers who asked for the panel.
    if (!device || !device->ads_debug()) return tests;
    if (!controller) {
        engine.log().warning("Menu: the ad test panel needs the ad controller the splash starts; not built");
        return tests;
    }

    // The pages are children of this panel, and it is built before the loading panel so that the
    // latter still draws over it.
    Object& test_panel = panel(engine, "AdTestPanel", &canvas, "Ad tests").object();
    tests.open = &button(engine, "AdTestsButton", main.MenuPanel, "Ad tests", 0, {940, 620});
    tests.open->on_click.bind_set_active(test_panel, true);
    auto& testing = test_panel.add_component<Testingads>();
    testing.adstext = &label(engine, "adstext", &test_panel, "", {540, 100});

    // Six open buttons, 60 apart, from 160 down to 460. The constructors run in this order, so the
    // back buttons are listed in it too.
    Page banner_page(engine, test_panel, "AdTestBanners", "Banners", tests, 160);
    Page full_screen_page(engine, test_panel, "AdTestFullScreen", "Full-screen adverts", tests, 220);
    Page priority_page(engine, test_panel, "AdTestPriority", "Priority walks", tests, 280);
    Page max_page(engine, test_panel, "AdTestMax", "Max network", tests, 340);
    Page hooks_page(engine, test_panel, "AdTestHooks", "Controller test hooks", tests, 400);
    Page removal_page(engine, test_panel, "AdTestRemoval", "Removal and consent", tests, 460);
    // Filling comes after the pages exist. The first four go to the Testingads component, the last
    // two to the controller, whose pointer was checked above.
    banners(banner_page, testing);
    full_screen(full_screen_page, testing);
    priority(priority_page, testing);
    max(max_page, testing);
    hooks(hooks_page, *controller);
    removal(removal_page, *controller);

    engine::Button& back = button(engine, "AdTestsBack", &test_panel, "Back", 'k', {100, 640});
    back.on_click.bind_set_active(test_panel, false);
    // Added after the six pages' back buttons, so a full list holds seven with the panel's own at
    // the end.
    tests.back_buttons.push_back(&back);
    return tests;
}

}  // namespace furrow::scenes::menu
