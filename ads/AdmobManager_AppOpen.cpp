// App-open adverts: loaded at start-up and whenever the game goes to the background, shown once
// at start while the first scene is still up and on every return to the foreground, never over
// another full-screen advert nor within `_appOpenCooldownDuration` real seconds after one closed,
// and never once `TIMEOUT_AppOpen` has passed since the latest load on the engine's wall clock.
//
// Per unit: Idle -> Loading (busy) -> Ready (advert, busy; `_expireTime` ahead) -> Showing (busy
// cleared, `isShowingAppopen`) -> Idle on close or failure to open. Ready turns Expired only in
// the eyes of the next show attempt, which destroys it and asks for a new one.

#include <cmath>
#include <string>

#include "ads/AdmobManager.h"
#include "ads/AdmobManager_Text.h"
#include "ads/AdsController.h"

namespace furrow {

using admob_text::number;

namespace {

constexpr std::string_view kLowSpec = "lowDeviceSpecs == true so returning without destroy banner";
constexpr float kDefaultAppOpenCooldown = 5;
constexpr double kStartPollSeconds = 1;
constexpr int kFirstScene = 0;

}  // namespace

void AdmobManager::Start_AppOpen() {
    app_state_connection_ = engine().system<engine::AdNetwork>().app_state_changed().connect(
        engine::BasicCallback<engine::AppState>::to<&AdmobManager::OnAppStateChanged>(*this));
    _TestMode ? InitializeTestAppOpenAdId() : InitializeRealAppOpenAdId();
    _appOpenAd.assign(_AppOpenAdUnit.size(), nullptr);
    isLoadingAppopenAd.assign(_AppOpenAdUnit.size(), false);
    for (std::size_t i = 0; i < _AppOpenAdUnit.size(); ++i) {
        isLoadingAppopenAd[i] = false;
        LoadAppOpenAd(static_cast<int>(i));
    }
}

void AdmobManager::LoadAppOpenAd(int index) {
    PrintStatus("LoadAppOpenAd Called");
    if (_AppOpenAdUnit.empty()) {
        PrintStatus("_AppOpenAdUnit " + number(index) + " is null, Returning");
        return;
    }
    if (!slot_in_range("LoadAppOpenAd", index, _AppOpenAdId.size())) return;
    const auto i = static_cast<std::size_t>(index);
    if (_AppOpenAdId[i].empty()) {
        PrintStatus("ADMOB _AppOpenAdId " + number(index) + " is Empty, Returning");
        return;
    }
    if (lowDeviceSpecs()) {
        PrintStatus(kLowSpec);
        return;
    }
    if (isLoadingAppopenAd[i]) {
        PrintStatus("isLoadingAppopenAd = true");
        return;
    }
    isLoadingAppopenAd[i] = true;
    // An advert still in the slot is not destroyed first: a successful load replaces it.
    engine().system<engine::AdNetwork>().load(
        engine::AdFormat::app_open, _AppOpenAdId[i], CreateAdRequest(),
        engine::FullScreenLoadCallback::owned_by(
            *this, "AdmobManager.(load app-open)",
            [this, index](engine::FullScreenAdPtr ad, std::optional<engine::LoadAdError> error) {
                OnAppOpenLoaded(index, std::move(ad), std::move(error));
            }));
}

void AdmobManager::OnAppOpenLoaded(int index, engine::FullScreenAdPtr ad, std::optional<engine::LoadAdError> error) {
    const auto i = static_cast<std::size_t>(index);
    if (error) {
        isLoadingAppopenAd[i] = false;
        PrintStatus("App open ad failed to load an ad with error : " + error->to_string());
        LogLoadErrorDetails(*error);
        return;
    }
    if (!ad) {
        isLoadingAppopenAd[i] = false;
        PrintStatus("Unexpected error: App open ad load event fired with  null ad and null error.");
        return;
    }
    _appOpenAd[i] = std::move(ad);
    // One expiry for every unit: the latest load's.
    _expireTime = engine().wall_clock().now() + TIMEOUT_AppOpen;
    RegisterEventHandlers(index);
}

void AdmobManager::ShowAppOpenAdIfAvailable(int index) {
    if (_AppOpenAdUnit.empty() || index < 0 || static_cast<std::size_t>(index) >= _AppOpenAdUnit.size() ||
        static_cast<std::size_t>(index) >= _AppOpenAdId.size()) {
        PrintStatus("_AppOpenAdUnit index is out of range");
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    if (_AppOpenAdId[i].empty()) {
        PrintStatus("ADMOB _AppOpenAdId at index " + number(index) + " is Empty, Returning");
        return;
    }
    if (adsController && adsController->_appOpenCooldownActive) {
        PrintStatus("AppOpenAd _appOpenCooldownActive call debounced");
        return;
    }
    if (adsController && adsController->_adsRemoved) {
        PrintStatus("Ads Removed Through RemoveAds Function");
        return;
    }
    if (lowDeviceSpecs()) {
        PrintStatus(kLowSpec);
        return;
    }
    if (engine().wall_clock().now() > _expireTime) {
        DestroyAppOpenAd(index);
        LoadAppOpenAd(index);
        PrintStatus("DateTime.Now > _expireTime ");
        return;
    }
    const engine::FullScreenAdPtr ad = _appOpenAd[i];
    if (ad && ad->can_show()) {
        isLoadingAppopenAd[i] = false;
        // Set before the event, so the banners' step-aside sees an app-open advert on screen.
        isShowingAppopen = true;
        FullScreenAd_Shown.emit();
        if (adsController) adsController->OnShowAppOpen.invoke();
        ad->show();
        if (adsController) adsController->_appOpenCooldownActive = true;
        PrintStatus("Showing AppOpen Ad.");
        return;
    }
    LoadAppOpenAd(index);
    PrintStatus("Cant Showing AppOpen Ad.");
}

void AdmobManager::DestroyAppOpenAd(int index) {
    PrintStatus("DestroyAppOpenAd CAlled.");
    if (!slot_in_range("DestroyAppOpenAd", index, _AppOpenAdId.size())) return;
    const auto i = static_cast<std::size_t>(index);
    if (_AppOpenAdId[i].empty()) {
        PrintStatus("ADMOB _AppOpenAdId is Empty, Returning");
        return;
    }
    if (!_appOpenAd[i]) return;
    _appOpenAd[i]->destroy();
    _appOpenAd[i].reset();
    // Lets the reload that follows an expiry go out.
    isLoadingAppopenAd[i] = false;
    PrintStatus("Destroying app open ad.");
}

void AdmobManager::RegisterEventHandlers(int index) {
    engine::FullScreenAd& ad = *_appOpenAd[static_cast<std::size_t>(index)];
    const std::string what = "AdmobManager.(app-open " + number(index) + ")";
    ad.events.opened =
        engine::Callback::owned_by(*this, what, [this] { PrintStatus("App open ad full screen content Opened."); });
    ad.events.closed = engine::Callback::owned_by(*this, what, [this, index] { OnAppOpenClosed(index, {}); });
    ad.events.failed_to_open = engine::BasicCallback<engine::AdError>::owned_by(
        *this, what, [this, index](const engine::AdError& error) { OnAppOpenClosed(index, error); });
    ad.events.paid =
        engine::BasicCallback<engine::AdValue>::owned_by(*this, what, [this, index](const engine::AdValue& value) {
            LogAdImpression(value, "Appopen Ad", _AppOpenAdId[static_cast<std::size_t>(index)]);
        });
}

void AdmobManager::OnAppOpenClosed(int index, const std::optional<engine::AdError>& error) {
    const auto i = static_cast<std::size_t>(index);
    isLoadingAppopenAd[i] = false;
    isShowingAppopen = false;
    FullScreenAd_Closed.emit();
    // Dropped without a destroy call; the next load comes with the next background or show attempt.
    _appOpenAd[i].reset();
    start_routine("AppOpenCooldown", AppOpenCooldown());
    PrintStatus(error ? "App open ad failed to open full screen content with error : " + error->to_string()
                      : std::string("App open ad full screen content Closed."));
}

engine::Routine AdmobManager::AppOpenCooldown() {
    if (adsController) adsController->_appOpenCooldownActive = true;
    if (std::isnan(_appOpenCooldownDuration) || _appOpenCooldownDuration < 0)
        _appOpenCooldownDuration = kDefaultAppOpenCooldown;
    co_await engine::wait_real_seconds(_appOpenCooldownDuration);
    // Overlapping cool-downs: the first to end lifts the block.
    if (adsController) adsController->_appOpenCooldownActive = false;
}

engine::Routine AdmobManager::ShowAppOpenAtStart() {
    if (_AppOpenAdUnit.empty()) {
        PrintStatus("ADMOB _AppOpenAdUnit is Empty, Returning");
        co_return;
    }
    // One chance per run, taken when the first advert has loaded, however long that takes.
    while (true) {
        co_await engine::wait_real_seconds(kStartPollSeconds);
        if (_appOpenAd.empty() || !_appOpenAd[0]) continue;
        if (ShowAppOpenAtStartup && engine().active_scene().index == kFirstScene) ShowAppOpenAdIfAvailable(0);
        ShowAppOpenAtStartup = false;
        co_return;
    }
}

void AdmobManager::OnAppStateChanged(engine::AppState state) {
    if (lowDeviceSpecs()) {
        PrintStatus(kLowSpec);
        return;
    }
    if (state == engine::AppState::background) {
        LoadAppOpenAd(0);
    } else {
        if (!ShowAppOpenAtResume) {
            PrintStatus("ShowAppOpenAtResume is FALSE");
            return;
        }
        if (!isShowingAppopen) ShowAppOpenAdIfAvailable(0);
    }
    PrintStatus("App State changed to : " + std::string(engine::app_state_name(state)));
}

}  // namespace furrow
