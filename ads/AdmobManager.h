#pragma once
// The system's only connection to the AdMob network. The game never calls it: the ad controller
// forwards every AdMob request here with an ad-unit index, and each side holds the other through
// a scene-wired reference. Not a global instance.
//
// One class, four concerns, one source file each:
//   AdmobManager.cpp             start-up, region check, cookie question, consent, SDK
//                                initialisation, ad requests, the low-end device test, the debug log
//   AdmobManager_FullScreen.cpp  interstitial, rewarded and rewarded-interstitial adverts, the
//                                interstitial cool-down and the ad-impression revenue event
//   AdmobManager_Banners.cpp     banner slots, hiding and showing them around full-screen adverts
//   AdmobManager_AppOpen.cpp     app-open adverts, their 4-hour expiry and the app-open cool-down
//
// Slots: every advert kind keeps parallel arrays indexed by the ad-unit index, all as long as its
// unit array and built once at start-up. An index outside a kind's arrays is a caller error: the
// operation logs one line and changes nothing (it never reads or writes outside an array).
//
// Everything runs on the main thread: the ad SDK's answers and advert events arrive through its
// service queue, and the manager turns its main-thread delivery on before its first request.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsRecords.h"
#include "platform/ads/ad_network.h"
#include "platform/consent/consent.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"

namespace furrow {

class AdsController;

namespace admob_detail {
// What sets the three full-screen kinds apart (AdmobManager_FullScreen.cpp).
struct FullScreenKind;
}  // namespace admob_detail

class AdmobManager : public engine::Component {
public:
    FURROW_COMPONENT(AdmobManager)

    // The key of the cookie answer, in the saved progress store and in the SDK's preferences.
    static constexpr std::string_view ConsentKey = "gad_has_consent_for_cookies";

    // --- start-up fields, in declaration order ---
    engine::Ref<AdsController> adsController;
    // Raised just before a full-screen advert is shown, and when one closes or fails to open.
    engine::Signal<> FullScreenAd_Shown;
    engine::Signal<> FullScreenAd_Closed;
    bool _AskCookieConsent = false;
    bool _UseMediation = false;
    bool _ExtraErrorLogs = false;
    // The next three are the controller's, copied once when it is created.
    bool _TestMode = true;
    bool _adsRemoved = false;
    bool _adsRemovedAll = false;
    bool StopShowingAdsOnLowEndDevices = false;
    bool CheckInternetConnectivity = false;
    std::int32_t minRamSize_GB = 1;
    std::string userCountryCode;

    // --- banners ---
    std::vector<engine::BannerViewPtr> _bannerViews;
    advanced Advanced;
    std::vector<bool> _bannerLoaded;
    std::vector<bool> _bannerShowing;
    std::vector<bool> _bannerShowingForAllADs;
    std::vector<std::string> _BannerAdId;
    std::vector<_bannerAd> _BannerAdUnit;

    // --- interstitials and their cool-down ---
    std::vector<engine::FullScreenAdPtr> _interstitialAd;
    std::vector<std::string> InterstitialAdId;
    std::vector<bool> isLoadingInterstitialAd;
    bool UseCoolDown = false;
    float CoolDownTime = 0;
    float CoolDownTime_Temp = 0;
    std::vector<_InterstitialAd> _InterstitialAdUnit;

    // --- rewarded ---
    std::vector<engine::FullScreenAdPtr> _rewardedAd;
    std::vector<std::string> RewardedAdId;
    std::vector<bool> isLoadingRewardedAd;
    std::vector<_RewardedAd> _RewardedAdUnit;

    // --- rewarded interstitial ---
    std::vector<engine::FullScreenAdPtr> _rewardedInterstitialAd;
    std::vector<std::string> RewardedInterstitialAdId;
    std::vector<bool> isLoadingRewardedInterstitialAd;
    std::vector<_RewardedInterstitalAd> _RewardedInterstitalAdUnit;

    // --- app open ---
    static constexpr std::chrono::hours TIMEOUT_AppOpen{4};
    // When the latest loaded app-open advert expires; one value for all units, already past at
    // first.
    engine::WallClock::TimePoint _expireTime = engine::WallClock::TimePoint::min();
    bool ShowAppOpenAtStartup = false;
    bool ShowAppOpenAtResume = false;
    float _appOpenCooldownDuration = 5;
    std::vector<engine::FullScreenAdPtr> _appOpenAd;
    std::vector<std::string> _AppOpenAdId;
    bool isShowingAppopen = false;
    std::vector<bool> isLoadingAppopenAd;
    std::vector<_appOpen> _AppOpenAdUnit;

    bool startStuffLoaded = false;

    // --- engine-driven entry points ---
    void on_create() override;       // the region check
    void on_enable() override;       // Initiliazation joins AttPermissionRequest::OnAttCompleted
    void on_first_frame() override;  // Initiliazation
    void on_quit() override;         // one debug line

    // --- start-up, consent and requests (AdmobManager.cpp) ---
    // `onComplete` is accepted and never called.
    void GatherConsent(engine::BasicCallback<std::string> onComplete = {});
    void OpenPrivacyOptions();
    void ResetConsentInformation();
    bool lowDeviceSpecs();
    engine::AdRequest CreateAdRequest();
    // "###ADMOB### " + text + " ###ADMOB###", only while the controller's DebugMode is on.
    void PrintStatus(std::string_view text, bool errorLog = false);

    // --- full-screen adverts (AdmobManager_FullScreen.cpp) ---
    void RequestAndLoadInterstitialAd(int index);
    void ShowInterstitialAd(int index);
    void DestroyInterstitialAd(int index);
    void RequestAndLoadRewardedAd(int index);
    void ShowRewardedAd(int index, engine::Callback _reward, engine::Callback _failed = {});
    void DestroyRewardedAd(int index);
    void RequestAndLoadRewarded_InterstitalAd(int index);
    void ShowRewardedInterstitalAd(int index, engine::Callback _reward, engine::Callback _failed = {});
    void DestroyRewarded_InterstitalAd(int index);

    // --- banners (AdmobManager_Banners.cpp) ---
    void Show_BannerAd(int index);
    void Hide_BannerAd(int index);
    void Destroy_BannerAd(int index);
    void LoadAndShow_BannerAd(int index);
    void LoadAndShow_BannerAd_UPDATED(int index);
    void HideActiveBanners();
    void ShowActiveBanners();
    void HideActiveBannersForAppOpen();

    // --- app open (AdmobManager_AppOpen.cpp) ---
    void LoadAppOpenAd(int index);
    void ShowAppOpenAdIfAvailable(int index);
    void DestroyAppOpenAd(int index);

    // Each concern's source file defines its own private steps below; a step shared by two
    // concerns is declared here once.
private:
    // start-up (AdmobManager.cpp)
    void Initiliazation();
    void StartStuff();
    void StartFunctions();
    void InitiliazeStuff();
    void CookieConsent();
    void OnConsentChoice(bool accepted);
    void ApplyConsent(bool accepted);
    void Start_UserConsent();
    void InitializeGoogleMobileAdsConsent();
    void InitializeGoogleMobileAds();
    void OnConsentInfoUpdated(std::optional<engine::FormError> error);
    void OnConsentFormHandled(std::optional<engine::FormError> error);
    // The region check's request lives in the routine, so it is cancelled however the routine
    // ends: answered, stopped, or its object deactivated or destroyed.
    engine::Routine CheckCountryCode();
    engine::Routine InitiliazeAdUnits();
    void Start_Banner();
    void Start_Interstitial();
    void Start_Rewarded();
    void Start_RewardedInterstitial();
    void Start_AppOpen();
    void InitializeTestBannerAdIds();
    void InitializeRealBannerAdIds();
    void InitializeTestInterstitialAdIds();
    void InitializeRealInterstitialAdIds();
    void InitializeTestRewardedAdIds();
    void InitializeRealRewardedAdIds();
    void InitializeTestRewardedInterstitialAdIds();
    void InitializeRealRewardedInterstitialAdIds();
    void InitializeTestAppOpenAdId();
    void InitializeRealAppOpenAdId();
    // False, with one logged line, when `index` is outside a kind's `count` slots.
    bool slot_in_range(std::string_view operation, int index, std::size_t count);

    void OnInitializationComplete(std::optional<engine::InitializationStatus> status);
    // The two console lines of `_ExtraErrorLogs` after a failed load of any kind.
    void LogLoadErrorDetails(const engine::LoadAdError& error);

    // full-screen (AdmobManager_FullScreen.cpp)
    // Slot arrays, refusal flag, texts and the order of the show and close steps of one kind: one
    // definition of the steps serves all three.
    using FullScreenKind = admob_detail::FullScreenKind;
    void RequestAndLoad(const FullScreenKind& kind, int index);
    void OnFullScreenLoaded(const FullScreenKind& kind, int index, engine::FullScreenAdPtr ad,
                            std::optional<engine::LoadAdError> error);
    void ShowFullScreen(const FullScreenKind& kind, int index, engine::Callback reward, engine::Callback failed);
    void RegisterFullScreenHandlers(const FullScreenKind& kind, engine::FullScreenAdPtr ad, int index);
    void OnFullScreenClosed(const FullScreenKind& kind, int index, const std::optional<engine::AdError>& error);
    // False when the slot held nothing.
    bool DestroyFullScreen(const FullScreenKind& kind, int index);
    void RegisterInterstitialAdHandler(int index);
    void RegisterRewardedAdEventHandlers(engine::FullScreenAdPtr ad, int index);
    void RegisterRewardedInterstitialEventHandlers(int index);
    engine::Routine CoolDown();
    // The "ad_impression" revenue event of a paid advert of any kind, banners and app open
    // included.
    void LogAdImpression(const std::optional<engine::AdValue>& value, std::string_view format,
                         const std::string& unit_id);

    // banners (AdmobManager_Banners.cpp)
    void InitializeBannerViews();
    void ListenToBannerAdEvents(int index);
    // The entry line and the checks both load operations make before they create a view.
    bool BannerMayLoad(std::string_view operation, int index);
    void CreateAndLoadBanner(int index);
    // Hides the visible banners whose unit `which` picks, to bring them back after a full-screen
    // advert.
    void StepAsideBanners(bool (*which)(const _bannerAd&));

    // app open (AdmobManager_AppOpen.cpp)
    void OnAppStateChanged(engine::AppState state);
    void OnAppOpenLoaded(int index, engine::FullScreenAdPtr ad, std::optional<engine::LoadAdError> error);
    void OnAppOpenClosed(int index, const std::optional<engine::AdError>& error);
    void RegisterEventHandlers(int index);
    engine::Routine ShowAppOpenAtStart();
    engine::Routine AppOpenCooldown();

    // The ad SDK's app-state notification, released with the manager.
    engine::ScopedConnection app_state_connection_;
};

}  // namespace furrow
