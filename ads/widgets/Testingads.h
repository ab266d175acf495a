#pragma once
// The ad test panel: buttons that call the ad controller's operations with slot 0 and a reward
// that only logs, and a label saying whether the controller runs in test mode.

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace furrow {

class Testingads : public engine::Component {
public:
    FURROW_COMPONENT(Testingads)

    // Declared for the scenes; nothing assigns or reads it.
    static inline engine::Ref<Testingads> Instance;

    engine::Ref<engine::Text> adstext;

    // "TestMode is ON" or "TestMode is OFF", 2 s of game time after the panel starts.
    void on_first_frame() override;

    void ShowBanner_Admob(int index);
    void HideBanner_Admob(int index);
    void DestroyBanner_Admob(int index);
    void HideBanner_All();
    void ShowInterStitial_Admob();
    void ShowInterStitialLoading_Admob();
    void ShowRewarded_Admob();
    void ShowRewardedLoading_Admob();
    void ShowRewardedInterstitial_Admob();
    void ShowRewardedInterstitialLoading_Admob();
    void ShowInterStitial_All();
    void ShowInterStitial_Loading_All();
    void ShowRewarded_All();
    void ShowRewardedAd_Loading_All();
    void ShowBanner_MAX(int index);
    void HideBanner_MAX(int index);
    void ShowInterStitial_MAX();
    void ShowInterStitial_Loading_MAX();
    void ShowRewarded_MAX();
    void ShowRewardedLoading_Max();
    void ShowDebugger_Max();

    // The panel's reward: "REWARDED" as an error entry, whatever the controller's DebugMode says.
    void REWARD();

private:
    engine::Routine ShowTestMode();
    engine::Callback reward();
};

}  // namespace furrow
