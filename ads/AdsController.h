#pragma once
// The one object through which every screen asks for an advert. It applies the two persistent
// ads-removed flags to every request, routes rewarded requests, walks the network priority list,
// checks reachability with its no-internet panel, hides banners while a full-screen advert is up,
// and runs the loading overlay's countdowns before full-screen adverts.
//
// One live instance, kept alive across scene loads when its object is a root; a second one
// destroys its own object (its remaining creation steps still run, with no lasting effect).
//
// Ad callbacks are engine::Callbacks owned by the caller; an empty one is an absent callback.
// A callback whose owner is gone when it is due (the shop closed, a level reloaded) is dropped
// with a log line, never run against a destroyed object.
//
// Every public entry point named ...Ad_<network> applies the removal guard of its kind and then
// calls the network-level operation of the same shape without the word Ad.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "ads/AdsRecords.h"
#include "platform/ads/ad_network.h"
#include "platform/engine/callback.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace furrow {

class AdmobManager;

class AdsController : public engine::Component {
public:
    FURROW_COMPONENT(AdsController)

    static inline engine::Ref<AdsController> Instance;

    // The live controller for `caller`, a screen about to ask for `advert` ("rewarded advert 0");
    // null, with one warning naming both, when none is live (a run started past the splash, which
    // holds the controller). Every screen asks through it.
    static AdsController* live_for(const engine::Component& caller, std::string_view advert);

    // --- scene settings and state, in declaration order ---
    bool TestMode = true;
    bool DebugMode = false;
    bool CheckInternetConnectivity = false;  // read by nothing; the manager has its own
    internetCheck InternetCheck;
    engine::RoutineId loop;  // the repeat-check routine; kept, never used to stop it
    // Owned by the AdMob manager: set while a full-screen advert is up and during the app-open
    // cool-down after it; app-open adverts are refused while it is set.
    bool _appOpenCooldownActive = false;
    engine::Ref<AdmobManager> _admobManager;
    bool isAdMobActive = false;
    bool isQuenzelAdsActive = false;
    bool isMaxActive = false;
    std::vector<AdNetwork> adPriority;
    _loadingAdStuff _LoadingAdStuff;
    bool _adsRemoved = false;
    bool _adsRemovedAll = false;
    _cookieConsent _CookieConsent;
    bool ShowLoadingBar_Defualt = false;
    bool ShowWhenLoaded_Defualt = false;
    bool ShowBackground_Defualt = true;
    bool PauseTimeScale_Defualt = true;
    bool PuaseAudioListerner_Defualt = true;
    // Fired by the AdMob manager each time it shows an advert of that kind.
    engine::UiEvent OnShowInterstitialAd;
    engine::UiEvent OnShowRewardedAd;
    engine::UiEvent OnShowRewardedInterstitialAd;
    engine::UiEvent OnShowAppOpen;

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_first_frame() override;

    // "###AdsController### " + text, only while DebugMode is on; errorLog changes nothing.
    void PrintStatus(std::string_view text, bool errorLog = false);

    // --- reachability ---
    void Check();

    // --- banners around full-screen adverts (the manager's FullScreenAd_Shown / _Closed) ---
    void HideActiveBanners_All();
    void ShowActiveBanners_All();

    // --- overlay options ---
    void SetDefaultLoadingValues();

    // --- banners ---
    void ShowBannerAd_Admob(int index);
    void ShowBanner_Admob(int index);
    void HideBannerAd_Admob(int index);
    void DestroyBannerAd_Admob(int index);
    void HideAllBanners_Admob();
    void HideAllBanners_ALL();
    void ShowBannerAd_Max(int index);
    void HideBannerAd_Max(int index);
    void HideAllBanners_Max();
    void ShowBannerAd_QuenzelAds(int index);
    void HideBannerAd_QuenzelAds(int index);
    void HideAllBanners_QuenzelAds();
    void DestroyBannerAd_QuenzelAds(int index);

    // --- interstitials ---
    void ShowInterstitialAd_Admob(int index);
    void ShowInterstitial_Admob(int index);
    void ShowInterstitialAd_Loading_Admob(int index);
    void ShowInterstitial_Loading_Admob(int index);
    void ShowInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                 bool showbackground, bool pausetimescale, bool pauseAudioListerner);
    void ShowInterstitial_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                               bool pausetimescale, bool pauseAudioListerner);
    void ShowInterstitialAd_Max(int index);
    void ShowInterstitialAd_Loading_Max(int index);
    void ShowInterstitialAd_QuenzelAds(int index);
    void ShowInterstitialAd_Loading_QuenzelAds(int index);
    void ShowInterstitialAd_Loading_QuenzelAds_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                      bool showbackground, bool pausetimescale);

    // --- rewarded adverts; an omitted _failed is an absent one ---
    void ShowRewardedAd_Admob(int index, engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewarded_Admob(int index, engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewardedAd_Loading_Admob(int index, engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewarded_Loading_Admob(int index, engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewardedAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                             bool pausetimescale, bool pauseAudioListerner, engine::Callback _reward,
                                             engine::Callback _failed = {});
    void ShowRewarded_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                           bool pausetimescale, bool pauseAudioListerner, engine::Callback _reward,
                                           engine::Callback _failed = {});
    void ShowRewardedAd_Max(int index, engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewardedAd_Loading_Max(int index, engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewardedAd_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                           bool pausetimescale, engine::Callback _reward,
                                           engine::Callback _failed = {});
    void ShowRewarded_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                         bool pausetimescale, engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewardedAd_QuenzelAds(int index, engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewardedAd_Loading_QuenzelAds(engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewardedAd_Loading_QuenzelAds_Custom(bool showloadingbar, bool showwhenloaded, bool showbackground,
                                                  bool pausetimescale, bool pauseAudioListerner,
                                                  engine::Callback _reward, engine::Callback _failed = {});

    // --- rewarded interstitials ---
    void ShowRewardedInterstitialAd_Admob(int index, engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewardedInterstitial_Admob(int index, engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewardedInterstitialAd_Loading_Admob(int index, engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewardedInterstitial_Loading_Admob(int index, engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewardedInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                         bool showbackground, bool pausetimescale,
                                                         engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewardedInterstitial_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                       bool showbackground, bool pausetimescale,
                                                       engine::Callback _reward, engine::Callback _failed = {});

    // --- priority walks ---
    void ShowInterstitialAd_All(int index);
    void ShowInterstitialAd_Loading_All(int index);
    void ShowInterstitialAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                               bool pausetimescale);
    // The two forms differ beyond the failure callback (guard, slot under test): two overloads.
    void ShowRewardedAd_All(int index, engine::Callback reward);
    void ShowRewardedAd_All(int index, engine::Callback reward, engine::Callback failed);
    void ShowRewardedAd_Loading_All(int index, engine::Callback _reward, engine::Callback _failed = {});
    void ShowRewardedAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                           bool pausetimescale, engine::Callback _reward,
                                           engine::Callback _failed = {});

    // --- removal of adverts ---
    void RemoveAds_ExceptRewarded();
    void RemoveAds_All();
    void RevokeAds();

    // --- scene hooks and test hooks ---
    void scenechange();
    void ShowDebugger_Max();
    void Test_ShowReward_Admob();
    void Test_ShowRewardLoading_Admob();
    void Test_ShowRewardInter_Admob();
    void Test_ShowRewardInterLoading_Admob();
    void Test_ShowReward_Max();
    void Test_ShowRewardedAd_Loading_Max();
    void Test_ShowReward_QuenzelAds();
    void Test_ShowRewardedAd_Loading_QuenzelAds();
    void Test_ShowReward_All(int index);
    void Test_ShowRewardedAd_Loading_All(int index);
    void Test_Reward();
    void Test_Reward_Max();
    void Test_Reward_QuenzelAds();
    void Test_Reward_All();

    // --- the loading overlay's countdowns, resumable routines of real seconds ---
    void LoadingType();
    engine::Routine Countdown_Admob(int index);
    engine::Routine Countdown_Admob(int index, engine::Callback _reward, engine::Callback _failed);
    engine::Routine Countdown_Admob_RewardedInterstitial(int index, engine::Callback _reward, engine::Callback _failed);
    engine::Routine CountdownInterstitial_All(int index);
    engine::Routine CountdownRewarded_All(int index, engine::Callback _reward, engine::Callback _failed);

private:
    // The removal guards: true, with the guard's message, when the flag refuses a request.
    bool refused_by_removal();
    bool refused_by_removal_all();

    // The manager's full-screen slot lists that the controller reads.
    enum class SlotKind : std::uint8_t { interstitial, rewarded, rewarded_interstitial };
    const std::vector<engine::FullScreenAdPtr>& slots(SlotKind kind) const;
    bool slot_exists(SlotKind kind, int index) const;
    // Whether `index` is one of the kind's slots. When it is not, one line says which operation
    // gave up, and the caller changes nothing.
    bool has_slot(SlotKind kind, int index, std::string_view operation);
    // The slot holds an advert; a slot the kind does not have holds none.
    bool slot_loaded(SlotKind kind, int index) const;
    // The priority walk for one slot: whether a network of adPriority has it loaded; empty when
    // the walk reaches AdMob and the slot is not one of the kind's.
    std::optional<bool> network_available(SlotKind kind, int index, std::string_view operation);

    void set_loading_options(bool showloadingbar, bool showwhenloaded, bool showbackground, bool pausetimescale);
    void set_loading_options(bool showloadingbar, bool showwhenloaded, bool showbackground, bool pausetimescale,
                             bool pauseAudioListerner);
    // An overlay object left unwired is skipped.
    static void set_active(const engine::Ref<engine::Object>& object, bool active);

    // The reachability check every InternetCheck.intervalMinutes of game time.
    engine::Routine RepeatCheck();

    // One countdown's rules, as the overlay's tables give them; RunCountdown is the cycle they
    // share. `slots_exist` is asked first, and a countdown it refuses changes nothing.
    struct Countdown {
        std::function<bool()> slots_exist;
        std::function<void()> request_loads;
        std::function<bool()> ready;
        bool ready_at_start = true;        // the first step's test can end it at once
        bool sampled_before_wait = false;  // the priority countdowns' flags
        // Everything after the display's "0" and the panel's switching off, given the time
        // scale seen when the countdown began.
        std::function<void(double)> hand_over;
    };
    engine::Routine RunCountdown(Countdown countdown);
    // The first step's display, panel, background, time scale and volume; returns the time scale
    // seen before.
    double begin_countdown();
    void show_countdown(float currentTime);
    void set_volume(float volume);
    void restore_time_and_volume(double timescale_seen);
    void hide_banner_cover_after_countdown();
};

}  // namespace furrow
