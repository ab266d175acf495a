/*
 * Gives the game one place to ask for adverts: it applies the player's stored advert removal, sets
 * the loading overlay's options and passes the request to the AdMob manager, directly or through a
 * countdown routine. The manager's shown and closed signals come back here to hide and restore
 * banners. Callers share one set of overlay options in _LoadingAdStuff, so a call that does not
 * choose its own first restores the defaults saved in on_create. The entry points for the other
 * networks have no back end and show nothing. A separate routine toggles a panel as the internet
 * connection comes and goes.
 */
#include "ads/AdsController.h"

#include <string>

#include "ads/AdmobManager.h"
#include "ads/network_reachable.h"
#include "platform/engine/fields.h"
#include "platform/prefs/prefs_system.h"

namespace furrow {

FURROW_RECORD_FIELDS(internetCheck, FURROW_FIELD(repeatCheck), FURROW_FIELD(intervalMinutes), FURROW_FIELD(panel))
FURROW_RECORD_FIELDS(_loadingAdStuff, FURROW_FIELD(ShowLoadingBar), FURROW_FIELD(ShowWhenLoaded),
                     FURROW_FIELD(ShowBackground), FURROW_FIELD(PauseTimeScale), FURROW_FIELD(PauseAudioListerner),
                     FURROW_FIELD(_CountdownTime), FURROW_FIELD(_Timer_Panel), FURROW_FIELD(_FullScreenBackGround),
                     FURROW_FIELD(_CountdownDisplay), FURROW_FIELD(LoadingType_Integer), FURROW_FIELD(LoadingType_Bar),
                     FURROW_FIELD(Loading_Bar), FURROW_FIELD(BlackBackgroundImageForBanners))

FURROW_HANDLER_TABLE(AdsController, FURROW_HANDLER(Check), FURROW_HANDLER(HideActiveBanners_All),
                     FURROW_HANDLER(ShowActiveBanners_All), FURROW_HANDLER(SetDefaultLoadingValues),
                     FURROW_HANDLER(ShowBannerAd_Admob), FURROW_HANDLER(ShowBanner_Admob),
                     FURROW_HANDLER(HideBannerAd_Admob), FURROW_HANDLER(DestroyBannerAd_Admob),
                     FURROW_HANDLER(HideAllBanners_Admob), FURROW_HANDLER(HideAllBanners_ALL),
                     FURROW_HANDLER(ShowBannerAd_Max), FURROW_HANDLER(HideBannerAd_Max),
                     FURROW_HANDLER(HideAllBanners_Max), FURROW_HANDLER(ShowBannerAd_QuenzelAds),
                     FURROW_HANDLER(HideBannerAd_QuenzelAds), FURROW_HANDLER(HideAllBanners_QuenzelAds),
                     FURROW_HANDLER(DestroyBannerAd_QuenzelAds), FURROW_HANDLER(ShowInterstitialAd_Admob),
                     FURROW_HANDLER(ShowInterstitial_Admob), FURROW_HANDLER(ShowInterstitialAd_Loading_Admob),
                     FURROW_HANDLER(ShowInterstitial_Loading_Admob), FURROW_HANDLER(ShowInterstitialAd_Max),
                     FURROW_HANDLER(ShowInterstitialAd_Loading_Max), FURROW_HANDLER(ShowInterstitialAd_QuenzelAds),
                     FURROW_HANDLER(ShowInterstitialAd_Loading_QuenzelAds), FURROW_HANDLER(ShowInterstitialAd_All),
                     FURROW_HANDLER(ShowInterstitialAd_Loading_All), FURROW_HANDLER(RemoveAds_ExceptRewarded),
                     FURROW_HANDLER(RemoveAds_All), FURROW_HANDLER(RevokeAds), FURROW_HANDLER(scenechange),
                     FURROW_HANDLER(ShowDebugger_Max), FURROW_HANDLER(Test_ShowReward_Admob),
                     FURROW_HANDLER(Test_ShowRewardLoading_Admob), FURROW_HANDLER(Test_ShowRewardInter_Admob),
                     FURROW_HANDLER(Test_ShowRewardInterLoading_Admob), FURROW_HANDLER(Test_ShowReward_Max),
                     FURROW_HANDLER(Test_ShowRewardedAd_Loading_Max), FURROW_HANDLER(Test_ShowReward_QuenzelAds),
                     FURROW_HANDLER(Test_ShowRewardedAd_Loading_QuenzelAds), FURROW_HANDLER(Test_ShowReward_All),
                     FURROW_HANDLER(Test_ShowRewardedAd_Loading_All), FURROW_HANDLER(Test_Reward),
                     FURROW_HANDLER(Test_Reward_Max), FURROW_HANDLER(Test_Reward_QuenzelAds),
                     FURROW_HANDLER(Test_Reward_All))

FURROW_FIELD_TABLE(AdsController, FURROW_FIELD(TestMode), FURROW_FIELD(DebugMode),
                   FURROW_FIELD(CheckInternetConnectivity), FURROW_FIELD(InternetCheck),
                   FURROW_FIELD(_appOpenCooldownActive), FURROW_FIELD(_admobManager), FURROW_FIELD(adPriority),
                   FURROW_FIELD(_LoadingAdStuff), FURROW_FIELD(_adsRemoved), FURROW_FIELD(_adsRemovedAll),
                   FURROW_FIELD(ShowLoadingBar_Defualt), FURROW_FIELD(ShowWhenLoaded_Defualt),
                   FURROW_FIELD(ShowBackground_Defualt), FURROW_FIELD(PauseTimeScale_Defualt),
                   FURROW_FIELD(PuaseAudioListerner_Defualt))

namespace {

// on_create reads these two keys and the removal methods write them. Renaming one would make the
// game forget removals already stored on players' devices.
constexpr std::string_view kAdsRemovedKey = "AdsRemoved";
constexpr std::string_view kAdsRemovedAllKey = "AdsRemovedAll";
constexpr int kMenuScene = 1;

constexpr std::string_view kRemoved = "Ads Removed Through RemoveAds Function";
constexpr std::string_view kRemovedAll = "Ads Removed Through RemoveAds_All Function";
constexpr std::string_view kNoMax = "Max SDK is removed from project, Please Add";

// One live controller, kept across scene loads; a second one takes its whole object with it.
constexpr engine::SingleInstance kAdsControllerInstance{
    .duplicate = engine::SingleInstance::Duplicate::destroys_object,
    .duplicate_goes_on = true,
    .survives_loads = true,
};

}  // namespace

// A reference with no live object behind it is skipped, so optional overlay parts may be left
// unassigned.
void AdsController::set_active(const engine::Ref<engine::Object>& object, bool active) {
    if (engine::Object* o = object.get()) o->set_active(active);
}

// Returns the live controller, or null after a warning that names the caller's type and the
// advert. The caller has to test the result before using it.
AdsController* AdsController::live_for(const engine::Component& caller, std::string_view advert) {
    if (AdsController* live = Instance.get()) return live;
    caller.log().warning(std::string(caller.type_name()) + ": no ad controller present; " + std::string(advert) +
                         " not shown");
    return nullptr;
}

// ---------------------------------------------------------------- start-up

void AdsController::on_create() {
    engine::claim_single_instance(*this, Instance, kAdsControllerInstance);

    // Only a stored 1 removes adverts; a missing key is created as 0 and flushed with the store.
    engine::PrefsStore& store = engine::prefs(engine());
    auto load_flag = [&store](std::string_view key) {
        if (store.has_key(key)) return store.get_int(key) == 1;
        store.set_int(key, 0);
        return false;
    };
    // The flags are stored and tested separately: RemoveAds_ExceptRewarded sets the first alone,
    // RemoveAds_All sets both.
    _adsRemoved = load_flag(kAdsRemovedKey);
    _adsRemovedAll = load_flag(kAdsRemovedAllKey);

    // The manager's start-up methods choose test or real ids by _TestMode, so it needs this copy
    // before they run. It also tests its own copies of the removal flags when it loads adverts.
    AdmobManager& manager = *_admobManager;
    manager._adsRemovedAll = _adsRemovedAll;
    manager._TestMode = TestMode;
    manager._adsRemoved = _adsRemoved;

    // Saves the configured switches before a show call can change them; SetDefaultLoadingValues
    // puts them back. Just these five are saved, not the countdown time or the overlay's objects.
    ShowLoadingBar_Defualt = _LoadingAdStuff.ShowLoadingBar;
    ShowWhenLoaded_Defualt = _LoadingAdStuff.ShowWhenLoaded;
    ShowBackground_Defualt = _LoadingAdStuff.ShowBackground;
    PauseTimeScale_Defualt = _LoadingAdStuff.PauseTimeScale;
    PuaseAudioListerner_Defualt = _LoadingAdStuff.PauseAudioListerner;
}

// Paired with on_disable: while the component is disabled, full-screen adverts no longer move
// banners through it. The manager reference is tested because both methods may run without one.
void AdsController::on_enable() {
    if (AdmobManager* manager = _admobManager.get()) {
        manager->FullScreenAd_Shown.connect<&AdsController::HideActiveBanners_All>(*this);
        manager->FullScreenAd_Closed.connect<&AdsController::ShowActiveBanners_All>(*this);
    }
}

void AdsController::on_disable() {
    if (AdmobManager* manager = _admobManager.get()) {
        manager->FullScreenAd_Shown.disconnect<&AdsController::HideActiveBanners_All>(*this);
        manager->FullScreenAd_Closed.disconnect<&AdsController::ShowActiveBanners_All>(*this);
    }
}

void AdsController::on_first_frame() {
    // The countdown panel starts hidden, whatever state it was saved in.
    set_active(_LoadingAdStuff._Timer_Panel, false);
    Check();
    // The routine makes its own check before its first wait. Without repeatCheck, the call above
    // is the only check made at start-up.
    if (InternetCheck.repeatCheck) loop = start_routine("RepeatCheck", RepeatCheck());
}

// Prints only in DebugMode, and the errorLog argument has no effect. Warnings that must appear
// regardless go straight to log().warning, as in has_slot.
void AdsController::PrintStatus(std::string_view text, bool /*errorLog*/) {
    if (DebugMode) log().info("###AdsController### " + std::string(text));
}

// ---------------------------------------------------------------- reachability

void AdsController::Check() {
    // Without a panel the method stops here, before the network is tested, so neither connection
    // message is logged.
    engine::Object* panel = InternetCheck.panel.get();
    if (!panel) {
        log().warning("No Internet Panel assigned!");
        return;
    }
    // The panel follows the result both ways: shown when offline, hidden again by the first check
    // that finds a connection.
    const bool offline = !network_reachable(engine());
    panel->set_active(offline);
    log().info(offline ? "No internet!" : "Internet connected");
}

// The interval is read once; the wait is game time, so a paused game checks no more.
engine::Routine AdsController::RepeatCheck() {
    // Minutes to seconds: an interval of 2 waits 120 seconds between checks. The cast makes the
    // multiplication run in double.
    const double interval = static_cast<double>(InternetCheck.intervalMinutes) * 60.0;
    for (;;) {
        Check();
        co_await engine::wait_seconds(interval);
    }
}

// ---------------------------------------------------------------- banners around full-screen adverts

void AdsController::HideActiveBanners_All() {
    // Runs on the manager's FullScreenAd_Shown, which is emitted before the advert's show() call.
    // The black image goes on whichever banners step aside; the manager's own settings decide that
    // part.
    PrintStatus("HideActiveBanners_All CALLED");
    set_active(_LoadingAdStuff.BlackBackgroundImageForBanners, true);
    if (AdmobManager* manager = _admobManager.get()) manager->HideActiveBanners();
}

// Undoes HideActiveBanners_All on FullScreenAd_Closed. The manager emits that signal for a failed
// opening as well, so the black image does not stay up after one.
void AdsController::ShowActiveBanners_All() {
    PrintStatus("ShowActiveBanners_All CALLED");
    set_active(_LoadingAdStuff.BlackBackgroundImageForBanners, false);
    if (AdmobManager* manager = _admobManager.get()) manager->ShowActiveBanners();
}

// ---------------------------------------------------------------- overlay options

void AdsController::SetDefaultLoadingValues() {
    // Overwrites whatever an earlier _Custom call left in the shared options. Show calls that take
    // no options run this first, so one advert's choices do not carry over to them.
    set_loading_options(ShowLoadingBar_Defualt, ShowWhenLoaded_Defualt, ShowBackground_Defualt, PauseTimeScale_Defualt,
                        PuaseAudioListerner_Defualt);
}

// This form leaves PauseAudioListerner as it was; callers that want to set it use the overload
// with five switches.
void AdsController::set_loading_options(bool showloadingbar, bool showwhenloaded, bool showbackground,
                                        bool pausetimescale) {
    _LoadingAdStuff.ShowLoadingBar = showloadingbar;
    _LoadingAdStuff.ShowWhenLoaded = showwhenloaded;
    _LoadingAdStuff.ShowBackground = showbackground;
    _LoadingAdStuff.PauseTimeScale = pausetimescale;
}

void AdsController::set_loading_options(bool showloadingbar, bool showwhenloaded, bool showbackground,
                                        bool pausetimescale, bool pauseAudioListerner) {
    set_loading_options(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    _LoadingAdStuff.PauseAudioListerner = pauseAudioListerner;
}

// ---------------------------------------------------------------- the manager's slots

const std::vector<engine::FullScreenAdPtr>& AdsController::slots(SlotKind kind) const {
    // The manager must exist, as the reference is used without a test. The result refers to the
    // manager's own list and not to a copy, so it reflects loads and destroys as they happen.
    const AdmobManager& manager = *_admobManager;
    switch (kind) {
        case SlotKind::interstitial: return manager._interstitialAd;
        case SlotKind::rewarded: return manager._rewardedAd;
        // Breaks to the return after the switch, which gives the function a result on each path.
        case SlotKind::rewarded_interstitial: break;
    }
    return manager._rewardedInterstitialAd;
}

// The silent range test: with 3 slots, 0 to 2 pass, while -1 and 3 fail. has_slot is the form that
// also logs.
bool AdsController::slot_exists(SlotKind kind, int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < slots(kind).size();
}

// For callers that are about to act on the slot: a false result has already been reported with the
// operation's name, so they can simply return.
bool AdsController::has_slot(SlotKind kind, int index, std::string_view operation) {
    if (slot_exists(kind, index)) return true;
    const std::size_t count = slots(kind).size();
    std::string_view name = "interstitial";
    if (kind == SlotKind::rewarded) name = "rewarded";
    if (kind == SlotKind::rewarded_interstitial) name = "rewarded-interstitial";
    log().warning("AdsController." + std::string(operation) + ": " + std::string(name) + " index " +
                  std::to_string(index) + " is outside the AdMob manager's " + std::to_string(count) +
                  " slots; nothing was done");
    return false;
}

// Tells only that the slot holds an advert. Whether the SDK can still show it is asked later, by
// the manager's can_show() test. An index out of range gives false without reading the list.
bool AdsController::slot_loaded(SlotKind kind, int index) const {
    return slot_exists(kind, index) && slots(kind)[static_cast<std::size_t>(index)] != nullptr;
}

// Three answers: true when the slot holds an advert, false when no network in adPriority has one,
// and empty when the index does not exist, which has_slot has already logged. Callers test for
// empty before they read the value.
std::optional<bool> AdsController::network_available(SlotKind kind, int index, std::string_view operation) {
    for (AdNetwork network : adPriority) {
        // AdMob is the only network with slots to look at. With Max listed first and AdMob second,
        // Max is passed over and AdMob decides; a list without AdMob gives false.
        if (network != AdNetwork::AdMob) continue;
        if (!has_slot(kind, index, operation)) return std::nullopt;
        if (slot_loaded(kind, index)) return true;
    }
    return false;
}

// ---------------------------------------------------------------- removal guards

bool AdsController::refused_by_removal() {
    // Returns true when the call must stop, so callers write "if (refused) return". The reason is
    // logged here once for all of them.
    if (_adsRemoved) PrintStatus(kRemoved);
    return _adsRemoved;
}

// The counterpart for rewarded adverts, which go on being offered after RemoveAds_ExceptRewarded
// because that leaves this flag false.
bool AdsController::refused_by_removal_all() {
    if (_adsRemovedAll) PrintStatus(kRemovedAll);
    return _adsRemovedAll;
}

// ---------------------------------------------------------------- banners

void AdsController::ShowBannerAd_Admob(int index) {
    // The pattern of the AdMob operations: the form with "Ad" in its verb tests the removal flag,
    // then calls the form without it, which does the work and makes no such test. Game code that
    // should respect a removal calls the first.
    if (refused_by_removal()) return;
    ShowBanner_Admob(index);
}

void AdsController::ShowBanner_Admob(int index) { _admobManager->Show_BannerAd(index); }

void AdsController::HideBannerAd_Admob(int index) { _admobManager->Hide_BannerAd(index); }

void AdsController::DestroyBannerAd_Admob(int index) { _admobManager->Destroy_BannerAd(index); }

// Walks the units and not the views, so slots that were never shown are covered as well. For a
// slot without a view the manager just clears the showing flag, which also keeps a later load from
// staying on screen.
void AdsController::HideAllBanners_Admob() {
    // The list is read again before each call, as the hide may change what the manager holds.
    for (std::size_t i = 0; i < _admobManager->_BannerAdUnit.size(); ++i)
        _admobManager->Hide_BannerAd(static_cast<int>(i));
}

void AdsController::HideAllBanners_ALL() {
    // The removal methods come through here, and they must work without a manager; the
    // single-banner operations above assume there is one.
    if (_admobManager) HideAllBanners_Admob();
}

void AdsController::ShowBannerAd_Max(int /*index*/) {
    // The Max operations have no SDK behind them: after the removal test they log that it is
    // absent.
    if (refused_by_removal()) return;
    PrintStatus(kNoMax);
}

void AdsController::HideBannerAd_Max(int /*index*/) { PrintStatus(kNoMax); }

void AdsController::HideAllBanners_Max() { PrintStatus(kNoMax); }

// The result is dropped on purpose, as nothing follows it; the call remains for the log line it
// writes when adverts are removed.
void AdsController::ShowBannerAd_QuenzelAds(int /*index*/) { refused_by_removal(); }

// The third network has no back end: its hide and destroy operations have nothing to act on.
void AdsController::HideBannerAd_QuenzelAds(int /*index*/) {}

void AdsController::HideAllBanners_QuenzelAds() {}

void AdsController::DestroyBannerAd_QuenzelAds(int /*index*/) {}

// ---------------------------------------------------------------- interstitials

void AdsController::ShowInterstitialAd_Admob(int index) {
    if (refused_by_removal()) return;
    ShowInterstitial_Admob(index);
}

void AdsController::ShowInterstitial_Admob(int index) {
    // This path has no countdown, but the options are restored all the same, so values left by a
    // _Custom call do not outlast this request.
    SetDefaultLoadingValues();
    _admobManager->ShowInterstitialAd(index);
}

void AdsController::ShowInterstitialAd_Loading_Admob(int index) {
    if (refused_by_removal()) return;
    ShowInterstitial_Loading_Admob(index);
}

void AdsController::ShowInterstitial_Loading_Admob(int index) {
    // The options are written before the routine starts, so the countdown begins with this
    // request's values and not those of the previous one.
    SetDefaultLoadingValues();
    start_routine("Countdown_Admob", Countdown_Admob(index));
}

void AdsController::ShowInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                            bool showbackground, bool pausetimescale,
                                                            bool pauseAudioListerner) {
    if (refused_by_removal()) return;
    ShowInterstitial_Loading_Admob_Custom(index, showloadingbar, showwhenloaded, showbackground, pausetimescale,
                                          pauseAudioListerner);
}

void AdsController::ShowInterstitial_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                          bool showbackground, bool pausetimescale,
                                                          bool pauseAudioListerner) {
    // These values stay in _LoadingAdStuff after the advert, until the next call that sets or
    // restores options. SetDefaultLoadingValues is left out here, since it would overwrite the
    // caller's choice.
    set_loading_options(showloadingbar, showwhenloaded, showbackground, pausetimescale, pauseAudioListerner);
    start_routine("Countdown_Admob", Countdown_Admob(index));
}

void AdsController::ShowInterstitialAd_Max(int /*index*/) {
    if (refused_by_removal()) return;
    SetDefaultLoadingValues();
    PrintStatus(kNoMax);
}

// With no advert to wait for, the loading form starts no countdown and does the same as the plain
// one.
void AdsController::ShowInterstitialAd_Loading_Max(int index) { ShowInterstitialAd_Max(index); }

void AdsController::ShowInterstitialAd_QuenzelAds(int /*index*/) {
    if (refused_by_removal()) return;
    SetDefaultLoadingValues();
}

void AdsController::ShowInterstitialAd_Loading_QuenzelAds(int index) { ShowInterstitialAd_QuenzelAds(index); }

void AdsController::ShowInterstitialAd_Loading_QuenzelAds_Custom(int /*index*/, bool showloadingbar,
                                                                 bool showwhenloaded, bool showbackground,
                                                                 bool pausetimescale) {
    if (refused_by_removal()) return;
    // Sets the options although no advert follows; the audio switch keeps its present value
    // because this form does not take one.
    set_loading_options(showloadingbar, showwhenloaded, showbackground, pausetimescale);
}

// ---------------------------------------------------------------- rewarded adverts

void AdsController::ShowRewardedAd_Admob(int index, engine::Callback _reward, engine::Callback _failed) {
    if (refused_by_removal_all()) return;
    ShowRewarded_Admob(index, std::move(_reward), std::move(_failed));
}

// Shows the rewarded advert of the slot, or else the rewarded interstitial with the same index, or
// else reports failure and requests both. Example for index 0: with the rewarded slot empty and
// the rewarded-interstitial slot filled, the second kind is shown and a rewarded advert is
// requested for next time.
void AdsController::ShowRewarded_Admob(int index, engine::Callback _reward, engine::Callback _failed) {
    SetDefaultLoadingValues();
    AdmobManager& manager = *_admobManager;
    if (manager._RewardedAdUnit.empty()) {
        PrintStatus("_RewardedAdUnit is Null");
        manager.RequestAndLoadRewardedAd(index);
        return;
    }
    constexpr std::string_view kOperation = "ShowRewarded_Admob";
    // The rewarded slot has to exist even if the substitute would end up being shown.
    if (!has_slot(SlotKind::rewarded, index, kOperation)) return;
    // The substitute is considered only when the rewarded slot is empty and rewarded-interstitial
    // units are configured. Without such units its index is not checked, so a game that does not
    // use that kind gets no warning about it.
    const bool fallback = !slot_loaded(SlotKind::rewarded, index) && !manager._RewardedInterstitalAdUnit.empty();
    if (fallback && !has_slot(SlotKind::rewarded_interstitial, index, kOperation)) return;

    // A filled rewarded slot wins, even when the substitute is loaded too.
    if (slot_loaded(SlotKind::rewarded, index)) {
        manager.ShowRewardedAd(index, std::move(_reward), std::move(_failed));
    } else if (fallback && slot_loaded(SlotKind::rewarded_interstitial, index)) {
        // The empty rewarded slot is refilled while the substitute serves this call, so the next
        // call can find a rewarded advert there.
        manager.RequestAndLoadRewardedAd(index);
        manager.ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
    } else {
        // Neither kind is loaded. The caller is told at once and not kept waiting for the requests
        // below, which serve a later attempt.
        _failed();
        manager.RequestAndLoadRewardedAd(index);
        manager.RequestAndLoadRewarded_InterstitalAd(index);
        return;
    }
    if (_LoadingAdStuff.ShowBackground) set_active(_LoadingAdStuff.BlackBackgroundImageForBanners, true);
}

void AdsController::ShowRewardedAd_Loading_Admob(int index, engine::Callback _reward, engine::Callback _failed) {
    if (refused_by_removal_all()) return;
    ShowRewarded_Loading_Admob(index, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewarded_Loading_Admob(int index, engine::Callback _reward, engine::Callback _failed) {
    SetDefaultLoadingValues();
    // Both callbacks move into the routine, which owns them from here on; this method returns
    // without knowing how the advert ends.
    start_routine("Countdown_Admob", Countdown_Admob(index, std::move(_reward), std::move(_failed)));
}

void AdsController::ShowRewardedAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                        bool showbackground, bool pausetimescale,
                                                        bool pauseAudioListerner, engine::Callback _reward,
                                                        engine::Callback _failed) {
    if (refused_by_removal_all()) return;
    ShowRewarded_Loading_Admob_Custom(index, showloadingbar, showwhenloaded, showbackground, pausetimescale,
                                      pauseAudioListerner, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewarded_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                      bool showbackground, bool pausetimescale,
                                                      bool pauseAudioListerner, engine::Callback _reward,
                                                      engine::Callback _failed) {
    // Uses the caller's five switches in place of the defaults and starts the same countdown as
    // ShowRewarded_Loading_Admob.
    set_loading_options(showloadingbar, showwhenloaded, showbackground, pausetimescale, pauseAudioListerner);
    start_routine("Countdown_Admob", Countdown_Admob(index, std::move(_reward), std::move(_failed)));
}

void AdsController::ShowRewardedAd_Max(int /*index*/, engine::Callback /*_reward*/, engine::Callback /*_failed*/) {
    if (refused_by_removal_all()) return;
    // The defaults are restored even though no advert can follow, just as on the AdMob path.
    // Neither callback is kept.
    SetDefaultLoadingValues();
    PrintStatus(kNoMax);
}

void AdsController::ShowRewardedAd_Loading_Max(int index, engine::Callback _reward, engine::Callback _failed) {
    ShowRewardedAd_Max(index, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedAd_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                      bool showbackground, bool pausetimescale,
                                                      engine::Callback _reward, engine::Callback _failed) {
    if (refused_by_removal_all()) return;
    // The removal test has passed by now; the method called here sets the options and logs, and
    // makes no test of its own.
    ShowRewarded_Loading_Max_Custom(index, showloadingbar, showwhenloaded, showbackground, pausetimescale,
                                    std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewarded_Loading_Max_Custom(int /*index*/, bool showloadingbar, bool showwhenloaded,
                                                    bool showbackground, bool pausetimescale,
                                                    engine::Callback /*_reward*/, engine::Callback /*_failed*/) {
    set_loading_options(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    PrintStatus(kNoMax);
}

void AdsController::ShowRewardedAd_QuenzelAds(int /*index*/, engine::Callback /*_reward*/,
                                              engine::Callback /*_failed*/) {
    if (refused_by_removal_all()) return;
    SetDefaultLoadingValues();
}

void AdsController::ShowRewardedAd_Loading_QuenzelAds(engine::Callback _reward, engine::Callback _failed) {
    // This form takes no index, so it passes 0, which the method it calls does not use.
    ShowRewardedAd_QuenzelAds(0, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedAd_Loading_QuenzelAds_Custom(bool showloadingbar, bool showwhenloaded,
                                                             bool showbackground, bool pausetimescale,
                                                             bool pauseAudioListerner, engine::Callback /*_reward*/,
                                                             engine::Callback /*_failed*/) {
    if (refused_by_removal_all()) return;
    // With no back end this changes the shared options and nothing else; they stay until another
    // call sets or restores them.
    set_loading_options(showloadingbar, showwhenloaded, showbackground, pausetimescale, pauseAudioListerner);
}

// ---------------------------------------------------------------- rewarded interstitials

void AdsController::ShowRewardedInterstitialAd_Admob(int index, engine::Callback _reward, engine::Callback _failed) {
    if (refused_by_removal_all()) return;
    ShowRewardedInterstitial_Admob(index, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedInterstitial_Admob(int index, engine::Callback _reward, engine::Callback _failed) {
    // The range is checked before anything else because the calls below index the manager's list.
    // An index that does not exist is logged and no request is sent.
    if (!has_slot(SlotKind::rewarded_interstitial, index, "ShowRewardedInterstitial_Admob")) return;
    AdmobManager& manager = *_admobManager;
    if (slot_loaded(SlotKind::rewarded_interstitial, index)) {
        // The manager makes its own tests again, including can_show(), since a filled slot does
        // not prove that the advert can still be shown.
        manager.ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
        if (_LoadingAdStuff.ShowBackground) set_active(_LoadingAdStuff.BlackBackgroundImageForBanners, true);
        return;
    }
    PrintStatus("_rewardedInterstitialAd[" + std::to_string(index) + "] is Null ");
    // The slot is empty, so this call shows nothing; it asks for an advert that a later call can
    // use.
    manager.RequestAndLoadRewarded_InterstitalAd(index);
}

void AdsController::ShowRewardedInterstitialAd_Loading_Admob(int index, engine::Callback _reward,
                                                             engine::Callback _failed) {
    if (refused_by_removal_all()) return;
    ShowRewardedInterstitial_Loading_Admob(index, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedInterstitial_Loading_Admob(int index, engine::Callback _reward,
                                                           engine::Callback _failed) {
    SetDefaultLoadingValues();
    // A routine of its own, separate from the Countdown_Admob that interstitial and rewarded
    // adverts share. It takes over both callbacks.
    start_routine("Countdown_Admob_RewardedInterstitial",
                  Countdown_Admob_RewardedInterstitial(index, std::move(_reward), std::move(_failed)));
}

void AdsController::ShowRewardedInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                                    bool showbackground, bool pausetimescale,
                                                                    engine::Callback _reward,
                                                                    engine::Callback _failed) {
    if (refused_by_removal_all()) return;
    ShowRewardedInterstitial_Loading_Admob_Custom(index, showloadingbar, showwhenloaded, showbackground, pausetimescale,
                                                  std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedInterstitial_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                                  bool showbackground, bool pausetimescale,
                                                                  engine::Callback _reward, engine::Callback _failed) {
    // Four switches only: the audio switch keeps whatever the last call that set it left behind.
    set_loading_options(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    start_routine("Countdown_Admob_RewardedInterstitial",
                  Countdown_Admob_RewardedInterstitial(index, std::move(_reward), std::move(_failed)));
}

// ---------------------------------------------------------------- priority walks

void AdsController::ShowInterstitialAd_All(int index) {
    // The defaults are restored ahead of the removal test, so the shared options are reset even
    // when the request is refused.
    SetDefaultLoadingValues();
    if (refused_by_removal()) return;
    // An empty result means a bad index that has already been logged, so the method ends without
    // the "No Ad Network" line, which is kept for an existing slot with no advert.
    const std::optional<bool> found = network_available(SlotKind::interstitial, index, "ShowInterstitialAd_All");
    if (!found) return;
    if (*found)
        ShowInterstitialAd_Admob(index);
    else
        PrintStatus("No Ad Network is available");
}

void AdsController::ShowInterstitialAd_Loading_All(int index) {
    SetDefaultLoadingValues();
    if (refused_by_removal()) return;
    // The slot is not tested here, since an advert that is missing now may have loaded by the time
    // the routine looks for it.
    start_routine("CountdownInterstitial_All", CountdownInterstitial_All(index));
}

void AdsController::ShowInterstitialAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                          bool showbackground, bool pausetimescale) {
    // Replaces the defaults step of ShowInterstitialAd_Loading_All. The values are stored before
    // the removal test, so they remain in the shared options even when no countdown starts.
    set_loading_options(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    if (refused_by_removal()) return;
    start_routine("CountdownInterstitial_All", CountdownInterstitial_All(index));
}

void AdsController::ShowRewardedAd_All(int index, engine::Callback reward) {
    SetDefaultLoadingValues();
    if (refused_by_removal()) return;
    const std::optional<bool> found = network_available(SlotKind::rewarded, index, "ShowRewardedAd_All");
    if (!found) return;
    if (*found)
        ShowRewardedAd_Admob(index, std::move(reward));
    else
        PrintStatus("No Rewarded Ad Available");
}

// This form tests slot 0 whatever `index` is, and hands `index` on.
void AdsController::ShowRewardedAd_All(int index, engine::Callback reward, engine::Callback failed) {
    SetDefaultLoadingValues();
    // Unlike the form without a failure callback, this one tells the caller when removal stops the
    // advert.
    if (refused_by_removal()) {
        failed();
        return;
    }
    const std::optional<bool> found = network_available(SlotKind::rewarded, 0, "ShowRewardedAd_All");
    if (!found) return;
    if (*found) {
        ShowRewardedAd_Admob(index, std::move(reward), std::move(failed));
    } else {
        PrintStatus("No Rewarded Ad Available");
        failed();
    }
}

void AdsController::ShowRewardedAd_Loading_All(int index, engine::Callback _reward, engine::Callback _failed) {
    // Neither the removal flags nor the slots are tested at this point: the call restores the
    // options and hands the index and both callbacks to the routine.
    SetDefaultLoadingValues();
    start_routine("CountdownRewarded_All", CountdownRewarded_All(index, std::move(_reward), std::move(_failed)));
}

void AdsController::ShowRewardedAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                      bool showbackground, bool pausetimescale,
                                                      engine::Callback _reward, engine::Callback _failed) {
    set_loading_options(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    start_routine("CountdownRewarded_All", CountdownRewarded_All(index, std::move(_reward), std::move(_failed)));
}

// ---------------------------------------------------------------- removal of adverts

// None of these flushes the store or touches the manager's start-up copies.
void AdsController::RemoveAds_ExceptRewarded() {
    // Stores the 1 that on_create looks for at the next start and sets the live flag for this run.
    // The second key is not touched, so the guards for rewarded adverts still let them through.
    // Banners are hidden and not destroyed: their views stay in the manager.
    engine::prefs(engine()).set_int(kAdsRemovedKey, 1);
    _adsRemoved = true;
    HideAllBanners_ALL();
}

// Sets both pairs of key and flag, so banners, interstitials and both rewarded kinds are refused
// from the next guarded call on. An advert already open is not closed.
void AdsController::RemoveAds_All() {
    engine::PrefsStore& store = engine::prefs(engine());
    store.set_int(kAdsRemovedKey, 1);
    store.set_int(kAdsRemovedAllKey, 1);
    _adsRemoved = true;
    _adsRemovedAll = true;
    HideAllBanners_ALL();
}

// Writes 0, which on_create reads as not removed. Banners hidden by a removal do not return by
// themselves; the game has to show them again.
void AdsController::RevokeAds() {
    engine::PrefsStore& store = engine::prefs(engine());
    store.set_int(kAdsRemovedKey, 0);
    store.set_int(kAdsRemovedAllKey, 0);
    _adsRemoved = false;
    _adsRemovedAll = false;
}

// ---------------------------------------------------------------- scene hooks and test hooks

void AdsController::scenechange() { engine().load_scene(kMenuScene); }

void AdsController::ShowDebugger_Max() {}

// The test hooks use slot 0 unless they take an index, and their reward callback only writes a log
// line, which appears in DebugMode alone. They call the guarded forms, so a stored removal stops
// them as it would the game.
void AdsController::Test_ShowReward_Admob() {
    ShowRewardedAd_Admob(0, engine::Callback::to<&AdsController::Test_Reward>(*this), {});
}

void AdsController::Test_ShowRewardLoading_Admob() {
    ShowRewardedAd_Loading_Admob(0, engine::Callback::to<&AdsController::Test_Reward>(*this));
}

void AdsController::Test_ShowRewardInter_Admob() {
    ShowRewardedInterstitialAd_Admob(0, engine::Callback::to<&AdsController::Test_Reward>(*this), {});
}

void AdsController::Test_ShowRewardInterLoading_Admob() {
    ShowRewardedInterstitialAd_Loading_Admob(0, engine::Callback::to<&AdsController::Test_Reward>(*this));
}

void AdsController::Test_ShowReward_Max() {
    ShowRewardedAd_Max(0, engine::Callback::to<&AdsController::Test_Reward_Max>(*this));
}

void AdsController::Test_ShowRewardedAd_Loading_Max() {
    ShowRewardedAd_Loading_Max(0, engine::Callback::to<&AdsController::Test_Reward_Max>(*this));
}

// Restores the options and stops there, which is all the plain rewarded form of this network does
// once its removal test has passed.
void AdsController::Test_ShowReward_QuenzelAds() { SetDefaultLoadingValues(); }

void AdsController::Test_ShowRewardedAd_Loading_QuenzelAds() {
    ShowRewardedAd_Loading_QuenzelAds(engine::Callback::to<&AdsController::Test_Reward_QuenzelAds>(*this));
}

void AdsController::Test_ShowReward_All(int index) {
    // The {} selects the overload that takes a failure callback, which follows different rules
    // from the two-argument one; dropping it would change what this hook tests.
    ShowRewardedAd_All(index, engine::Callback::to<&AdsController::Test_Reward_All>(*this), {});
}

void AdsController::Test_ShowRewardedAd_Loading_All(int index) {
    ShowRewardedAd_Loading_All(index, engine::Callback::to<&AdsController::Test_Reward_All>(*this), {});
}

// The text tells which hook's callback ran, since each group of hooks passes a reward method of
// its own.
void AdsController::Test_Reward() { PrintStatus("Reward Given"); }

void AdsController::Test_Reward_Max() { PrintStatus("Reward Given Max"); }

void AdsController::Test_Reward_QuenzelAds() { PrintStatus("Reward Given QuenzelAds"); }

void AdsController::Test_Reward_All() { PrintStatus("Reward Given All"); }

}  // namespace furrow
