/*
 * Puts on_play behind rewarded slot 0, passing one callback for both outcomes so that a failed
 * advert still lets the player through.
 */
#include "frontend/rewarded_play.h"

#include "ads/AdsController.h"

namespace furrow {

FURROW_HANDLER_TABLE(RewardedPlay, FURROW_HANDLER(request), FURROW_HANDLER(play))

void RewardedPlay::request() {
    AdsController* ads = AdsController::live_for(*this, "rewarded advert 0");
    if (!ads) {
        play();
        return;
    }
    const auto played = engine::Callback::to<&RewardedPlay::play>(*this);
    ads->ShowRewardedAd_Admob(0, played, played);
}

}  // namespace furrow
