/*
 * Asks from the enable callback, and leaves before the controller lookup when no network is
 * reachable, so nothing is requested.
 */
#include "ads/widgets/showinterwin.h"

#include "ads/AdsController.h"
#include "ads/network_reachable.h"

namespace furrow {

FURROW_NO_HANDLERS(showinterwin)

void showinterwin::on_enable() {
    if (!network_reachable(engine())) return;
    if (AdsController* ads = AdsController::live_for(*this, "interstitial advert 0"))
        ads->ShowInterstitialAd_Loading_Admob(0);
}

}  // namespace furrow
