/*
 * Offers showinter as the component's handler, testing the network before it looks up the
 * controller and asks for slot 0.
 */
#include "ads/widgets/intershow.h"

#include "ads/AdsController.h"
#include "ads/network_reachable.h"

namespace furrow {

FURROW_HANDLER_TABLE(intershow, FURROW_HANDLER(showinter))

void intershow::showinter() {
    if (!network_reachable(engine())) return;
    if (AdsController* ads = AdsController::live_for(*this, "interstitial advert 0"))
        ads->ShowInterstitialAd_Loading_Admob(0);
}

}  // namespace furrow
