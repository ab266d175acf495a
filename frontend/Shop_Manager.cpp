/*
 * Keeps the shop's screen in step with the saved progress store, which holds the coin balance, the
 * ownership flags and the chosen tractor. The first frame fills the coin labels, works out
 * ownership and shows the stored choice. Paging then moves ActiveTractorIndex, which UpdateUi
 * reads on every update to set the price and the two buttons. Buying and rewards write the store
 * and the catalogue entry together, so the next update shows the result. Each advert request
 * carries two versions of its outcome: a method for a living shop, and a function that needs only
 * the engine for when the shop has gone.
 */
#include "frontend/Shop_Manager.h"

#include <cstdint>
#include <string>
#include <utility>

#include "ads/AdsController.h"
#include "ads/network_reachable.h"
#include "game/PrefsKeys.h"
#include "game/stored_index.h"
#include "platform/engine/single_instance.h"
#include "platform/prefs/prefs_system.h"
#include "platform/prefs/saturating.h"

namespace furrow {

FURROW_HANDLER_TABLE(Shop_Manager, FURROW_HANDLER(RightButton), FURROW_HANDLER(LeftButton), FURROW_HANDLER(BuyTractor),
                     FURROW_HANDLER(SelectTractor), FURROW_HANDLER(skipads), FURROW_HANDLER(WatchVideoForCoins),
                     FURROW_HANDLER(WatchVideoForCoinsmain), FURROW_HANDLER(AddCoins), FURROW_HANDLER(UpdateAllCoinUI),
                     FURROW_HANDLER(skip_win), FURROW_HANDLER(failskip), FURROW_HANDLER(RewardCoins),
                     FURROW_HANDLER(RewardFailed), FURROW_HANDLER(RewardCoinsmain), FURROW_HANDLER(RewardFailedmain))

namespace {

// The two reward log lines spell out 1000 themselves, so they have to be changed along with this
// value.
constexpr int kRewardCoins = 1000;
constexpr double kParticlesDelay = 1.08;

// What the rewards earn apart from the shop's screen, for an advert that ends after the shop has
// gone: stored and saved through the engine, and shown by the shop of a later visit, if one is up.
void refresh_live_shop() {
    // The shop found here may be a later one than the one that asked for the advert. Its
    // isUnlocked flags and labels were filled before this reward was stored, so both are read
    // again.
    if (Shop_Manager* shop = Shop_Manager::instance.get()) {
        shop->UnlockTractors();
        shop->UpdateAllCoinUI();
    }
}

void keep_coins(engine::Engine& engine) {
    auto& store = engine::prefs(engine);
    store.add_int(prefs_keys::CoinStatus, kRewardCoins);
    store.save();
    refresh_live_shop();
}

void keep_tractor(engine::Engine& engine, const std::string& key) {
    // The key is empty when no catalogue entry was on display at the time of the request; there is
    // then no tractor to credit.
    if (key.empty()) return;
    auto& store = engine::prefs(engine);
    store.set_int(key, 1);
    store.save();
    refresh_live_shop();
}

void interstitial_without_shop() {
    if (AdsController* ads = AdsController::Instance.get()) ads->ShowInterstitialAd_Admob(0);
}

}  // namespace

void Shop_Manager::on_first_frame() {
    // Claimed before anything else, so that a reward arriving later can find this shop through the
    // instance.
    engine::claim_single_instance(*this, instance, engine::kClaimWhenAbsent);
    UpdateAllCoinUI();
    UnlockTractors();
    if (Tractors.empty()) {
        log().error("Shop_Manager: Tractors is empty; nothing to show");
        return;
    }
    const int active = engine::prefs(engine()).get_int(prefs_keys::ActiveTractor);
    // The list is known not to be empty here, so there is always a nearest entry: with 4 tractors
    // a stored 9 shows index 3 and a stored -2 shows index 0. Only the index in memory is
    // corrected.
    const std::size_t index = nearest_index(active, Tractors.size());
    if (static_cast<long long>(index) != active)
        log().warning("Shop_Manager: \"ActiveTractor\" holds " + std::to_string(active) + ", outside Tractors (" +
                      std::to_string(Tractors.size()) + " entries); showing Tractors" + std::to_string(index));
    Tractors[index]->set_active(true);
    ActiveTractorIndex = static_cast<int>(index);
}

ShopSystem* Shop_Manager::Displayed() {
    if (in_list(ActiveTractorIndex, TractorShop.size()))
        return &TractorShop[static_cast<std::size_t>(ActiveTractorIndex)];
    return nullptr;
}

void Shop_Manager::UpdateUi() {
    const ShopSystem* entry = Displayed();
    if (!entry) return;
    BuyButton->object().set_active(!entry->isUnlocked);
    NextButton->object().set_active(entry->isUnlocked);
    PriceText->text = std::to_string(entry->Price);
}

// A tractor is owned when its price is below 1 or its stored flag is not 0. If the catalogue is
// shorter than Tractors, the entries it does have are still worked out before the error ends the
// loop.
void Shop_Manager::UnlockTractors() {
    auto& store = engine::prefs(engine());
    for (std::size_t i = 0; i < Tractors.size(); ++i) {
        if (i >= TractorShop.size()) {
            log().error("Shop_Manager: TractorShop has " + std::to_string(TractorShop.size()) + " entries for " +
                        std::to_string(Tractors.size()) + " tractors");
            return;
        }
        ShopSystem& entry = TractorShop[i];
        entry.isUnlocked = entry.Price < 1 || store.get_int(entry.name) != 0;
    }
}

// The index may come straight from the store, so one outside the list is ignored.
void Shop_Manager::HideModel(int index) {
    if (!in_list(index, Tractors.size())) return;
    Tractors[static_cast<std::size_t>(index)]->set_active(false);
}

// Needs an index inside Tractors; both callers return on an empty list and wrap the index first.
// The data sheet has its own range test because TractorSpecs may be shorter. Only
// "SelectedTractor" follows the paging here; "ActiveTractor" changes in SelectTractor.
void Shop_Manager::Show(int index) {
    const auto i = static_cast<std::size_t>(index);
    Tractors[i]->set_active(true);
    if (i < TractorSpecs.size()) TractorSpecs[i]->set_active(true);
    engine::prefs(engine()).set_int(prefs_keys::SelectedTractor, index);
    start_routine("TractorParticlesDelay", TractorParticlesDelay());
}

void Shop_Manager::RightButton() {
    if (Tractors.empty()) return;
    HideModel(engine::prefs(engine()).get_int(prefs_keys::ActiveTractor));
    HideModel(ActiveTractorIndex);
    if (in_list(ActiveTractorIndex, TractorSpecs.size()))
        TractorSpecs[static_cast<std::size_t>(ActiveTractorIndex)]->set_active(false);
    ActiveTractorIndex += 1;
    // Wraps past the end: with 4 tractors, index 3 becomes 4 and then 0.
    if (ActiveTractorIndex >= static_cast<int>(Tractors.size()) || ActiveTractorIndex < 0) ActiveTractorIndex = 0;
    Show(ActiveTractorIndex);
}

void Shop_Manager::LeftButton() {
    if (Tractors.empty()) return;
    HideModel(engine::prefs(engine()).get_int(prefs_keys::ActiveTractor));
    HideModel(ActiveTractorIndex);
    if (in_list(ActiveTractorIndex, TractorSpecs.size()))
        TractorSpecs[static_cast<std::size_t>(ActiveTractorIndex)]->set_active(false);
    ActiveTractorIndex -= 1;
    // Wraps before the start: with 4 tractors, index 0 becomes -1 and then 3.
    if (ActiveTractorIndex < 0 || ActiveTractorIndex >= static_cast<int>(Tractors.size()))
        ActiveTractorIndex = static_cast<int>(Tractors.size()) - 1;
    // Every model is switched off, so Show leaves exactly one on, whichever was visible before.
    for (const auto& model : Tractors)
        model->set_active(false);
    Show(ActiveTractorIndex);
}

engine::Routine Shop_Manager::TractorParticlesDelay() {
    co_await engine::wait_seconds(kParticlesDelay);
    TractorParticles->play();
}

void Shop_Manager::BuyTractor() {
    ShopSystem* entry = Displayed();
    if (!entry) return;
    auto& store = engine::prefs(engine());
    const std::int32_t coins = store.get_int(prefs_keys::CoinStatus);
    // A balance equal to the price is enough: 1200 coins buy a tractor priced 1200 and leave 0.
    if (coins < entry->Price) {
        notEnoughCoinPanel->set_active(true);
        return;
    }
    // The price is negated in 64 bits, where even the lowest 32-bit value has a positive
    // counterpart, and the sum is then clamped to the stored range. With 1500 coins and a price of
    // 1200, 300 are left.
    const std::int32_t left = engine::saturating_add(coins, -std::int64_t{entry->Price});
    store.set_int(prefs_keys::CoinStatus, left);
    CoinTxt->text = std::to_string(left);
    entry->isUnlocked = true;
    store.set_int(entry->name, 1);
}

void Shop_Manager::SelectTractor() { engine::prefs(engine()).set_int(prefs_keys::ActiveTractor, ActiveTractorIndex); }

// Without a network or a live controller neither callback runs, so nothing is granted.
void Shop_Manager::RewardedAd(engine::Callback reward, engine::Callback failed) {
    if (!network_reachable(engine())) return;
    if (AdsController* ads = AdsController::live_for(*this, "rewarded advert 0"))
        ads->ShowRewardedAd_Admob(0, std::move(reward), std::move(failed));
}

void Shop_Manager::Interstitial() {
    if (AdsController* ads = AdsController::live_for(*this, "interstitial advert 0")) ads->ShowInterstitialAd_Admob(0);
}

void Shop_Manager::skipads() {
    // While the shop lives the unlock lands on the tractor on display when the answer comes; once
    // it is gone, on the one on display now.
    const ShopSystem* shown = Displayed();
    const std::string key = shown ? shown->name : std::string();
    engine::Engine& game = engine();
    const std::string kept = "the unlock of tractor \"" + key + "\"";
    // Captures the engine and a copy of the key but not the shop, because it runs when the shop no
    // longer exists.
    const auto earned = [&game, key] {
        keep_tractor(game, key);
        game.log().info("Tractor Unlocked By Reward Ad");
    };
    // A failed advert grants the unlock as well, then asks for an interstitial.
    const auto failed = [&game, key] {
        keep_tractor(game, key);
        interstitial_without_shop();
    };
    RewardedAd(engine::Callback::to<&Shop_Manager::skip_win>(*this).keeping(kept, earned),
               engine::Callback::to<&Shop_Manager::failskip>(*this).keeping(kept, failed));
}

// Shared by both advert outcomes. The entry is looked up when the answer comes, so paging during
// the advert changes which tractor is unlocked. The buttons are switched here at once instead of
// at the next update.
void Shop_Manager::UnlockDisplayed() {
    ShopSystem* entry = Displayed();
    if (!entry) return;
    auto& store = engine::prefs(engine());
    entry->isUnlocked = true;
    store.set_int(entry->name, 1);
    store.save();
    notEnoughCoinPanel->set_active(false);
    BuyButton->object().set_active(false);
    NextButton->object().set_active(true);
}

void Shop_Manager::skip_win() {
    UnlockDisplayed();
    log().info("Tractor Unlocked By Reward Ad");
}

void Shop_Manager::failskip() {
    UnlockDisplayed();
    Interstitial();
}

// The outcomes are template arguments because Callback::to takes the method at compile time. The
// fallbacks are the same for each pair and, like those in skipads, hold only the engine.
template <auto Reward, auto Failed>
void Shop_Manager::CoinVideo() {
    engine::Engine& game = engine();
    const std::string kept = std::to_string(kRewardCoins) + " coins";
    const auto earned = [&game] {
        keep_coins(game);
        game.log().info("User Got 1000 Coins From Reward Ad");
    };
    const auto failed = [&game] {
        keep_coins(game);
        interstitial_without_shop();
    };
    RewardedAd(engine::Callback::to<Reward>(*this).keeping(kept, earned),
               engine::Callback::to<Failed>(*this).keeping(kept, failed));
}

void Shop_Manager::WatchVideoForCoins() { CoinVideo<&Shop_Manager::RewardCoins, &Shop_Manager::RewardFailed>(); }

void Shop_Manager::WatchVideoForCoinsmain() {
    CoinVideo<&Shop_Manager::RewardCoinsmain, &Shop_Manager::RewardFailedmain>();
}

void Shop_Manager::RewardCoins() {
    AddCoins(kRewardCoins);
    log().info("User Got 1000 Coins From Reward Ad");
}

void Shop_Manager::RewardFailed() {
    AddCoins(kRewardCoins);
    Interstitial();
}

void Shop_Manager::RewardCoinsmain() { RewardCoins(); }

void Shop_Manager::RewardFailedmain() { RewardFailed(); }

// The labels are refreshed after the store is written, since UpdateAllCoinUI reads the balance
// back from it.
void Shop_Manager::AddCoins(int amount) {
    auto& store = engine::prefs(engine());
    store.add_int(prefs_keys::CoinStatus, amount);
    store.save();
    UpdateAllCoinUI();
}

void Shop_Manager::UpdateAllCoinUI() {
    const std::string coins = std::to_string(engine::prefs(engine()).get_int(prefs_keys::CoinStatus));
    if (CoinTxt) CoinTxt->text = coins;
    if (mainCoinTxt) mainCoinTxt->text = coins;
}

}  // namespace furrow
