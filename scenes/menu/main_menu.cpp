// The privacy notice, the main menu panel and the loading panel.

#include "frontend/CircularLoading.h"
#include "platform/ui/shine_effect.h"
#include "scenes/menu/menu.h"

namespace furrow::scenes::menu {

// Places the panels and fills the struct without attaching any clicks; wire_main_menu does that
// once the other panels exist to be opened.
MainMenu build_main_menu(Engine& engine, Object& canvas) {
    MainMenu m;

    // Shown on every launch; coming back from a level opens the menu panel at once.
    engine::Panel& privacy = panel(engine, "Privaypanel", &canvas, "Before you play");
    m.Privaypanel = &privacy.object();
    // Switched on explicitly, unlike the menu and loading panels, which stay in the state the kit
    // creates them in.
    m.Privaypanel->set_active(true);
    label(engine, "PrivacyTxt", m.Privaypanel,
          "Furrow keeps your progress on this device. Our privacy policy says what the game and its adverts do "
          "with your data.",
          {280, 220});
    m.PrivacyPolicy = &button(engine, "PrivacyPolicy", m.Privaypanel, "Read the privacy policy", 'v', {400, 420});
    // Its click is wired to two actions, opening the menu panel and closing this one.
    m.PrivacyAccept = &button(engine, "PrivacyAccept", m.Privaypanel, "Accept and continue", 'e', {720, 420});

    engine::Panel& menu = panel(engine, "MenuPanel", &canvas, "Furrow");
    m.MenuPanel = &menu.object();
    label(engine, "CoinCaption", m.MenuPanel, "Coins", {980, 140});
    // One label with two users: both Menu_Manager and Shop_Manager are given it, so a coin change
    // from either can appear here.
    m.CoinTxt = &label(engine, "CoinTxt", m.MenuPanel, "0", {1080, 140});
    const char* modes[] = {"Career", "Cargo"};
    const char mode_keys[] = {'c', 'o'};
    // The index is also the mode number bound to SelectMode, so 0 must stay career and 1 cargo.
    // The buttons land at x 420 and 680.
    for (int i = 0; i < 2; ++i) {
        engine::Button& mode = button(engine, "ModeShines" + std::to_string(i), m.MenuPanel, modes[i], mode_keys[i],
                                      {420.0f + 260.0f * static_cast<float>(i), 240});
        // The career mode is the one stored on a fresh install.
        mode.object().add_component<engine::ShineEffect>().set_enabled(i == 0);
        m.ModeShines.push_back(&mode);
    }
    m.ModeNextButton = &button(engine, "ModeNextButton", m.MenuPanel, "Play", 'p', {560, 320});
    m.ShopButton = &button(engine, "ShopButton", m.MenuPanel, "Tractor shop", 't', {340, 420});
    m.MusicButton = &button(engine, "MusicButton", m.MenuPanel, "Music", 'm', {560, 420});
    m.CharacterButton = &button(engine, "CharacterButton", m.MenuPanel, "Characters", 'f', {780, 420});
    // The amount is caption text and nothing more; the click goes to the shop manager, so a
    // changed reward needs this text changed as well.
    m.WatchVideoForCoinsmain =
        &button(engine, "WatchVideoForCoinsmain", m.MenuPanel, "Watch a video for 1000 coins", 'v', {940, 200});
    // The wiring binds ControlsSetting with 1 for this button and 2 for the next, the same digits
    // as their hotkeys.
    m.ControlsSetting1 = &button(engine, "ControlsSetting1", m.MenuPanel, "Steering wheel", '1', {340, 520});
    m.ControlsSetting2 = &button(engine, "ControlsSetting2", m.MenuPanel, "Touch buttons", '2', {560, 520});
    m.MoreGames = &button(engine, "MoreGames", m.MenuPanel, "More games", 'g', {340, 620});
    m.RateUs = &button(engine, "RateUs", m.MenuPanel, "Rate us", 'r', {560, 620});
    m.exit = &button(engine, "exit", m.MenuPanel, "Quit", 'u', {780, 620});
    return m;
}

// Returns the root object for Menu_Manager to show; there are no buttons on it, so the player
// cannot close it from here.
Object& build_loading(Engine& engine, Object& canvas) {
    engine::Panel& loading = panel(engine, "LoadingPanel", &canvas, "Loading");
    Object& root = loading.object();
    label(engine, "LoadingTxt", &root, "Loading the farm...", {540, 320});
    // Counts through the five seconds before the level comes in; it starts when the panel shows.
    auto& percent = point(engine, "CircularLoading", &root, {}).add_component<CircularLoading>();
    percent.loadDuration = 5;
    // A sibling of the CircularLoading object, handed to it by pointer; "0%" is the text before
    // counting begins.
    percent.percentText = &label(engine, "percentText", &root, "0%", {620, 400});
    return root;
}

}  // namespace furrow::scenes::menu
