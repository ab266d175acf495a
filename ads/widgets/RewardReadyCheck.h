#pragma once
// Keeps a rewarded-advert button disabled, with its child objects hidden, until the AdMob
// manager's rewarded slot 0 holds an advert that can be shown; checks every RecheckTime seconds of
// real time, so also while the game is paused. Each enabling starts over from disabled: when an
// advert is ready by then, the first check, in the same frame, brings the button back at once.
// Only slot 0 of the rewarded kind is watched, never the rewarded interstitial.

#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace furrow {

class RewardReadyCheck : public engine::Component {
public:
    FURROW_COMPONENT(RewardReadyCheck)

    // The button it governs; its own object's button when the scene sets none.
    engine::Ref<engine::Button> RewardedBtn;
    float RecheckTime = 2.0f;
    // The button's object and all its descendants, inactive ones included, in hierarchy order;
    // filled when enabled, if the button has children.
    std::vector<engine::Ref<engine::Object>> heirarchy;

    void on_create() override;
    void on_enable() override;
    void on_disable() override;

    engine::Routine CheckIfRewardReady();

private:
    bool RewardReady(bool& told);
};

}  // namespace furrow
