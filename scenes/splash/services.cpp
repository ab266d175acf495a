// The services object, kept alive from the splash on. Objects, by name:
//   Services             KeepAlive; AlertMessage; FirebaseInitializer, FirebaseAnalyticsHandler and,
//                        on the ios profile, AttPermissionRequest; AdsController and AdmobManager;
//                        PluginManager; the held places InAppReview, InAppUpdate,
//                        FirebaseRemoteConfigHandler, FirebaseMessagingHandler,
//                        GameAnalyticsInitializer, SolarEngineAnalytics, MaxMediation,
//                        QuenzelAdsManager; OverlayDescription. A splash loaded again builds a
//                        copy, which removes itself
//     canvasRect         the alert's canvas
//       alertPanel       the alert (a panel), hidden; a tap on it closes a self-hiding alert
//         dialogueBoxRect    the message box, sized for each alert
//           TitleBox         holds titleText
//           messageText
//           AlertYes, AlertNo, AlertOk
//     Canvas_Plugin      the advertising layer's screens, each a panel above every later scene's:
//       NoInternetPanel      NoInternetTxt, Check (tries again), NoInternetClose
//       consentPanel         the cookie question: CookieQuestionTxt, yesButton, noButton
//       _FullScreenBackGround    behind the countdown
//       _Timer_Panel         the countdown before a full-screen advert: AdComingTxt;
//                            LoadingType_Integer (_CountdownDisplay); LoadingType_Bar (Loading_Bar)
//       BlackBackgroundImageForBanners   the banner cover while a full-screen advert is up

#include "scenes/splash/services.h"

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/widgets/MaxMediation.h"
#include "ads/widgets/PluginManager.h"
#include "ads/widgets/QuenzelAdsManager.h"
#include "frontend/AlertMessage.h"
#include "frontend/KeepAlive.h"
#include "platform/ui/layout.h"
#include "platform/ui/rich_text.h"
#include "scenes/description.h"
#include "scenes/kit.h"
#include "services/AttPermissionRequest.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/FirebaseInitializer.h"
#include "services/FirebaseMessagingHandler.h"
#include "services/FirebaseRemoteConfigHandler.h"
#include "services/GameAnalyticsInitializer.h"
#include "services/InAppReview.h"
#include "services/InAppUpdate.h"
#include "services/SolarEngineAnalytics.h"

namespace furrow::scenes {

namespace {

constexpr Vec2 kCanvas{1280, 720};

// The services' panels stack above every panel a later scene makes, from the bottom: the
// no-internet notice, the cookie question, the countdown's background and the countdown. The
// alert covers them all: the quit question must be answerable over any of them.
constexpr int kNoInternetOrder = engine::Panel::kOverlayOrder;
constexpr int kCookieQuestionOrder = kNoInternetOrder + 1;
constexpr int kCountdownBackgroundOrder = kNoInternetOrder + 2;
constexpr int kCountdownOrder = kNoInternetOrder + 3;
constexpr int kAlertOrder = kNoInternetOrder + 10;

// Between interstitials, in real seconds.
constexpr float kInterstitialCoolDown = 30;

engine::RichText& rich_label(Engine& engine, std::string name, Object* parent) {
    Object& o = engine.create_object(std::move(name), parent);
    o.add_component<engine::RectTransform>();
    // The text follows the width of the box it sits in.
    o.add_component<engine::StretchToParent>();
    return o.add_component<engine::RichText>();
}

Object& overlay_panel(Engine& engine, std::string name, Object& parent, std::string title, int order) {
    Object& o = point(engine, std::move(name), &parent, {}, 0, false);
    o.add_component<engine::RectTransform>().size = kCanvas;
    o.add_component<engine::Panel>(std::move(title), order);
    return o;
}

void build_alert(Engine& engine, Object& services) {
    Object& canvas = point(engine, "canvasRect", &services, {});
    auto& canvas_rect = canvas.add_component<engine::RectTransform>();
    canvas_rect.size = kCanvas;

    Object& panel = overlay_panel(engine, "alertPanel", canvas, "Furrow", kAlertOrder);
    Object& box = point(engine, "dialogueBoxRect", &panel, {});
    auto& box_rect = box.add_component<engine::RectTransform>();
    box_rect.anchored_position = {128, 260};
    Object& title_box = point(engine, "TitleBox", &box, {});
    title_box.add_component<engine::RectTransform>();
    title_box.add_component<engine::StretchToParent>();

    auto& alert = services.add_component<AlertMessage>();
    alert.alertPanel = panel;
    alert.titleText = rich_label(engine, "titleText", &title_box);
    alert.dialogueBoxRect = box_rect;
    alert.messageText = rich_label(engine, "messageText", &box);
    alert.yesButton = button(engine, "AlertYes", &box, "Yes", 'y', {440, 560});
    alert.noButton = button(engine, "AlertNo", &box, "No", 'n', {740, 560});
    alert.okayButton = button(engine, "AlertOk", &box, "OK", 'o', {600, 560});
    alert.canvasRect = canvas_rect;
    for (const engine::Ref<engine::Button>& b : {alert.yesButton, alert.noButton, alert.okayButton})
        b->object().set_active(false);
}

// The advertising layer's screens, on the plug-ins' canvas.
struct AdScreens {
    Object* no_internet = nullptr;
    engine::Button* try_again = nullptr;
    engine::Button* play_offline = nullptr;
    _cookieConsent cookie;
    _loadingAdStuff overlay;
};

AdScreens build_ad_screens(Engine& engine, Object& services) {
    AdScreens s;
    Object& canvas = point(engine, "Canvas_Plugin", &services, {});
    canvas.add_component<engine::RectTransform>().size = kCanvas;

    Object& offline = overlay_panel(engine, "NoInternetPanel", canvas, "No internet connection", kNoInternetOrder);
    label(engine, "NoInternetTxt", &offline,
          "Furrow cannot reach the internet. Adverts, and the rewards they pay, need a connection; the farm "
          "itself plays on without one.",
          {280, 260});
    s.no_internet = &offline;
    s.try_again = &button(engine, "Check", &offline, "Try again", 't', {440, 420});
    s.play_offline = &button(engine, "NoInternetClose", &offline, "Play offline", 'o', {720, 420});
    s.play_offline->on_click.bind_set_active(offline, false);

    Object& question = overlay_panel(engine, "consentPanel", canvas, "Cookies", kCookieQuestionOrder);
    label(engine, "CookieQuestionTxt", &question,
          "Furrow shows adverts from its advertising partner, who would like to store cookies on this device "
          "to choose and measure them. May they?",
          {280, 260});
    s.cookie.consentPanel = question;
    s.cookie.yesButton = button(engine, "yesButton", &question, "Yes, allow cookies", 'y', {440, 420});
    s.cookie.noButton = button(engine, "noButton", &question, "No, thanks", 'n', {720, 420});

    // The countdown starts hidden; the controller hides it again on its first frame all the same.
    _loadingAdStuff& o = s.overlay;
    Object& background = overlay_panel(engine, "_FullScreenBackGround", canvas, "Advert", kCountdownBackgroundOrder);
    o._FullScreenBackGround = background;
    Object& timer = overlay_panel(engine, "_Timer_Panel", canvas, "Advert", kCountdownOrder);
    o._Timer_Panel = timer;
    // The seconds left stand on the caption's row: "An advert is coming up  3".
    label(engine, "AdComingTxt", &timer, "An advert is coming up", {460, 300});
    Object& number = point(engine, "LoadingType_Integer", &timer, {});
    o.LoadingType_Integer = number;
    o._CountdownDisplay = label(engine, "_CountdownDisplay", &number, "", {800, 300});
    Object& bar = point(engine, "LoadingType_Bar", &timer, {}, 0, false);
    o.LoadingType_Bar = bar;
    Object& slider = point(engine, "Loading_Bar", &bar, {});
    slider.add_component<engine::RectTransform>().anchored_position = {440, 360};
    o.Loading_Bar = slider.add_component<engine::Slider>();
    o.Loading_Bar->label = "Countdown";
    // The phone paints it black over the banners' places; the terminal draws no banners then.
    Object& cover = point(engine, "BlackBackgroundImageForBanners", &canvas, {}, 0, false);
    cover.add_component<engine::Image>().sprite = "black";
    o.BlackBackgroundImageForBanners = cover;
    return s;
}

// One unit of each full-screen kind and of app open, and two banners: slot 0 at the top, slot 1
// at the bottom. The publisher's own ids go into ANDROID; in test mode every kind serves the
// network's published test unit, whatever they say.
void add_ad_units(AdmobManager& manager) {
    manager._InterstitialAdUnit = {{}};
    manager._RewardedAdUnit = {{}};
    manager._RewardedInterstitalAdUnit = {{}};
    manager._AppOpenAdUnit = {{}};
    _bannerAd top;
    top._AdPosition = engine::AdPosition::top;
    top.adSize = BannerAdSize::Banner;
    _bannerAd bottom = top;
    bottom._AdPosition = engine::AdPosition::bottom;
    manager._BannerAdUnit = {top, bottom};
}

void build_ads(Object& services, const ServicesSettings& settings, const AdScreens& screens) {
    auto& controller = services.add_component<AdsController>();
    auto& manager = services.add_component<AdmobManager>();
    controller._admobManager = manager;
    manager.adsController = controller;

    controller.TestMode = true;
    controller.DebugMode = settings.ads_debug;
    controller.InternetCheck.repeatCheck = true;
    controller.InternetCheck.panel = screens.no_internet;
    controller.isAdMobActive = true;
    controller.adPriority = {AdNetwork::AdMob};
    controller._LoadingAdStuff = screens.overlay;
    controller._CookieConsent = screens.cookie;
    screens.try_again->on_click.bind<&AdsController::Check>(controller);

    manager._AskCookieConsent = true;
    manager.StopShowingAdsOnLowEndDevices = true;
    manager.minRamSize_GB = 1;
    manager.Advanced.HideAllBannersWhenFullScreenAdShown = true;
    manager.Advanced.OnlyHideTopBannersWhenAppOpenShown = false;
    manager.UseCoolDown = true;
    manager.CoolDownTime = kInterstitialCoolDown;
    manager.ShowAppOpenAtStartup = true;
    manager.ShowAppOpenAtResume = true;
    add_ad_units(manager);

    auto& d = services.add_component<OverlayDescription>();
    d.cookie_question = screens.cookie.consentPanel;
    d.cookie_yes = screens.cookie.yesButton;
    d.cookie_no = screens.cookie.noButton;
    d.no_internet = screens.no_internet;
    d.no_internet_close = screens.play_offline;
    d.advert_countdown = screens.overlay._Timer_Panel;
}

// Services the game holds a place for and does not use: their creation steps run as the game's
// scenes expect, and nothing more.
void hold_places(Object& services) {
    services.add_component<InAppReview>();
    services.add_component<InAppUpdate>();
    services.add_component<FirebaseRemoteConfigHandler>();
    services.add_component<FirebaseMessagingHandler>();
    services.add_component<GameAnalyticsInitializer>();
    services.add_component<SolarEngineAnalytics>();
    services.add_component<MaxMediation>();
    services.add_component<QuenzelAdsManager>();
}

}  // namespace

Object& build_services(Engine& engine, const ServicesSettings& settings) {
    Object& services = point(engine, "Services", nullptr, {});
    services.add_component<KeepAlive>();
    build_alert(engine, services);
    services.add_component<FirebaseInitializer>();
    services.add_component<FirebaseAnalyticsHandler>();
    if (settings.platform == engine::Platform::ios) services.add_component<AttPermissionRequest>();
    const AdScreens screens = build_ad_screens(engine, services);
    build_ads(services, settings, screens);
    services.add_component<PluginManager>();
    hold_places(services);
    return services;
}

}  // namespace furrow::scenes
