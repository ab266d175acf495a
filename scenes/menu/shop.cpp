// The tractor shop, over the game's tractor catalogue: one model per tractor, its data sheet
// panel inside it, the price and coins, browsing, buying, the two rewarded-video offers and the
// not-enough-coins notice.

#include "game/TractorCatalogue.h"
#include "scenes/menu/menu.h"

namespace furrow::scenes::menu {

namespace {

// The model as the terminal draws it: every tractor of the catalogue has the same lines, the
// paint tells them apart.
constexpr std::string_view kTractorArt =
    "    ____\n"
    " __|_[]_|___\n"
    "(@)------(@@)";

// A model and, inside it, its data sheet: shown with the model, hidden by browsing away.
void tractor(Engine& engine, Shop_Manager& shop, Object& panel, int index, const TractorModel& model) {
    const std::string n = std::to_string(index);
    Object& display = point(engine, "Tractors" + n, &panel, {}, 0, false);
    display.add_component<engine::RectTransform>().anchored_position = {520, 160};
    display.add_component<engine::Text>(std::string(kTractorArt));
    label(engine, "Tractors" + n + "Title", &display, std::string(model.title), {520, 220});
    Object& specs = point(engine, "TractorSpecs" + n, &display, {});
    label(engine, "TractorSpecs" + n + "Engine", &specs,
          "Engine: " + std::string(model.engine) + ", " + std::to_string(model.power_hp) + " hp", {420, 260});
    label(engine, "TractorSpecs" + n + "Gearbox", &specs, "Gearbox: " + std::string(model.gearbox), {420, 300});
    label(engine, "TractorSpecs" + n + "Lift", &specs, "Lift: " + std::to_string(model.lift_kg) + " kg", {420, 340});
    label(engine, "TractorSpecs" + n + "Note", &specs, std::string(model.note), {420, 380});

    shop.TractorShop.push_back({index, std::string(model.name), false, model.price});
    shop.Tractors.emplace_back(display);
    shop.TractorSpecs.emplace_back(specs);
}

}  // namespace

Shop build_shop(Engine& engine, Object& canvas) {
    Shop s;
    engine::Panel& shop_panel = panel(engine, "ShopPanel", &canvas, "Tractor shop");
    s.ShopPanel = &shop_panel.object();
    // On the panel, so its start-up runs when the shop first opens.
    Shop_Manager& shop = s.ShopPanel->add_component<Shop_Manager>();
    s.manager = &shop;

    label(engine, "ShopCoinCaption", s.ShopPanel, "Coins", {980, 140});
    shop.CoinTxt = &label(engine, "ShopCoinTxt", s.ShopPanel, "0", {1080, 140});
    for (std::size_t i = 0; i < kTractors.size(); ++i)
        tractor(engine, shop, *s.ShopPanel, static_cast<int>(i), kTractors[i]);
    label(engine, "PriceCaption", s.ShopPanel, "Price", {520, 440});
    shop.PriceText = &label(engine, "PriceText", s.ShopPanel, "", {620, 440});
    auto& sparkle = point(engine, "TractorParticles", s.ShopPanel, {}).add_component<engine::ParticleEffect>();
    sparkle.play_on_enable = false;
    shop.TractorParticles = &sparkle;

    s.LeftButton = &button(engine, "LeftButton", s.ShopPanel, "Previous tractor", ',', {200, 320});
    s.RightButton = &button(engine, "RightButton", s.ShopPanel, "Next tractor", '.', {1000, 320});
    s.BuyButton = &button(engine, "BuyButton", s.ShopPanel, "Buy", 'u', {560, 520});
    s.NextButton = &button(engine, "NextButton", s.ShopPanel, "Drive this tractor", 'e', {560, 520}, false);
    s.skipads = &button(engine, "skipads", s.ShopPanel, "Unlock it with a video", 'v', {800, 520});
    s.WatchVideoForCoins =
        &button(engine, "WatchVideoForCoins", s.ShopPanel, "Watch a video for 1000 coins", 'c', {800, 600});
    s.ShopBack = &button(engine, "ShopBack", s.ShopPanel, "Back", 'k', {100, 640});
    shop.BuyButton = s.BuyButton;
    shop.NextButton = s.NextButton;

    engine::Panel& short_of_coins = panel(engine, "notEnoughCoinPanel", s.ShopPanel, "Not enough coins");
    shop.notEnoughCoinPanel = &short_of_coins.object();
    label(engine, "notEnoughCoinTxt", shop.notEnoughCoinPanel.get(),
          "Finish levels to earn coins, or watch a video for 1000.", {360, 320});
    s.notEnoughCoinOk = &button(engine, "notEnoughCoinOk", shop.notEnoughCoinPanel.get(), "OK", 'o', {600, 420});
    return s;
}

}  // namespace furrow::scenes::menu
