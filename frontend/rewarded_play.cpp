#include "frontend/rewarded_play.h"

#include "frontend/ad_requests.h"

namespace furrow {

FURROW_HANDLER_TABLE(RewardedPlay, FURROW_HANDLER(request), FURROW_HANDLER(play))

void RewardedPlay::request() {
    const auto played = engine::Callback::to<&RewardedPlay::play>(*this);
    if (!frontend::ad_requests().ShowRewardedAd_Admob(*this, 0, played, played)) play();
}

}  // namespace furrow
