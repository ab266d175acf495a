// Banner slots: a banner is requested the first time it is shown and its view kept for the run,
// so hiding and showing again reuse it. Around full-screen adverts the visible banners can step
// aside (`_bannerShowingForAllADs` remembers which) and come back; a banner the game hid itself
// stays hidden.
//
// Per slot: None -> Loading, wanted visible (Show_BannerAd) -> Visible (loaded; the SDK displays
// it) or Failed (the view stays, no retry) ; Visible <-> Hidden by the game ; Visible <-> Hidden
// for a full-screen advert ; any -> None (Destroy_BannerAd).

#include <string>

#include "ads/AdmobManager.h"
#include "ads/AdmobManager_Text.h"

namespace furrow {

using admob_text::bool_text;
using admob_text::number;

// Stores the size in _adsize as well as returning it. The two adaptive cases ask the SDK, which
// turns a width (the full width, or 500) into a size; the rest are fixed. An empty result makes
// CreateAndLoadBanner stop before it creates a view.
std::optional<engine::AdSize> _bannerAd::_AdSize(const engine::AdNetwork& sdk) {
    switch (adSize) {
        case BannerAdSize::Banner: _adsize = engine::AdSize::banner(); break;
        case BannerAdSize::MediumRectangle: _adsize = engine::AdSize::medium_rectangle(); break;
        case BannerAdSize::IABBanner: _adsize = engine::AdSize::iab_banner(); break;
        case BannerAdSize::Leaderboard: _adsize = engine::AdSize::leaderboard(); break;
        case BannerAdSize::adaptiveSize: _adsize = sdk.anchored_adaptive_size(engine::AdSize::full_width); break;
        case BannerAdSize::adaptiveCustomSize_500: _adsize = sdk.anchored_adaptive_size(500); break;
        // No collapsible setting goes with the request: it is the standard banner.
        case BannerAdSize::collapsible: _adsize = engine::AdSize::banner(); break;
    }
    return _adsize;
}

namespace {

bool anchored_at_top(engine::AdPosition position) {
    return position == engine::AdPosition::top || position == engine::AdPosition::top_left ||
           position == engine::AdPosition::top_right;
}

}  // namespace

void AdmobManager::Start_Banner() {
    _TestMode ? InitializeTestBannerAdIds() : InitializeRealBannerAdIds();
    InitializeBannerViews();
}

// Sizes all four lists from _BannerAdUnit, so one index means the same slot in each. It belongs at
// start-up, before views exist: assign() overwrites the pointers and calls no destroy().
void AdmobManager::InitializeBannerViews() {
    const std::size_t n = _BannerAdUnit.size();
    _bannerViews.assign(n, nullptr);
    _bannerLoaded.assign(n, false);
    _bannerShowing.assign(n, false);
    _bannerShowingForAllADs.assign(n, false);
}

// _bannerShowing holds what the game wants, not what is on screen. On slot 0, a first call sets it
// and sends the request; a second call while loading returns early; after Hide_BannerAd, the next
// call finds the view and shows it without a new request.
void AdmobManager::Show_BannerAd(int index) {
    PrintStatus("Show_BannerAd [" + number(index) + "] Called");
    if (lowDeviceSpecs()) return;
    if (!slot_in_range("Show_BannerAd", index, _bannerShowing.size())) return;
    const auto i = static_cast<std::size_t>(index);
    if (_bannerShowing[i]) {
        PrintStatus("Already bannerShowing [" + number(index) + "] because _bannerShowing[" + number(index) +
                    "]==true");
        return;
    }
    // Set before the load starts, because the loaded handler reads it and hides the banner when it
    // is false.
    _bannerShowing[i] = true;
    PrintStatus("_bannerLoaded[index] at index " + number(index) + " is " + bool_text(_bannerLoaded[i]));
    // The view exists from the moment of the request, so this branch also covers a banner still
    // loading or one whose load failed.
    if (_bannerViews[i]) {
        _bannerViews[i]->show();
        PrintStatus("Banner showb at index " + number(index));
    } else if (!_bannerLoaded[i]) {
        LoadAndShow_BannerAd(index);
        PrintStatus("Banner Not Loaded at index " + number(index) + " so loading to Show");
    }
}

void AdmobManager::LoadAndShow_BannerAd(int index) {
    if (!BannerMayLoad("LoadAndShow_BannerAd", index)) return;
    if (_bannerViews[static_cast<std::size_t>(index)]) {
        Destroy_BannerAd(index);
        PrintStatus("returning Because _bannerViews[index] is not null");
    }
    CreateAndLoadBanner(index);
}

void AdmobManager::LoadAndShow_BannerAd_UPDATED(int index) {
    if (BannerMayLoad("LoadAndShow_BannerAd_UPDATED", index)) CreateAndLoadBanner(index);
}

// Shared guard of both load operations. The index is tested last, so a low-end device or removed
// adverts end the call with no range report. After a true result the index can be cast and used on
// the slot lists.
bool AdmobManager::BannerMayLoad(std::string_view operation, int index) {
    PrintStatus("_Banner LoadAndShow called ");
    if (lowDeviceSpecs()) {
        PrintStatus("lowDeviceSpecs == true");
        return false;
    }
    if (_adsRemoved) {
        PrintStatus("Ads Removed Through RemoveAds Function");
        return false;
    }
    return slot_in_range(operation, index, _bannerViews.size());
}

void AdmobManager::CreateAndLoadBanner(int index) {
    const auto i = static_cast<std::size_t>(index);
    auto& ads = engine().system<engine::AdNetwork>();
    _bannerAd& unit = _BannerAdUnit[i];
    const std::optional<engine::AdSize> size = unit._AdSize(ads);
    if (!size) {
        log().error("AdmobManager: banner unit " + number(index) + " has no size the ad SDK knows; no view was made");
        return;
    }
    _bannerViews[i] = ads.create_banner(_BannerAdId[i], *size, unit._AdPosition);
    // The handlers go on between creation and load(), so that no answer to the request can arrive
    // unheard.
    ListenToBannerAdEvents(index);
    _bannerViews[i]->load(CreateAdRequest());
}

// The slot must already hold a view, since it is dereferenced here. The handlers capture the index
// and so read the slot's flags as they stand when the event arrives.
void AdmobManager::ListenToBannerAdEvents(int index) {
    const auto i = static_cast<std::size_t>(index);
    engine::BannerView& view = *_bannerViews[i];
    const std::string what = "AdmobManager.(banner " + number(index) + ")";
    view.events.loaded = engine::Callback::owned_by(*this, what, [this, index, i] {
        _bannerLoaded[i] = true;
        // The banner may have been hidden while it was loading. If a full-screen advert did that,
        // _bannerShowingForAllADs is still true after this hide, and ShowActiveBanners brings the
        // banner back later.
        if (!_bannerShowing[i]) {
            Hide_BannerAd(index);
            PrintStatus("OnBannerAdLoaded Called Hide Because _bannerShowing[index] == false");
        }
        PrintStatus("OnBannerAdLoaded");
    });
    view.events.load_failed = engine::BasicCallback<engine::LoadAdError>::owned_by(
        *this, what, [this, index, i](const engine::LoadAdError& error) {
            // The view stays in its slot, so a later Show_BannerAd calls show() on it; a fresh
            // request from there needs Destroy_BannerAd first.
            _bannerLoaded[i] = false;
            PrintStatus("_bannerViews " + number(index) + " Banner ad failed to load with error: " + error.to_string());
            LogLoadErrorDetails(error);
        });
    view.events.paid = engine::BasicCallback<engine::AdValue>::owned_by(
        *this, what, [this, i](const engine::AdValue& value) { LogAdImpression(value, "Banner", _BannerAdId[i]); });
}

void AdmobManager::Hide_BannerAd(int index) {
    PrintStatus("Hide_BannerAd [" + number(index) + "] Called");
    if (!slot_in_range("Hide_BannerAd", index, _bannerShowing.size())) return;
    const auto i = static_cast<std::size_t>(index);
    _bannerShowing[i] = false;
    if (_bannerViews[i]) {
        _bannerViews[i]->hide();
        PrintStatus("Banner Hidden at index " + number(index));
    }
}

void AdmobManager::Destroy_BannerAd(int index) {
    PrintStatus("Destroy_BannerAd [" + number(index) + "] Called");
    if (!slot_in_range("Destroy_BannerAd", index, _bannerViews.size())) return;
    const auto i = static_cast<std::size_t>(index);
    if (_bannerViews[i]) {
        _bannerViews[i]->destroy();
        _bannerViews[i].reset();
        // Written after the slot was emptied, so it names the index.
        PrintStatus("Destroying Banner at " + number(index));
    }
    // Cleared even when there was no view, which returns the slot to its start-up state: the next
    // Show_BannerAd sends a new request.
    _bannerLoaded[i] = false;
    _bannerShowing[i] = false;
    _bannerShowingForAllADs[i] = false;
}

void AdmobManager::HideActiveBanners() {
    PrintStatus("HideActiveBanners Called");
    if (Advanced.HideAllBannersWhenFullScreenAdShown) {
        StepAsideBanners([](const _bannerAd&) { return true; });
    } else if (Advanced.OnlyHideTopBannersWhenAppOpenShown && isShowingAppopen) {
        HideActiveBannersForAppOpen();
    }
    // Otherwise banners stay on screen over interstitial, rewarded and rewarded-interstitial adverts.
}

// Repeats the tests of HideActiveBanners because it can also be called directly. When all banners
// are to step aside, that method does the work and this one returns.
void AdmobManager::HideActiveBannersForAppOpen() {
    if (Advanced.HideAllBannersWhenFullScreenAdShown) return;
    if (!Advanced.OnlyHideTopBannersWhenAppOpenShown) return;
    StepAsideBanners([](const _bannerAd& unit) { return anchored_at_top(unit._AdPosition); });
}

// Clearing the mark after showing means a second call does nothing to the same slot.
void AdmobManager::ShowActiveBanners() {
    PrintStatus("ShowActiveBanners Called");
    for (std::size_t i = 0; i < _bannerViews.size(); ++i) {
        if (!_bannerViews[i] || !_bannerShowingForAllADs[i]) continue;
        _bannerViews[i]->show();
        _bannerShowing[i] = true;
        _bannerShowingForAllADs[i] = false;
    }
}

// Marks just the banners it hides. With slot 0 showing and slot 1 hidden by the game, slot 0 alone
// is marked and later restored. A second pass skips slot 0, whose _bannerShowing is now false, and
// so keeps its mark. The test is a plain function pointer, so a lambda passed here cannot capture.
void AdmobManager::StepAsideBanners(bool (*which)(const _bannerAd&)) {
    for (std::size_t i = 0; i < _bannerViews.size(); ++i) {
        if (!_bannerViews[i] || !_bannerShowing[i] || !which(_BannerAdUnit[i])) continue;
        _bannerViews[i]->hide();
        _bannerShowing[i] = false;
        _bannerShowingForAllADs[i] = true;
    }
}

}  // namespace furrow
