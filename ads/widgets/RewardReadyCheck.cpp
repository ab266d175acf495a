/*
 * Polls for a rewarded advert from a routine that runs at most from enabling to disabling.
 * Enabling blocks the button, records and hides its subtree and starts the routine, which asks
 * RewardReady until it agrees and then undoes both from the recorded list. RewardedBtn must be set
 * by then, since enabling dereferences it.
 */
#include "ads/widgets/RewardReadyCheck.h"

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/engine/fields.h"

namespace furrow {

FURROW_NO_HANDLERS(RewardReadyCheck)
FURROW_FIELD_TABLE(RewardReadyCheck, FURROW_FIELD(RewardedBtn), FURROW_FIELD(RecheckTime), FURROW_FIELD(heirarchy))

namespace {

void add_subtree(engine::Object& object, std::vector<engine::Ref<engine::Object>>& out) {
    out.emplace_back(object);
    for (engine::Object* child : object.children())
        add_subtree(*child, out);
}

}  // namespace

void RewardReadyCheck::on_create() {
    if (!RewardedBtn) RewardedBtn = get_component<engine::Button>();
}

void RewardReadyCheck::on_enable() {
    engine::Button& button = *RewardedBtn;
    button.interactable = false;
    engine::Object& root = button.object();
    if (!root.children().empty()) {
        heirarchy.clear();
        add_subtree(root, heirarchy);
        // Entry 0 is the button's own object, as add_subtree puts a parent before its children;
        // starting at 1 hides only what lies below it.
        for (std::size_t i = 1; i < heirarchy.size(); ++i)
            if (engine::Object* o = heirarchy[i].get()) o->set_active(false);
    }
    start_routine("CheckIfRewardReady", CheckIfRewardReady());
}

void RewardReadyCheck::on_disable() { stop_routine("CheckIfRewardReady"); }

// The routine owns `told`, so the missing-slot warning comes once per enabling, not at each poll.
bool RewardReadyCheck::RewardReady(bool& told) {
    AdsController* controller = AdsController::Instance.get();
    if (!controller) return false;
    const AdmobManager& manager = *controller->_admobManager;
    // A manager without rewarded slots never has one ready: the button stays disabled, said once.
    if (manager._rewardedAd.empty()) {
        if (!told)
            log().warning("RewardReadyCheck: the AdMob manager has no rewarded slot 0; the button stays disabled");
        told = true;
        return false;
    }
    const engine::FullScreenAdPtr& ad = manager._rewardedAd.front();
    return ad && ad->can_show();
}

engine::Routine RewardReadyCheck::CheckIfRewardReady() {
    bool told = false;
    while (!RewardReady(told))
        co_await engine::wait_real_seconds(RecheckTime);
    engine::Button& button = *RewardedBtn;
    button.interactable = true;
    if (!button.object().children().empty()) {
        // Earlier active states are not recorded, so a child that was inactive before enabling
        // also ends active.
        for (const engine::Ref<engine::Object>& entry : heirarchy)
            if (engine::Object* o = entry.get()) o->set_active(true);
    }
}

}  // namespace furrow
