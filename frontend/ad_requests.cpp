/*
 * Answers advert requests with a warning that names the calling component and the slot. Callers go
 * through ad_requests(), which returns the object `installed` points to, or a shared default when
 * it is null. ScopedAdRequests swaps that pointer for its own lifetime.
 */
#include "frontend/ad_requests.h"

#include <string>

#include "platform/device/device.h"

namespace furrow::frontend {

namespace {

void not_shown(engine::Component& caller, const std::string& advert) {
    caller.log().warning(std::string(caller.type_name()) + ": no ad controller present; " + advert + " not shown");
}

AdRequests& default_requests() {
    static AdRequests requests;
    return requests;
}

AdRequests* installed = nullptr;

}  // namespace

// The false result tells the caller that neither callback will run.
bool AdRequests::ShowRewardedAd_Admob(engine::Component& caller, int index, engine::Callback /*reward*/,
                                      engine::Callback /*failed*/) {
    not_shown(caller, "rewarded advert " + std::to_string(index));
    return false;
}

void AdRequests::ShowInterstitialAd_Admob(engine::Component& caller, int index) {
    not_shown(caller, "interstitial advert " + std::to_string(index));
}

void AdRequests::ShowBannerAd_Admob(engine::Component& caller, int index) {
    not_shown(caller, "banner advert " + std::to_string(index));
}

AdRequests& ad_requests() { return installed ? *installed : default_requests(); }

// Remembers what was in force, so nested scopes must end in reverse order for each to restore the
// right one. The object is not owned and must outlive the scope.
ScopedAdRequests::ScopedAdRequests(AdRequests& requests) : previous_(installed) { installed = &requests; }

ScopedAdRequests::~ScopedAdRequests() { installed = previous_; }

// An engine without a device system counts as offline.
bool network_reachable(engine::Engine& engine) {
    const auto* device = engine.find_system<engine::Device>();
    return device && device->network_reachability() != engine::NetworkReachability::not_reachable;
}

}  // namespace furrow::frontend
