#pragma once
// The tractor shop: the player pages through the tractors one at a time, each with its model,
// data sheet and price, buys one with coins and chooses the one to drive. Two rewarded
// adverts are on offer: one unlocks the tractor on display, the other pays 1000 coins.
//
// A reward whose advert ends after the shop has gone (the player left it meanwhile) still lands:
// the coins or the tractor on display when the advert was asked for are stored and saved, the
// interstitial of a failed advert is still asked for, and only the shop's own labels and buttons
// are skipped (engine::Callback::keeping).
//
// Coin sums saturate at the ends of a stored integer, so no reward or purchase wraps the
// balance. A stored "ActiveTractor" outside the catalogue shows the nearest tractor and is kept,
// as the level manager drives the nearest one too.

#include <vector>

#include "frontend/ShopSystem.h"
#include "platform/engine/callback.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace furrow {

class Shop_Manager : public engine::Component {
public:
    FURROW_COMPONENT(Shop_Manager)

    // The catalogue, in the order of Tractors (and of the gameplay scene's tractors).
    std::vector<ShopSystem> TractorShop;
    std::vector<engine::Ref<engine::Object>> TractorSpecs;
    std::vector<engine::Ref<engine::Object>> Tractors;
    engine::Ref<engine::Button> BuyButton;   // shown while the tractor on display is not owned
    engine::Ref<engine::Button> NextButton;  // shown while it is
    engine::Ref<engine::Text> PriceText;
    engine::Ref<engine::Text> CoinTxt;
    engine::Ref<engine::Text> mainCoinTxt;  // may be absent
    engine::Ref<engine::Object> notEnoughCoinPanel;
    engine::Ref<engine::ParticleEffect> TractorParticles;

    // In memory: the tractor on display.
    int ActiveTractorIndex = 0;
    static inline engine::Ref<Shop_Manager> instance;

    void on_first_frame() override;
    void on_update() override { UpdateUi(); }

    void RightButton();
    void LeftButton();
    void BuyTractor();
    void SelectTractor();
    void skipads();
    void WatchVideoForCoins();
    void WatchVideoForCoinsmain();
    void AddCoins(int amount);
    void UpdateAllCoinUI();

    // Outcomes of the rewarded adverts.
    void skip_win();
    void failskip();
    void RewardCoins();
    void RewardFailed();
    void RewardCoinsmain();
    void RewardFailedmain();

    void UpdateUi();
    void UnlockTractors();

private:
    engine::Routine TractorParticlesDelay();
    // The catalogue entry on display, or null when the catalogue is short of it (start-up logs that).
    ShopSystem* Displayed();
    void Show(int index);
    void UnlockDisplayed();
    void HideModel(int index);
    // Rewarded slot 0 from the ad controller, asked for only while the device has a network.
    void RewardedAd(engine::Callback reward, engine::Callback failed);
    // A video for coins with these two outcomes.
    template <auto Reward, auto Failed>
    void CoinVideo();
    void Interstitial();
};

}  // namespace furrow
