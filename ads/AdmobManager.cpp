// Start-up of the AdMob network: the region check, the cookie question, the consent SDK's flow,
// the SDK's initialisation, the first full-screen loads, the privacy extras of every request,
// the low-end device test and the framed debug log.
//
// Nothing waits for the region check: consent and requests use whatever country is known when
// they run. Every path of the consent flow ends in the SDK's initialisation; consent changes only
// the "npa" and "rdp" extras (and what the SDKs keep themselves).

#include "ads/AdmobManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "ads/AdmobManager_Text.h"
#include "ads/AdsController.h"
#include "platform/device/device.h"
#include "platform/engine/escape.h"
#include "platform/engine/fields.h"
#include "platform/prefs/prefs_system.h"
#include "platform/web/web_client.h"
#include "services/AttPermissionRequest.h"

namespace furrow {

using admob_text::bool_text;
using admob_text::number;

// Brings AdMob up as a chain. The first frame, and later a completed tracking step, enter
// Initiliazation, which builds the slot arrays once and then either asks the cookie question or
// goes straight to StartFunctions. That step applies the low-end test, starts the app-open routine
// and consults the consent SDK; the ad SDK is initialised at once or from a consent callback, and
// its answer starts the timed first loads. The country found at creation stays in userCountryCode,
// which GatherConsent reads for its debug region and CreateAdRequest for the request extras.
FURROW_HANDLER_TABLE(AdmobManager, FURROW_HANDLER(OpenPrivacyOptions), FURROW_HANDLER(ResetConsentInformation),
                     FURROW_HANDLER(RequestAndLoadInterstitialAd), FURROW_HANDLER(ShowInterstitialAd),
                     FURROW_HANDLER(DestroyInterstitialAd), FURROW_HANDLER(RequestAndLoadRewardedAd),
                     FURROW_HANDLER(DestroyRewardedAd), FURROW_HANDLER(RequestAndLoadRewarded_InterstitalAd),
                     FURROW_HANDLER(DestroyRewarded_InterstitalAd), FURROW_HANDLER(Show_BannerAd),
                     FURROW_HANDLER(Hide_BannerAd), FURROW_HANDLER(Destroy_BannerAd),
                     FURROW_HANDLER(LoadAndShow_BannerAd), FURROW_HANDLER(LoadAndShow_BannerAd_UPDATED),
                     FURROW_HANDLER(HideActiveBanners), FURROW_HANDLER(ShowActiveBanners),
                     FURROW_HANDLER(HideActiveBannersForAppOpen), FURROW_HANDLER(LoadAppOpenAd),
                     FURROW_HANDLER(ShowAppOpenAdIfAvailable), FURROW_HANDLER(DestroyAppOpenAd))

FURROW_RECORD_FIELDS(advanced, FURROW_FIELD(HideAllBannersWhenFullScreenAdShown),
                     FURROW_FIELD(OnlyHideTopBannersWhenAppOpenShown))

FURROW_FIELD_TABLE(AdmobManager, FURROW_FIELD(_AskCookieConsent), FURROW_FIELD(_TestMode), FURROW_FIELD(_adsRemoved),
                   FURROW_FIELD(_adsRemovedAll), FURROW_FIELD(StopShowingAdsOnLowEndDevices),
                   FURROW_FIELD(CheckInternetConnectivity), FURROW_FIELD(minRamSize_GB), FURROW_FIELD(userCountryCode),
                   FURROW_FIELD(_bannerViews), FURROW_FIELD(Advanced), FURROW_FIELD(_bannerLoaded),
                   FURROW_FIELD(_bannerShowing), FURROW_FIELD(_bannerShowingForAllADs), FURROW_FIELD(_BannerAdId),
                   FURROW_FIELD(_interstitialAd), FURROW_FIELD(InterstitialAdId), FURROW_FIELD(isLoadingInterstitialAd),
                   FURROW_FIELD(UseCoolDown), FURROW_FIELD(CoolDownTime), FURROW_FIELD(CoolDownTime_Temp),
                   FURROW_FIELD(_rewardedAd), FURROW_FIELD(RewardedAdId), FURROW_FIELD(isLoadingRewardedAd),
                   FURROW_FIELD(_rewardedInterstitialAd), FURROW_FIELD(RewardedInterstitialAdId),
                   FURROW_FIELD(isLoadingRewardedInterstitialAd), FURROW_FIELD(ShowAppOpenAtStartup),
                   FURROW_FIELD(ShowAppOpenAtResume), FURROW_FIELD(_appOpenAd), FURROW_FIELD(_AppOpenAdId),
                   FURROW_FIELD(isShowingAppopen), FURROW_FIELD(isLoadingAppopenAd), FURROW_FIELD(startStuffLoaded))

namespace {

constexpr std::string_view kUserCountryKey = "UserCountry";

// Waits between the first loads, in real seconds.
constexpr double kAfterInterstitialLoad = 4;
// Also used after each rewarded-interstitial load.
constexpr double kAfterRewardedLoad = 7;

// The floor itself still counts as low: lowDeviceSpecs compares with <=, so 256 MB fails and 257
// MB passes.
constexpr int kGraphicsMemoryFloorMb = 256;

// The European consent region: the 27 member states of the Union, the other members of the
// Economic Area, Switzerland and the United Kingdom.
constexpr std::array<std::string_view, 32> kConsentRegion = {
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV",
    "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "CH", "GB"};

// The cast matters: std::isspace is undefined for a negative char, which any byte above 127
// becomes where char is signed.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Narrows the view from both ends and copies only what is left. Blank or empty text gives an empty
// string, because each loop tests for empty before it touches a character.
std::string trimmed(std::string_view text) {
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Takes its text by value, so the caller's string stays as it was.
std::string upper_case(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Accepts capitals only, so the caller must run upper_case first. "US" passes; "us", "USA" and an
// empty string do not. It checks the form and not whether such a country exists.
bool is_country_code(std::string_view code) {
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Expects a capital code. "US" gives the regulated state, "DE" is found in the list and gives the
// EEA, and an unknown country, held as an empty string, falls through to other.
engine::DebugGeography geography_of(std::string_view country) {
    if (country == "US") return engine::DebugGeography::regulated_us_state;
    if (std::find(kConsentRegion.begin(), kConsentRegion.end(), country) != kConsentRegion.end())
        return engine::DebugGeography::eea;
    return engine::DebugGeography::other;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // The size test must come first: std::equal is given no end for b and would read past it if a
    // were longer.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Each kind's ids: the published test unit in every entry, or each unit's own Android id trimmed.
template <class Unit>
void build_ids(std::vector<std::string>& ids, const std::vector<Unit>& units, bool test, engine::AdFormat format) {
    // Emptied first, so a second call rebuilds the list instead of doubling it. One id is pushed
    // per unit, even a blank one, which keeps ids[i] matched to units[i].
    ids.clear();
    for (const Unit& unit : units)
        ids.push_back(test ? std::string(engine::published_test_ad_unit(format)) : trimmed(unit.ANDROID));
}

}  // namespace

// --- engine-driven entry points ---

void AdmobManager::on_create() {
    engine::PrefsStore& store = engine::prefs(engine());
    // A stored country ends the check here, so the web lookup runs only on launches where no code
    // has been kept yet.
    if (store.has_key(kUserCountryKey)) {
        userCountryCode = store.get_string(kUserCountryKey, "");
        log().info("[Region Check] Loaded cached country: " + userCountryCode);
        return;
    }
    start_routine("CheckCountryCode", CheckCountryCode());
}

void AdmobManager::on_enable() {
    // Each enabling adds one more subscription, and none is ever released: every one re-runs the
    // start-up when the tracking step completes.
    AttPermissionRequest::OnAttCompleted.connect<&AdmobManager::Initiliazation>(*this);
}

void AdmobManager::on_first_frame() { Initiliazation(); }

void AdmobManager::on_quit() { PrintStatus("Application quitting"); }

// --- the region check ---

engine::Routine AdmobManager::CheckCountryCode() {
    // Declared before the request on purpose: locals are destroyed in reverse order, so the
    // request goes first and its callback never outlives the variable it writes to.
    std::optional<engine::WebResponse> answer;
    engine::WebRequest request;
    // Without a web client the answer stays empty and the routine drops through to the failure
    // lines at the end.
    if (auto* web = engine().find_system<engine::WebClient>()) {
        const std::string& url = engine().system<engine::Device>().country_lookup_url();
        request = web->get(url, engine::BasicCallback<engine::WebResponse>::owned_by(
                                    *this, "AdmobManager.CheckCountryCode",
                                    [&answer](engine::WebResponse response) { answer = std::move(response); }));
        // The request is a local of this routine: stopping the routine cancels it, so the answer
        // can never be written into a frame that is gone.
        while (!answer)
            co_await engine::next_frame();
    }

    // An answer can arrive and still be a failure, so both its presence and its status are tested
    // before the body is read.
    if (answer && answer->ok()) {
        // Makes the reply fit the strict test below: a body of " us" with a line break after it
        // becomes "US".
        const std::string code = upper_case(trimmed(answer->body));
        if (is_country_code(code)) {
            userCountryCode = code;
            engine::PrefsStore& store = engine::prefs(engine());
            store.set_string(kUserCountryKey, code);
            store.save();
            log().info("[Region Check] Detected country: " + code);
            co_return;
        }
        // Caching anything else would pin a wrong region on every later launch.
        log().warning("[Region Check] The answer \"" + engine::escape_text(code, '"') +
                      "\" is not a two-letter country code; it is not kept.");
    }
    // Reached in three cases: no web client, a failed response, or a body that is not a code.
    // Nothing is stored, so the next launch asks again.
    log().warning("[Region Check] Failed to detect country, defaulting to unknown.");
    // An empty country means "other" as the debug region and no "rdp" extra on requests.
    userCountryCode.clear();
}

// --- the start-up chain ---

void AdmobManager::Initiliazation() {
    // Must precede StartStuff, which already sends the app-open loads; their answers change the
    // slot arrays and belong on the main thread.
    engine().system<engine::AdNetwork>().set_main_thread_delivery(true);
    StartStuff();
    if (_AskCookieConsent)
        CookieConsent();
    else
        StartFunctions();
}

void AdmobManager::StartStuff() {
    // Initiliazation can run more than once, and StartFunctions calls this too. Building again
    // would reset the slots, as Start_AppOpen does when it assigns null to each one, and would
    // lose adverts already loaded or on their way.
    if (startStuffLoaded) return;
    Start_Banner();
    Start_Interstitial();
    Start_Rewarded();
    Start_RewardedInterstitial();
    Start_AppOpen();
    startStuffLoaded = true;
}

void AdmobManager::StartFunctions() {
    engine().system<engine::AdNetwork>().set_crash_reporting(false);
    // Does nothing when reached through Initiliazation, which has already built the slots.
    StartStuff();
    InitiliazeStuff();
    start_routine("ShowAppOpenAtStart", ShowAppOpenAtStart());
}

void AdmobManager::InitiliazeStuff() {
    // The device is tested only when the setting asks for it. A low-end device stops here, before
    // the consent SDK is consulted and the ad SDK initialised.
    if (StopShowingAdsOnLowEndDevices && lowDeviceSpecs()) return;
    Start_UserConsent();
}

// --- the cookie question ---

void AdmobManager::CookieConsent() {
    if (!adsController) {
        log().error("AdmobManager: no ad controller is assigned, so the cookie question cannot be asked");
        return;
    }
    const _cookieConsent& panel = adsController->_CookieConsent;
    engine::PrefsStore& store = engine::prefs(engine());
    // The stored value is 1 for accepted and 0 for declined. Only a non-zero value counts as
    // answered here; a missing key or a 0 opens the panel.
    if (store.has_key(ConsentKey) && store.get_int(ConsentKey) != 0) {
        engine().set_time_scale(1);
        ApplyConsent(store.get_int(ConsentKey) == 1);
        StartFunctions();
        if (panel.consentPanel) panel.consentPanel->set_active(false);
    } else {
        if (panel.consentPanel) panel.consentPanel->set_active(true);
        // Halts game time while the question is open; OnConsentChoice sets it back to 1 whichever
        // button is clicked.
        engine().set_time_scale(0);
    }
    // Through Callbacks, so a click that outlives this manager is dropped with a log line.
    const auto listen = [this](const engine::Ref<engine::Button>& button, bool accepted, std::string_view what) {
        // A missing button costs one error line and leaves the other button working.
        if (!button) {
            log().error(std::string("AdmobManager: the cookie question has no ") + std::string(what) + " button");
            return;
        }
        button->on_click.add_listener(
            [choice = engine::Callback::owned_by(
                 *this, accepted ? "AdmobManager.OnConsentChoice(true)" : "AdmobManager.OnConsentChoice(false)",
                 [this, accepted] { OnConsentChoice(accepted); })] { choice(); });
    };
    listen(panel.yesButton, true, "yes");
    listen(panel.noButton, false, "no");
}

// Runs on a click of either button: it lifts the pause, stores the answer under the key
// CookieConsent reads on the next start, and carries on the chain that was held back while the
// panel was open.
void AdmobManager::OnConsentChoice(bool accepted) {
    engine().set_time_scale(1);
    engine::PrefsStore& store = engine::prefs(engine());
    store.set_int(ConsentKey, accepted ? 1 : 0);
    // Writes the answer out before the ad start-up begins, so it is already kept whatever follows.
    store.save();
    StartFunctions();
    ApplyConsent(accepted);
    if (adsController && adsController->_CookieConsent.consentPanel)
        adsController->_CookieConsent.consentPanel->set_active(false);
}

void AdmobManager::ApplyConsent(bool accepted) {
    // Hands the answer to the ad SDK under the same key and the same 1 or 0 as the saved store.
    engine().system<engine::AdNetwork>().set_application_preference(ConsentKey, accepted ? 1 : 0);
    log().info(std::string("Consent for cookies: ") + (accepted ? "ACCEPTED" : "DECLINED"));
}

// --- the consent SDK ---

void AdmobManager::Start_UserConsent() {
    auto& consent = engine().system<engine::ConsentInformation>();
    // When requests are already allowed, the consent update and its form are skipped and
    // initialisation starts at once.
    if (consent.can_request_ads())
        InitializeGoogleMobileAds();
    else
        InitializeGoogleMobileAdsConsent();
    // Asks again only for the log. The consent flow answers through callbacks, so this can print
    // false while the flow is still under way.
    PrintStatus("Consent CanRequestAds is " + bool_text(consent.can_request_ads()));
}

void AdmobManager::InitializeGoogleMobileAdsConsent() {
    GatherConsent();
    PrintStatus("InitializeGoogleMobileAdsConsent  Called");
}

// Starts the flow and returns; the outcome arrives in OnConsentInfoUpdated and, if that succeeds,
// in OnConsentFormHandled.
void AdmobManager::GatherConsent(engine::BasicCallback<std::string>) {
    PrintStatus("Gathering consent.");
    const engine::DebugGeography geography = geography_of(userCountryCode);
    engine::ConsentRequestParameters parameters;
    parameters.tag_for_under_age_of_consent = false;
    // The country steers consent only here, and only while the controller's own TestMode is on.
    // Otherwise the debug settings stay unset and the computed geography goes unused.
    if (adsController && adsController->TestMode) parameters.debug = engine::ConsentDebugSettings{geography, {}};
    engine().system<engine::ConsentInformation>().update(
        parameters, engine::FormCallback::to<&AdmobManager::OnConsentInfoUpdated>(*this));
}

void AdmobManager::OnConsentInfoUpdated(std::optional<engine::FormError> error) {
    // A failed update skips the form but not the initialisation, so a consent error does not keep
    // the ad SDK from starting.
    if (error) {
        InitializeGoogleMobileAds();
        PrintStatus("Consent information update failed: " + error->message);
        return;
    }
    PrintStatus("Consent information updated successfully.");
    engine().system<engine::ConsentInformation>().load_and_show_form_if_required(
        engine::FormCallback::to<&AdmobManager::OnConsentFormHandled>(*this));
}

void AdmobManager::OnConsentFormHandled(std::optional<engine::FormError> error) {
    if (error) {
        InitializeGoogleMobileAds();
        PrintStatus("Consent form handling failed:  " + error->message);
        return;
    }
    PrintStatus("Consent form handled successfully.");
    // Read before initialisation and used only to pick the log text; the ad SDK is initialised
    // either way.
    const bool can_request = engine().system<engine::ConsentInformation>().can_request_ads();
    InitializeGoogleMobileAds();
    PrintStatus(can_request ? "Consent obtained. Initializing ads..."
                            : "Consent not obtained. Ads cannot be requested.");
}

void AdmobManager::OpenPrivacyOptions() {
    // The result is only logged: closing or failing this form neither restarts the consent flow
    // nor initialises the ad SDK.
    engine().system<engine::ConsentInformation>().show_privacy_options_form(engine::FormCallback::owned_by(
        *this, "AdmobManager.OpenPrivacyOptions", [this](std::optional<engine::FormError> error) {
            PrintStatus(error ? "Failed to show consent privacy form with error: " + error->message
                              : std::string("Privacy form opened successfully."));
        }));
}

void AdmobManager::ResetConsentInformation() {
    engine().system<engine::ConsentInformation>().reset();
    // Goes through the whole flow again, including its end: the ad SDK's initialise call is
    // repeated, and its answer starts another round of first loads.
    GatherConsent();
}

// --- the ad SDK ---

void AdmobManager::InitializeGoogleMobileAds() {
    auto& ads = engine().system<engine::AdNetwork>();
    // The answer comes to OnInitializationComplete, which starts the first loads.
    ads.initialize(engine::InitializationCallback::to<&AdmobManager::OnInitializationComplete>(*this));
    // These request settings are applied only outside test mode; in test mode the SDK keeps its
    // own.
    if (!_TestMode)
        ads.set_request_configuration({.child_directed = engine::AdTag::no,
                                       .under_age_of_consent = engine::AdTag::no,
                                       .publisher_first_party_id = false});
}

void AdmobManager::OnInitializationComplete(std::optional<engine::InitializationStatus> status) {
    // An empty status means initialisation failed and there are no adapters to list, so it is
    // tested before it is read.
    if (_UseMediation && status) {
        for (const auto& [name, adapter] : status->adapters)
            PrintStatus("Adapter: " + name +
                        (adapter.state == engine::AdapterState::ready ? " is initialized." : " not ready."));
    }
    PrintStatus(status ? "Google Mobile Ads initialization complete." : "Google Mobile Ads initialization failed.");
    // Started after a failure as well: the status changes only the log line.
    start_routine("InitiliazeAdUnits", InitiliazeAdUnits());
}

// Spreads the first loads out, one unit at a time. With two interstitial and two rewarded units,
// the loads go out at about 0, 4, 8 and 15 seconds, and the first rewarded interstitial at 22. The
// pauses are fixed and do not wait for a load to finish. App-open adverts are not here, since
// Start_AppOpen requests them.
engine::Routine AdmobManager::InitiliazeAdUnits() {
    for (std::size_t i = 0; i < _InterstitialAdUnit.size(); ++i) {
        RequestAndLoadInterstitialAd(static_cast<int>(i));
        co_await engine::wait_real_seconds(kAfterInterstitialLoad);
    }
    for (std::size_t i = 0; i < _RewardedAdUnit.size(); ++i) {
        RequestAndLoadRewardedAd(static_cast<int>(i));
        co_await engine::wait_real_seconds(kAfterRewardedLoad);
    }
    for (std::size_t i = 0; i < _RewardedInterstitalAdUnit.size(); ++i) {
        RequestAndLoadRewarded_InterstitalAd(static_cast<int>(i));
        co_await engine::wait_real_seconds(kAfterRewardedLoad);
    }
}

engine::AdRequest AdmobManager::CreateAdRequest() {
    engine::AdRequest request;
    // Only the status "obtained" counts; any other, including one not yet known, is treated as no
    // consent.
    const bool obtained =
        engine().system<engine::ConsentInformation>().consent_status() == engine::ConsentStatus::obtained;
    const std::string value = obtained ? "0" : "1";
    // "0" goes with consent and "1" without it. A US player without consent sends npa=1 and rdp=1;
    // a German player with consent sends npa=0 and no rdp. The values are worked out for each
    // request, so a later change of consent reaches the next one.
    request.extras["npa"] = value;
    if (equals_ignoring_case(userCountryCode, "US")) request.extras["rdp"] = value;
    return request;
}

bool AdmobManager::lowDeviceSpecs() {
    const auto& device = engine().system<engine::Device>();
    // Any one of the three conditions is enough. A minimum of 2 GB means 2048 MB: 2047 fails and
    // 2048 passes. Widening before the multiplication keeps a large setting from overflowing 32
    // bits. With CheckInternetConnectivity on, a device that is offline counts as low-end too, so
    // the result can change during a run.
    return device.system_memory_mb() < static_cast<long long>(minRamSize_GB) * 1024 ||
           device.graphics_memory_mb() <= kGraphicsMemoryFloorMb ||
           (CheckInternetConnectivity && device.network_reachability() == engine::NetworkReachability::not_reachable);
}

void AdmobManager::PrintStatus(std::string_view text, bool) {
    // Silent without a controller, so calls made before one is assigned are harmless. The second
    // argument has no effect.
    if (adsController && adsController->DebugMode) log().info("###ADMOB### " + std::string(text) + " ###ADMOB###");
}

bool AdmobManager::slot_in_range(std::string_view operation, int index, std::size_t count) {
    // The sign is tested before the conversion to an unsigned type. With three slots 0 to 2 pass;
    // with none every index is refused.
    if (index >= 0 && static_cast<std::size_t>(index) < count) return true;
    log().warning("AdmobManager." + std::string(operation) + ": index " + number(index) + " is outside its " +
                  number(count) + " slots; nothing was done");
    return false;
}

void AdmobManager::LogLoadErrorDetails(const engine::LoadAdError& error) {
    // Gives the full texts only on request; the load handlers print their own short line through
    // PrintStatus first.
    if (!_ExtraErrorLogs) return;
    log().info("Load error string: " + error.to_string());
    log().info("Response info: " + error.response_info.to_string());
}

// --- per-kind set-up ---

void AdmobManager::InitializeTestBannerAdIds() {
    // This and the functions below differ only in the id list, unit list, test flag and advert
    // format they pass. The four must belong to the same kind, because the ids are later looked up
    // by that kind's unit index.
    build_ids(_BannerAdId, _BannerAdUnit, true, engine::AdFormat::banner);
}
void AdmobManager::InitializeRealBannerAdIds() {
    build_ids(_BannerAdId, _BannerAdUnit, false, engine::AdFormat::banner);
}
void AdmobManager::InitializeTestInterstitialAdIds() {
    build_ids(InterstitialAdId, _InterstitialAdUnit, true, engine::AdFormat::interstitial);
}
void AdmobManager::InitializeRealInterstitialAdIds() {
    build_ids(InterstitialAdId, _InterstitialAdUnit, false, engine::AdFormat::interstitial);
}
void AdmobManager::InitializeTestRewardedAdIds() {
    build_ids(RewardedAdId, _RewardedAdUnit, true, engine::AdFormat::rewarded);
}
void AdmobManager::InitializeRealRewardedAdIds() {
    build_ids(RewardedAdId, _RewardedAdUnit, false, engine::AdFormat::rewarded);
}
void AdmobManager::InitializeTestRewardedInterstitialAdIds() {
    build_ids(RewardedInterstitialAdId, _RewardedInterstitalAdUnit, true, engine::AdFormat::rewarded_interstitial);
}
void AdmobManager::InitializeRealRewardedInterstitialAdIds() {
    build_ids(RewardedInterstitialAdId, _RewardedInterstitalAdUnit, false, engine::AdFormat::rewarded_interstitial);
}
// Start_AppOpen picks this or the real version by _TestMode, and must do so before it loads, since
// LoadAppOpenAd checks its index against the length of this id list.
void AdmobManager::InitializeTestAppOpenAdId() {
    build_ids(_AppOpenAdId, _AppOpenAdUnit, true, engine::AdFormat::app_open);
}
void AdmobManager::InitializeRealAppOpenAdId() {
    // A unit whose Android id is blank keeps its place with an empty string, which LoadAppOpenAd
    // and ShowAppOpenAdIfAvailable recognise and skip.
    build_ids(_AppOpenAdId, _AppOpenAdUnit, false, engine::AdFormat::app_open);
}

}  // namespace furrow
