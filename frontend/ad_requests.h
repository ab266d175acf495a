#pragma once
// Every advert the front end asks for goes through here, named as the ad controller names them.
// Until the ad controller exists, a request only logs which advert was not shown, as the level
// manager does: a rewarded request then runs neither callback. The advertising work points the
// default at the controller; tests put a fake in place with ScopedAdRequests.

#include "platform/engine/callback.h"
#include "platform/engine/engine.h"

namespace furrow::frontend {

class AdRequests {
public:
    virtual ~AdRequests() = default;

    // Rewarded slot `index`: `reward` once the player earned it, `failed` when no advert could
    // be shown. Returns whether an ad controller took the request.
    virtual bool ShowRewardedAd_Admob(engine::Component& caller, int index, engine::Callback reward,
                                      engine::Callback failed);
    // Interstitial slot `index`, asked for and forgotten.
    virtual void ShowInterstitialAd_Admob(engine::Component& caller, int index);
    // Banner slot `index`; whether it shows is the controller's decision.
    virtual void ShowBannerAd_Admob(engine::Component& caller, int index);
};

// The requests in force: the installed fake, else the default.
AdRequests& ad_requests();

// Installs `requests` for its lifetime; nests.
class ScopedAdRequests {
public:
    explicit ScopedAdRequests(AdRequests& requests);
    ~ScopedAdRequests();
    ScopedAdRequests(const ScopedAdRequests&) = delete;
    ScopedAdRequests& operator=(const ScopedAdRequests&) = delete;

private:
    AdRequests* previous_;
};

// Whether the device reports any network reachability: the test every advert button makes first.
bool network_reachable(engine::Engine& engine);

}  // namespace furrow::frontend
