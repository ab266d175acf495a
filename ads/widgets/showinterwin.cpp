#include "ads/widgets/showinterwin.h"

#include "ads/AdsController.h"
#include "ads/network_reachable.h"

namespace furrow {

FURROW_NO_HANDLERS(showinterwin)

void showinterwin::on_enable() {
    if (!network_reachable(engine())) return;
    AdsController::Instance->ShowInterstitialAd_Loading_Admob(0);
}

}  // namespace furrow
