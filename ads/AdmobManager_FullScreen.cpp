// Interstitial, rewarded and rewarded-interstitial adverts: one request or one advert per slot at
// a time, shown when the SDK says it can be, replaced by a new request the moment it closes or
// fails to open; the interstitial cool-down; and the "ad_impression" event every paid AdMob
// advert sends.
//
// Per slot: Idle (empty, not busy) -> Loading (busy) -> Ready (advert, busy) -> Showing -> on
// close or failure busy is cleared and a reload requested at once; when that reload is refused
// (a low-end device, adverts removed) the slot keeps the spent advert, which the next accepted request
// destroys.
//
// The three kinds run the same steps; a FullScreenKind row holds where they differ.

#include <cmath>
#include <string>
#include <utility>

#include "ads/AdmobManager.h"
#include "ads/AdmobManager_Text.h"
#include "ads/AdsController.h"
#include "platform/analytics/analytics.h"
#include "services/FirebaseAnalyticsHandler.h"

namespace furrow {

using admob_text::number;

namespace {

// A log line, with the slot's index between its two parts when `index` is set.
struct Line {
    std::string_view head;
    bool index = false;
    std::string_view tail = {};

    bool empty() const { return head.empty(); }
    // {"Interstitial ad ", true, " failed"} with index 2 gives "Interstitial ad 2 failed". Without
    // the index flag the tail is left out too.
    std::string with(int i) const {
        return index ? std::string(head) + number(i) + std::string(tail) : std::string(head);
    }
};

// An advert needs replacing on close or failure to open alike: one handler serves both.
using Outcome = std::optional<engine::AdError>;

}  // namespace

// One row per advert kind. The member pointers let the shared steps reach that kind's lists
// through this->*. The rows are filled by position, so a new field needs its value at the same
// place in all three. Handlers keep references to the rows and OnFullScreenLoaded compares their
// addresses, so a row must outlive the handlers and must not be passed as a copy.
struct admob_detail::FullScreenKind {
    engine::AdFormat format;
    std::string_view name;  // for the line an out-of-range index gets
    std::vector<engine::FullScreenAdPtr> AdmobManager::*slots;
    std::vector<std::string> AdmobManager::*ids;
    // True from the request until the load fails or the advert closes or fails to open, so it also
    // covers an advert that is loaded and waiting.
    std::vector<bool> AdmobManager::*busy;
    // A function rather than a member pointer, so that rows can count unit lists whose element
    // types differ.
    std::size_t (*units)(const AdmobManager&);
    // Interstitials look at _adsRemoved and both rewarded kinds at _adsRemovedAll, so a removal
    // that sets the first flag alone leaves rewarded adverts loading.
    bool AdmobManager::*removed;
    engine::UiEvent AdsController::*on_show;

    std::string_view removed_text;
    Line request_log;  // empty: none
    std::string_view busy_text;
    Line sent_log;  // empty: none
    Line load_error;
    // True logs the error's message alone; false logs its full to_string() text.
    bool load_error_message_only;
    Line null_load;
    std::string_view low_spec_show;
    Line no_units;  // refused on a show when the kind has no units at all; empty: no such check
    bool interstitial_cool_down;
    // Whether on_show is invoked just before the SDK's show() or just after it.
    bool event_before_show;
    Line show_log;
    Line not_ready_log;
    Line opened_log;
    Line closed_log;
    Line failed_to_open;
    // Whether the app-open cool-down starts before the reload and FullScreenAd_Closed, or as the
    // last step before the log line.
    bool app_open_cool_down_first;
    std::string_view ad_format;
};

namespace {

using Kind = admob_detail::FullScreenKind;
constexpr std::string_view kLowSpecLoad = "lowDeviceSpecs == true so returning without destroy banner";
constexpr std::string_view kRemoved = "Ads Removed Through RemoveAds Function";
constexpr std::string_view kRemovedAll = "Ads Removed Through RemoveAds_All Function";

// The one kind held back by the interstitial cool-down, and the one whose show operation takes no
// callbacks.
const Kind kInterstitial{
    engine::AdFormat::interstitial,
    "interstitial",
    &AdmobManager::_interstitialAd,
    &AdmobManager::InterstitialAdId,
    &AdmobManager::isLoadingInterstitialAd,
    [](const AdmobManager& m) { return m._InterstitialAdUnit.size(); },
    &AdmobManager::_adsRemoved,
    &AdsController::OnShowInterstitialAd,
    kRemoved,
    {"RequestAndLoadInterstitialAd index ", true, " Called. "},
    "_Already Loading Interstitial",
    {"Interstitial ad index ", true, " full screen is Loaded. "},
    {"Interstitial ad ", true, " failed to load an ad with error : "},
    false,
    {"Unexpected error: Interstitial ad  ", true, " load event fired with null ad and null error."},
    "lowDeviceSpecs == true so returning",
    {},
    true,
    false,
    {"Showing Interstitial Ad index ", true},
    {"Interstitial ad at index ", true, " is not ready yet so Loading it"},
    {"Interstitial ad ", true, " full screen content Opened. "},
    {"Interstitial ad ", true, " full screen content Closed. "},
    {"Interstitial ad ", true, " failed to open full screen content with error : "},
    false,
    "Interstitial Ad",
};

const Kind kRewarded{
    engine::AdFormat::rewarded,
    "rewarded",
    &AdmobManager::_rewardedAd,
    &AdmobManager::RewardedAdId,
    &AdmobManager::isLoadingRewardedAd,
    [](const AdmobManager& m) { return m._RewardedAdUnit.size(); },
    &AdmobManager::_adsRemovedAll,
    &AdsController::OnShowRewardedAd,
    kRemovedAll,
    {},
    "_RewardedAdUnit Already Loading",
    {},
    {"Rewarded ad failed to load an ad with error : "},
    false,
    {"Unexpected error: Rewarded load event fired with null ad and null error."},
    kLowSpecLoad,
    {},
    false,
    false,
    {"Showing Rewarded Ad index ", true},
    {"Rewarded ad at index ", true, " is not ready yet so Loading it"},
    {"Rewarded ad full screen content Opened."},
    {"Rewarded ad full screen content Closed."},
    {"Rewarded ad failed to open full screen content with error : "},
    false,
    "Rewarded Ad",
};

// Differs from the rewarded row in its steps as well as its texts: a show is refused when there
// are no units, on_show comes before show(), and the app-open cool-down starts before the reload.
const Kind kRewardedInterstitial{
    engine::AdFormat::rewarded_interstitial,
    "rewarded-interstitial",
    &AdmobManager::_rewardedInterstitialAd,
    &AdmobManager::RewardedInterstitialAdId,
    &AdmobManager::isLoadingRewardedInterstitialAd,
    [](const AdmobManager& m) { return m._RewardedInterstitalAdUnit.size(); },
    &AdmobManager::_adsRemovedAll,
    &AdsController::OnShowRewardedInterstitialAd,
    kRemovedAll,
    {},
    "_RewardedInterstitalAdUnit is loading",
    {},
    {"RewardedInterstital ad failed to load with error: "},
    true,
    {"RewardedInterstital ad failed to load."},
    kLowSpecLoad,
    {"_RewardedInterstitalAdUnit is Null"},
    false,
    true,
    {"Showing Rewarded Interstitial Ad index ", true},
    {"Rewarded Interstitial ad at index", true, " is not ready yet so Loading it"},
    {"Rewarded interstitial ad full screen content Opened."},
    {"Rewarded interstitial ad full screen content closed."},
    {"Rewarded interstitial ad failed to open full screen content with error : "},
    true,
    "RewardedInterstitial Ad",
};

}  // namespace

// --- the named operations ---

void AdmobManager::RequestAndLoadInterstitialAd(int index) { RequestAndLoad(kInterstitial, index); }
void AdmobManager::RequestAndLoadRewardedAd(int index) { RequestAndLoad(kRewarded, index); }
void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int index) { RequestAndLoad(kRewardedInterstitial, index); }

void AdmobManager::ShowInterstitialAd(int index) { ShowFullScreen(kInterstitial, index, {}, {}); }
void AdmobManager::ShowRewardedAd(int index, engine::Callback _reward, engine::Callback _failed) {
    ShowFullScreen(kRewarded, index, std::move(_reward), std::move(_failed));
}
void AdmobManager::ShowRewardedInterstitalAd(int index, engine::Callback _reward, engine::Callback _failed) {
    ShowFullScreen(kRewardedInterstitial, index, std::move(_reward), std::move(_failed));
}

void AdmobManager::DestroyInterstitialAd(int index) { DestroyFullScreen(kInterstitial, index); }
void AdmobManager::DestroyRewardedAd(int index) { DestroyFullScreen(kRewarded, index); }
void AdmobManager::DestroyRewarded_InterstitalAd(int index) {
    // Written after the slot was emptied, so it names the index.
    if (DestroyFullScreen(kRewardedInterstitial, index))
        PrintStatus("Destroying rewardedInterstitial Ad at " + number(index));
}

// The index is not range-checked here; the caller must pass one that fits the slot list. An empty
// slot is harmless, as RegisterFullScreenHandlers returns on a null advert.
void AdmobManager::RegisterInterstitialAdHandler(int index) {
    RegisterFullScreenHandlers(kInterstitial, _interstitialAd[static_cast<std::size_t>(index)], index);
}
void AdmobManager::RegisterRewardedAdEventHandlers(engine::FullScreenAdPtr ad, int index) {
    RegisterFullScreenHandlers(kRewarded, std::move(ad), index);
}
void AdmobManager::RegisterRewardedInterstitialEventHandlers(int index) {
    RegisterFullScreenHandlers(kRewardedInterstitial, _rewardedInterstitialAd[static_cast<std::size_t>(index)], index);
}

// --- the steps every kind shares ---

void AdmobManager::RequestAndLoad(const FullScreenKind& kind, int index) {
    // Each refusal below returns before the busy flag is set or the slot is emptied, so a refused
    // request leaves the slot as it was.
    if (lowDeviceSpecs()) {
        PrintStatus(kLowSpecLoad);
        return;
    }
    if (this->*kind.removed) {
        PrintStatus(kind.removed_text);
        return;
    }
    if (!kind.request_log.empty()) PrintStatus(kind.request_log.with(index));
    auto& busy = this->*kind.busy;
    // The list is sized by the kind's start-up method; until that has run it has no slots and each
    // index is refused.
    if (!slot_in_range("RequestAndLoad (" + std::string(kind.name) + ")", index, busy.size())) return;
    const auto i = static_cast<std::size_t>(index);
    if (busy[i]) {
        PrintStatus(kind.busy_text);
        return;
    }
    // Set before load() so that a second request is turned away while this one is under way. Set
    // afterwards, it could overwrite the false written by a failure that load() reports at once.
    busy[i] = true;
    // A spent advert stays in its slot until this point, when the next accepted request disposes
    // of it.
    if ((this->*kind.slots)[i]) DestroyFullScreen(kind, index);
    // Capturing the row by reference is sound because the rows are constants that live as long as
    // the program.
    engine().system<engine::AdNetwork>().load(
        kind.format, (this->*kind.ids)[i], CreateAdRequest(),
        engine::FullScreenLoadCallback::owned_by(
            *this, "AdmobManager.(load " + std::string(kind.name) + ")",
            [this, &kind, index](engine::FullScreenAdPtr ad, std::optional<engine::LoadAdError> error) {
                OnFullScreenLoaded(kind, index, std::move(ad), std::move(error));
            }));
    if (!kind.sent_log.empty()) PrintStatus(kind.sent_log.with(index));
}

void AdmobManager::OnFullScreenLoaded(const FullScreenKind& kind, int index, engine::FullScreenAdPtr ad,
                                      std::optional<engine::LoadAdError> error) {
    // No range check is needed for the cast: RequestAndLoad checked the index before it sent the
    // request.
    const auto i = static_cast<std::size_t>(index);
    // A load ends in one of three ways: an error, neither advert nor error, or an advert. The
    // first two clear the busy flag, so a later request is accepted, and do not retry. Success
    // leaves the flag set, which keeps a further request from replacing the waiting advert.
    if (error) {
        (this->*kind.busy)[i] = false;
        PrintStatus(kind.load_error.with(index) + (kind.load_error_message_only ? error->message : error->to_string()));
        LogLoadErrorDetails(*error);
        return;
    }
    if (!ad) {
        (this->*kind.busy)[i] = false;
        PrintStatus(kind.null_load.with(index));
        return;
    }
    (this->*kind.slots)[i] = ad;
    // The kind is recognised by the address of its row, not by its contents.
    if (&kind == &kInterstitial)
        RegisterInterstitialAdHandler(index);
    else if (&kind == &kRewarded)
        RegisterRewardedAdEventHandlers(std::move(ad), index);
    else
        RegisterRewardedInterstitialEventHandlers(index);
}

void AdmobManager::ShowFullScreen(const FullScreenKind& kind, int index, engine::Callback reward,
                                  engine::Callback failed) {
    // The tests run from general to specific: device, cool-down, units, index, and last whether
    // the advert can be shown. The early refusals neither show nor request an advert; the last
    // case requests one for a later call.
    if (lowDeviceSpecs()) {
        PrintStatus(kind.low_spec_show);
        return;
    }
    // With CoolDownTime at 30, CoolDownTime_Temp is 30 from the close of an interstitial until the
    // wait ends, and interstitial calls in between return here. The rewarded kinds skip this test.
    if (kind.interstitial_cool_down && UseCoolDown && CoolDownTime_Temp > 0) {
        PrintStatus("UseCoolDown == true and CoolDownTime_Temp > 0 as it is " + number(CoolDownTime_Temp) +
                    " so returning");
        return;
    }
    if (!kind.no_units.empty() && kind.units(*this) == 0) {
        PrintStatus(kind.no_units.with(index));
        return;
    }
    auto& slots = this->*kind.slots;
    if (!slot_in_range("Show (" + std::string(kind.name) + ")", index, slots.size())) return;
    // A copy of the pointer, so that a handler which empties the slot during the steps below does
    // not null the one in use here.
    const engine::FullScreenAdPtr ad = slots[static_cast<std::size_t>(index)];
    if (ad && ad->can_show()) {
        // The flag and the signal come before show(): AdsController answers FullScreenAd_Shown by
        // hiding banners, which therefore happens before the advert is asked to open.
        if (adsController) adsController->_appOpenCooldownActive = true;
        FullScreenAd_Shown.emit();
        const auto raise_on_show = [&] {
            if (adsController) ((*adsController).*kind.on_show).invoke();
        };
        if (kind.event_before_show) raise_on_show();
        // Formats that pay a reward need a handler passed to show(). It ignores the SDK's Reward
        // value and just runs the caller's callback.
        if (engine::pays_reward(kind.format)) {
            // The caller's own Callback: a reward for a caller that is gone is dropped and logged.
            ad->show(engine::BasicCallback<engine::Reward>::owned_by(
                *this, "AdmobManager.(reward)", [reward = std::move(reward)](const engine::Reward&) { reward(); }));
        } else {
            ad->show();
        }
        if (!kind.event_before_show) raise_on_show();
        PrintStatus(kind.show_log.with(index));
        return;
    }
    // The caller hears of the failure first; the request then serves a later call. If a request
    // for this slot is already under way, RequestAndLoad turns this one down and the first
    // continues.
    failed();
    RequestAndLoad(kind, index);
    PrintStatus(kind.not_ready_log.with(index));
}

// The handlers belong to the advert object and not to the slot, so this has to run again for each
// advert that loads. They capture the index, which the paid handler uses to look up the unit id.
void AdmobManager::RegisterFullScreenHandlers(const FullScreenKind& kind, engine::FullScreenAdPtr ad, int index) {
    if (!ad) return;
    const std::string what = "AdmobManager.(" + std::string(kind.name) + " " + number(index) + ")";
    ad->events.opened =
        engine::Callback::owned_by(*this, what, [this, &kind, index] { PrintStatus(kind.opened_log.with(index)); });
    // Closing and failing to open share OnFullScreenClosed; an empty error means a normal close.
    ad->events.closed =
        engine::Callback::owned_by(*this, what, [this, &kind, index] { OnFullScreenClosed(kind, index, {}); });
    ad->events.failed_to_open = engine::BasicCallback<engine::AdError>::owned_by(
        *this, what, [this, &kind, index](const engine::AdError& error) { OnFullScreenClosed(kind, index, error); });
    ad->events.paid = engine::BasicCallback<engine::AdValue>::owned_by(
        *this, what, [this, &kind, index](const engine::AdValue& value) {
            LogAdImpression(value, kind.ad_format, (this->*kind.ids)[static_cast<std::size_t>(index)]);
        });
}

// The busy flag is cleared first because RequestAndLoad would otherwise refuse the reload as
// already loading. FullScreenAd_Closed is emitted for a failure to open as well, so whatever was
// hidden for the advert is restored in both cases.
void AdmobManager::OnFullScreenClosed(const FullScreenKind& kind, int index, const Outcome& error) {
    (this->*kind.busy)[static_cast<std::size_t>(index)] = false;
    if (kind.app_open_cool_down_first) start_routine("AppOpenCooldown", AppOpenCooldown());
    RequestAndLoad(kind, index);
    FullScreenAd_Closed.emit();
    // Runs after a failed opening too, so that also holds back the next interstitial.
    if (kind.interstitial_cool_down) start_routine("CoolDown", CoolDown());
    if (!kind.app_open_cool_down_first) start_routine("AppOpenCooldown", AppOpenCooldown());
    PrintStatus(error ? kind.failed_to_open.with(index) + error->to_string() : kind.closed_log.with(index));
}

// Returns true only when there was an advert to destroy. The busy flag is left alone on purpose:
// RequestAndLoad sets it just before calling this, and clearing it here would let a second request
// in.
bool AdmobManager::DestroyFullScreen(const FullScreenKind& kind, int index) {
    auto& slots = this->*kind.slots;
    if (!slot_in_range("Destroy (" + std::string(kind.name) + ")", index, slots.size())) return false;
    engine::FullScreenAdPtr& slot = slots[static_cast<std::size_t>(index)];
    if (!slot) return false;
    slot->destroy();
    slot.reset();
    return true;
}

// --- start-up of each kind ---

void AdmobManager::Start_Interstitial() {
    // The ids are chosen first, then both lists are sized from the units. The slots start empty
    // and not busy, so a first request is accepted; none is sent from here.
    _TestMode ? InitializeTestInterstitialAdIds() : InitializeRealInterstitialAdIds();
    _interstitialAd.assign(_InterstitialAdUnit.size(), nullptr);
    isLoadingInterstitialAd.assign(_InterstitialAdUnit.size(), false);
}

void AdmobManager::Start_Rewarded() {
    _TestMode ? InitializeTestRewardedAdIds() : InitializeRealRewardedAdIds();
    _rewardedAd.assign(_RewardedAdUnit.size(), nullptr);
    isLoadingRewardedAd.assign(_RewardedAdUnit.size(), false);
}

void AdmobManager::Start_RewardedInterstitial() {
    _TestMode ? InitializeTestRewardedInterstitialAdIds() : InitializeRealRewardedInterstitialAdIds();
    _rewardedInterstitialAd.assign(_RewardedInterstitalAdUnit.size(), nullptr);
    isLoadingRewardedInterstitialAd.assign(_RewardedInterstitalAdUnit.size(), false);
}

// --- the interstitial cool-down ---

engine::Routine AdmobManager::CoolDown() {
    // A NaN would never compare greater than 0, so the cool-down would not block anything. The
    // replacement is written back and stays for later cool-downs.
    if (std::isnan(CoolDownTime)) CoolDownTime = 0.5f;
    // The value is not counted down: it keeps the full length until the wait is over, then drops
    // to 0. ShowFullScreen tests only whether it is above 0.
    CoolDownTime_Temp = CoolDownTime;
    // Real time, so a paused or slowed game does not lengthen the block.
    co_await engine::wait_real_seconds(CoolDownTime);
    // Overlapping cool-downs: the first to end lifts the block.
    CoolDownTime_Temp = 0;
}

// --- the revenue event ---

void AdmobManager::LogAdImpression(const std::optional<engine::AdValue>& value, std::string_view format,
                                   const std::string& unit_id) {
    if (!value) {
        PrintStatus("AdValue is null in OnAdPaid callback.");
        return;
    }
    // Revenue is reported only once the analytics handler exists and has been initialised; before
    // that the value is dropped, not queued.
    const FirebaseAnalyticsHandler* handler = FirebaseAnalyticsHandler::Instance.get();
    if (!handler || !handler->isInitialized) return;
    auto* analytics = engine().find_system<engine::Analytics>();
    if (!analytics) return;
    analytics->log_event("ad_impression");
    // The SDK reports millionths of the currency unit: 1'250'000 micros is sent as 1.25. The cast
    // comes before the division, which keeps the fraction.
    analytics->log_event("ad_impression", {{"ad_platform", "AdMob"},
                                           {"ad_source", "AdMob"},
                                           {"ad_unit_name", unit_id},
                                           {"ad_format", std::string(format)},
                                           {"value", static_cast<double>(value->micros) / 1'000'000.0},
                                           {"currency", value->currency_code}});
}

}  // namespace furrow
