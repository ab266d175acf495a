#include "ads/widgets/intershow.h"

#include "ads/AdsController.h"
#include "ads/network_reachable.h"

namespace furrow {

FURROW_HANDLER_TABLE(intershow, FURROW_HANDLER(showinter))

void intershow::showinter() {
    if (!network_reachable(engine())) return;
    AdsController::Instance->ShowInterstitialAd_Loading_Admob(0);
}

}  // namespace furrow
