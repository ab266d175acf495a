#pragma once
// The advertising layer's shared enumerations and the plain records its scenes fill in: the ad
// networks of the priority walks, banner sizes, the ad-unit records of each format, the banner
// options, the reachability check, the loading overlay and the cookie-consent panel.
//
// Records hold data only; the ad controller and the AdMob manager act on them.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace furrow {

// The networks a priority walk can try. Only AdMob has a back end; a walk skips any other value.
enum class AdNetwork : std::int32_t { AdMob = 0 };

// Banner sizes, by the values scenes store.
enum class BannerAdSize : std::int32_t {
    Banner = 0,
    MediumRectangle = 1,
    IABBanner = 2,
    Leaderboard = 3,
    adaptiveSize = 4,
    adaptiveCustomSize_500 = 5,
    collapsible = 6,
};

// One ad unit of a full-screen format: the id used on Android phones, and the one for iOS, which
// nothing reads.
struct _InterstitialAd {
    std::string ANDROID;
    std::string IOS;
};
struct _RewardedAd {
    std::string ANDROID;
    std::string IOS;
};
struct _RewardedInterstitalAd {
    std::string ANDROID;
    std::string IOS;
};
struct _appOpen {
    std::string ANDROID;
    std::string IOS;
};

// One banner unit.
struct _bannerAd {
    // The same sizes again, as the banner units name them.
    using BannerAdSize = ::furrow::BannerAdSize;

    std::string ANDROID;
    std::string IOS;
    engine::AdPosition _AdPosition = engine::AdPosition::bottom;
    BannerAdSize adSize = BannerAdSize::Banner;

    // Resolves `adSize` to the SDK's size, caches it and returns it; for a value outside the
    // enumeration the cache is returned unchanged (empty until a size has been resolved). The
    // adaptive sizes are asked of the SDK at the moment of the call, for the orientation then.
    std::optional<engine::AdSize> _AdSize(const engine::AdNetwork& sdk);

private:
    std::optional<engine::AdSize> _adsize;
};

// The banner options of the AdMob manager's `Advanced` field.
struct advanced {
    bool HideAllBannersWhenFullScreenAdShown = false;
    bool OnlyHideTopBannersWhenAppOpenShown = false;
};

// The ad controller's reachability check.
struct internetCheck {
    bool repeatCheck = false;
    float intervalMinutes = 5.0f;
    // The no-internet panel, active exactly while the device reports no network.
    engine::Ref<engine::Object> panel;
};

// The loading overlay shown before full-screen adverts, with its five options.
struct _loadingAdStuff {
    bool ShowLoadingBar = false;
    bool ShowWhenLoaded = false;
    bool ShowBackground = true;
    bool PauseTimeScale = true;
    bool PauseAudioListerner = false;
    std::int32_t _CountdownTime = 3;

    engine::Ref<engine::Object> _Timer_Panel;
    engine::Ref<engine::Object> _FullScreenBackGround;
    engine::Ref<engine::Text> _CountdownDisplay;
    engine::Ref<engine::Object> LoadingType_Integer;
    engine::Ref<engine::Object> LoadingType_Bar;
    engine::Ref<engine::Slider> Loading_Bar;
    engine::Ref<engine::Object> BlackBackgroundImageForBanners;
};

// The system's own cookie question, which the AdMob manager asks through the controller's panel.
struct _cookieConsent {
    engine::Ref<engine::Object> consentPanel;
    engine::Ref<engine::Button> yesButton;
    engine::Ref<engine::Button> noButton;
};

}  // namespace furrow
