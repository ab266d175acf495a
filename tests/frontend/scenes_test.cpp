// The splash and menu scenes as the game builds them: the build list, every field the front end's
// components read, the names scripts find objects by, the buttons' bindings, the catalogue order
// the shop and the gameplay scene share, and the services object kept alive from the splash.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "frontend/AlertMessage.h"
#include "frontend/CharacterSelector.h"
#include "frontend/CircularLoading.h"
#include "frontend/KeepAlive.h"
#include "frontend/Menu_Manager.h"
#include "frontend/MusicSetting.h"
#include "frontend/Shop_Manager.h"
#include "frontend/rewarded_play.h"
#include "frontend/splash.h"
#include "game/GameManager.h"
#include "game/TractorCatalogue.h"
#include "platform/ui/shine_effect.h"
#include "scenes/description.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "tests/support/hosted_game.h"

namespace furrow {
namespace {

using engine::Object;
using ::testing::HasSubstr;

// Runs the splash, menu and gameplay scenes in a hosted game and checks them from outside, by
// finding objects by name, clicking buttons and stepping frames. Start index 0 opens the splash, 1
// the menu and 2 the gameplay scene. Two of the menu tests open a second Game next to the menu's
// own, to compare what both scenes hold. The order of clicks matters, since the privacy panel
// covers the menu until it is accepted. kFrame turns seconds into frame counts.
constexpr double kFrame = 1.0 / 60.0;

// The game started at a build index, after its first frame.
class Game : public test_support::HostedGame {
public:
    explicit Game(int start_scene = 0) : HostedGame(start_scene) { step(); }
};

// Tests only that the reference holds something, not that it is the right object. A failure is
// reported at the line inside this function, so the field's name in the message is what tells the
// calls apart.
template <class T>
void expect_wired(const engine::Ref<T>& ref, const char* field) {
    EXPECT_TRUE(ref) << field << " is not wired";
}
// A macro because #field turns the member's name into text: EXPECT_WIRED(m, MenuPanel) reports
// "MenuPanel is not wired".
#define EXPECT_WIRED(owner, field) expect_wired((owner).field, #field)

// The insert gives false for a name already in the set, so each further object of that name is
// reported. Objects waiting to be destroyed are left out, as they may still carry a name that a
// live object uses.
void expect_unique_names(engine::Engine& engine) {
    std::set<std::string> seen;
    for (const auto& o : engine.objects())
        if (!o->destroy_pending()) {
            EXPECT_TRUE(seen.insert(o->name()).second) << "two objects named " << o->name();
        }
}

TEST(SplashScene, HoldsTheLoaderThePercentageAndTheServicesKeptAlive) {
    Game g;
    EXPECT_EQ(g.engine().active_scene().name, "Splash");
    // A first start asks the cookie question, which holds the splash until it is answered.
    EXPECT_TRUE(g.named("consentPanel").active_in_hierarchy());
    // Without this answer the splash would stay held and the wait for the menu below would run
    // into its frame limit.
    g.click("yesButton");
    EXPECT_EQ(g.component<splash>("splash").sceneName, "Menu");
    auto& loading = g.component<CircularLoading>("CircularLoading");
    EXPECT_EQ(loading.percentText.get(), &g.component<engine::Text>("percentText"));
    EXPECT_FLOAT_EQ(loading.loadDuration, 3);
    EXPECT_TRUE(g.named("Services").get_component<KeepAlive>());
    EXPECT_TRUE(g.named("Services").keep_alive());

    auto& alert = g.component<AlertMessage>("Services");
    EXPECT_EQ(AlertMessage::Instance.get(), &alert);
    EXPECT_WIRED(alert, alertPanel);
    EXPECT_WIRED(alert, titleText);
    EXPECT_WIRED(alert, dialogueBoxRect);
    EXPECT_WIRED(alert, messageText);
    EXPECT_WIRED(alert, yesButton);
    EXPECT_WIRED(alert, noButton);
    EXPECT_WIRED(alert, okayButton);
    EXPECT_WIRED(alert, canvasRect);
    // A set reference could still point at one of the other buttons, so all three are compared
    // with the named objects.
    EXPECT_EQ(&alert.yesButton->object(), &g.named("AlertYes"));
    EXPECT_EQ(&alert.noButton->object(), &g.named("AlertNo"));
    EXPECT_EQ(&alert.okayButton->object(), &g.named("AlertOk"));
    EXPECT_EQ(alert.titleText->object().parent(), &g.named("TitleBox"));
    EXPECT_FALSE(alert.alertPanel->active_self());
    expect_unique_names(g.engine());

    // The percentage reads 100% just before the menu comes in, and the alert comes along.
    const engine::Ref<engine::Text> percent = loading.percentText;
    // Keeps the text of the latest frame in which the splash still existed, since percent cannot
    // be read once its scene is gone.
    std::string last_shown;
    int frames = 0;
    // The reference turns false when its text goes away with the splash scene, and that ends the
    // loop. The limit of 400 frames stops a splash that never leaves.
    while (percent && frames++ < 400) {
        last_shown = percent->text;
        g.step();
    }
    EXPECT_EQ(last_shown, "100%");
    EXPECT_EQ(g.engine().active_scene().name, "Menu");
    // Three seconds at 60 frames a second are 180 frames, and 174 to 186 pass, which leaves room
    // for the frames spent on start-up and the scene change.
    EXPECT_NEAR(frames, 3.0 / kFrame, 6);
    EXPECT_EQ(AlertMessage::Instance.get(), &alert);
    // The reference was taken in the splash and is still valid here only because the Services
    // object outlives the scene change.
    alert.ShowAlert_Ok("Hello", "The alert works in the menu.");
    EXPECT_TRUE(alert.alertPanel->active_in_hierarchy());
    EXPECT_FLOAT_EQ(alert.dialogueBoxRect->size.x, 1024);
}

// The test framework builds a new fixture for each test, so every one starts with its own menu and
// the privacy panel still open. A test that needs the menu behind it clicks PrivacyAccept first.
class MenuScene : public ::testing::Test {
protected:
    MenuScene() : g(1) {}
    Menu_Manager& menu() { return g.component<Menu_Manager>("Menu_Manager"); }
    Shop_Manager& shop() { return g.component<Shop_Manager>("ShopPanel"); }
    Game g;
};

TEST_F(MenuScene, MenuFieldsAreWiredAndListsMatchTheGame) {
    Menu_Manager& m = menu();
    // ASSERT stops the test here, because the next lines index the list and would read past the
    // end of a shorter one.
    ASSERT_EQ(m.Modes.size(), 2u);
    EXPECT_EQ(m.Modes[0].get(), &g.named("Modes0")) << "career is mode 0";
    EXPECT_EQ(m.Modes[1].get(), &g.named("Modes1"));
    ASSERT_EQ(m.ModeShines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(m.ModeShines[i]->name(), "ModeShines" + std::to_string(i));
        EXPECT_TRUE(m.ModeShines[i]->get_component<engine::ShineEffect>());
    }
    EXPECT_WIRED(m, LoadingPanel);
    EXPECT_WIRED(m, MenuPanel);
    EXPECT_WIRED(m, Privaypanel);
    EXPECT_WIRED(m, menuaudio);
    EXPECT_WIRED(m, levelScroller);
    EXPECT_WIRED(m, CareerNextButton);
    EXPECT_WIRED(m, CargoNextButton);
    EXPECT_WIRED(m, CargoLevelAdNext);
    EXPECT_WIRED(m, CoinTxt);
    ASSERT_EQ(m.CareerLevelLocks.size(), static_cast<std::size_t>(scenes::kCareerLevelCount))
        << "one career button per level of the gameplay scene";
    ASSERT_EQ(m.CargoLevelLocks.size(), 5u);
    // Both lists hold locks, and the button is reached as the lock's parent. Child 0 of that
    // button has to be the marker, so a child added in front of it breaks the layout. The numbers
    // in the marker names start from 0 in each list.
    for (const auto* track : {&m.CareerLevelLocks, &m.CargoLevelLocks})
        for (std::size_t i = 0; i < track->size(); ++i) {
            const Object& lock = *(*track)[i];
            const Object& button = *lock.parent();
            EXPECT_TRUE(button.get_component<engine::Button>()) << lock.name();
            EXPECT_TRUE(button.get_component<engine::ShineEffect>()) << button.name();
            EXPECT_THAT(button.child(0)->name(), HasSubstr("Selected" + std::to_string(i)))
                << "the selection marker is the first child";
        }
    EXPECT_EQ(m.levelScroller->items().size(), m.CareerLevelLocks.size());
    // Until the privacy panel is accepted it stands in place of the menu, while menuaudio plays
    // from the start.
    EXPECT_TRUE(m.Privaypanel->active_self());
    EXPECT_FALSE(m.MenuPanel->active_self());
    EXPECT_TRUE(m.menuaudio->is_playing());
    expect_unique_names(g.engine());
}

TEST_F(MenuScene, TheShopSellsTheCatalogueInTheGameplaySceneOrder) {
    // The shop is opened by clicks, the way a player gets there, and the extra frame lets it run
    // once before its lists are read.
    g.click("PrivacyAccept");
    g.click("ShopButton");
    g.step();
    Shop_Manager& s = shop();
    // One index i reads the prices, the models and the details panels together, so all three lists
    // need exactly the catalogue's length.
    ASSERT_EQ(s.TractorShop.size(), kTractors.size());
    ASSERT_EQ(s.Tractors.size(), kTractors.size());
    ASSERT_EQ(s.TractorSpecs.size(), kTractors.size());
    for (std::size_t i = 0; i < kTractors.size(); ++i) {
        EXPECT_EQ(s.TractorShop[i].name, kTractors[i].name);
        EXPECT_EQ(s.TractorShop[i].Price, kTractors[i].price);
        EXPECT_EQ(s.Tractors[i]->name(), "Tractors" + std::to_string(i));
        EXPECT_EQ(s.TractorSpecs[i]->name(), "TractorSpecs" + std::to_string(i));
        EXPECT_EQ(s.TractorSpecs[i]->parent(), s.Tractors[i].get()) << "the tractor's details show with its model";
    }
    EXPECT_EQ(s.CoinTxt.get(), &g.component<engine::Text>("ShopCoinTxt"));
    // The shop's second coin display and the menu's coin label are one and the same text object.
    EXPECT_EQ(s.mainCoinTxt.get(), menu().CoinTxt.get());
    EXPECT_WIRED(s, BuyButton);
    EXPECT_WIRED(s, NextButton);
    EXPECT_WIRED(s, PriceText);
    EXPECT_WIRED(s, notEnoughCoinPanel);
    EXPECT_WIRED(s, TractorParticles);
    EXPECT_EQ(g.component<engine::Text>("TractorSpecs1Engine").text, "Engine: 4-cylinder diesel, 60 hp");

    // The gameplay scene's tractors come from the same catalogue, in the same order.
    Game gameplay(2);
    // Each object's name carries its index, so finding "tractor" plus i at position i shows that
    // the list is neither shifted nor reordered against the catalogue.
    auto& game = gameplay.component<GameManager>("GameManager");
    ASSERT_EQ(game.tractor.size(), kTractors.size());
    for (std::size_t i = 0; i < kTractors.size(); ++i)
        EXPECT_EQ(game.tractor[i]->name(), "tractor" + std::to_string(i));
}

TEST_F(MenuScene, MusicAndCharactersAreReady) {
    auto& music = g.component<MusicSetting>("MusicSetting");
    // A lower bound, so adding tracks to the menu does not fail the test.
    EXPECT_GE(music.musicTracks.size(), 3u);
    EXPECT_TRUE(music.audioSource->is_playing());
    g.click("PrivacyAccept");
    g.click("CharacterButton");
    g.step();
    auto& picker = g.component<CharacterSelector>("CharacterPanel");
    ASSERT_EQ(picker.characters.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(picker.characters[i].buttonObject.get(), &g.named("Character" + std::to_string(i)));
        EXPECT_TRUE(picker.characters[i].glowObject) << "glow " << i;
    }
    // The click goes through the button's binding, so this covers the wiring as well as the
    // selector.
    g.click("Character1");
    EXPECT_TRUE(g.named("Glow1").active_self());
    EXPECT_FALSE(g.named("Glow0").active_self());
}

TEST_F(MenuScene, ButtonsCallTheirHandlers) {
    // Pairs an object's name with the text its binding gives, in the form Component.method, with a
    // fixed argument in brackets. That catches a button bound to the right method with the wrong
    // number: ModeShines1 must say SelectMode(1).
    const std::map<std::string, std::string> clicks{
        {"PrivacyPolicy", "Menu_Manager.PrivacyPolicy"},
        {"ModeShines0", "Menu_Manager.SelectMode(0)"},
        {"ModeShines1", "Menu_Manager.SelectMode(1)"},
        {"ModeNextButton", "Menu_Manager.ModeNextButton"},
        {"WatchVideoForCoinsmain", "Shop_Manager.WatchVideoForCoinsmain"},
        {"ControlsSetting1", "Menu_Manager.ControlsSetting(1)"},
        {"ControlsSetting2", "Menu_Manager.ControlsSetting(2)"},
        {"MoreGames", "Menu_Manager.MoreGames"},
        {"RateUs", "Menu_Manager.RateUs"},
        {"exit", "Menu_Manager.exit"},
        {"CareerLevelSelection4", "Menu_Manager.CareerLevelSelection(4)"},
        {"CargoLevelSelection2", "Menu_Manager.CargoLevelSelection(2)"},
        {"CareerNextButton", "Menu_Manager.LevelNextToGamePlay"},
        {"CargoNextButton", "Menu_Manager.LevelNextToGamePlay"},
        {"CargoLevelAdNext", "RewardedPlay.request"},
        {"LeftButton", "Shop_Manager.LeftButton"},
        {"RightButton", "Shop_Manager.RightButton"},
        {"BuyButton", "Shop_Manager.BuyTractor"},
        {"NextButton", "Shop_Manager.SelectTractor"},
        {"skipads", "Shop_Manager.skipads"},
        {"WatchVideoForCoins", "Shop_Manager.WatchVideoForCoins"},
        {"PreviousTrack", "MusicSetting.PreviousTrack"},
        {"NextTrack", "MusicSetting.NextTrack"},
        {"PlayMusic", "MusicSetting.PlayMusic"},
        {"PauseMusic", "MusicSetting.PauseMusic"},
    };
    for (const auto& [name, handler] : clicks) {
        // A button may have several handlers; the one listed has to be among them, and others are
        // allowed.
        const auto bound = g.component<engine::Button>(name).on_click.describe();
        EXPECT_THAT(bound, ::testing::Contains(handler)) << name;
    }
    // Every button does something when pressed.
    for (auto* b : g.engine().find_components<engine::Button>(true))
        EXPECT_FALSE(b->on_click.empty()) << b->object().name();
}

TEST_F(MenuScene, PublishesTheWayToALevelAndTheShopForTheTerminalAndTheBot) {
    const scenes::SceneDescription* d = scenes::published(g.engine());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->coins_label.get(), menu().CoinTxt.get());
    EXPECT_EQ(d->level_locks.size(), menu().CareerLevelLocks.size() + menu().CargoLevelLocks.size());
    // Markers and locks are parallel lists over the career and cargo buttons together, so entry i
    // of both must belong to one button.
    EXPECT_EQ(d->level_markers.size(), d->level_locks.size());
    for (std::size_t i = 0; i < d->level_markers.size(); ++i)
        EXPECT_EQ(d->level_markers[i]->parent(), d->level_locks[i]->parent()) << "marker and lock of one button";
    EXPECT_EQ(d->career_level_buttons.size(), menu().CareerLevelLocks.size());
    // The objects behind the two references are compared, which ties the published play button to
    // the career one and not to CargoNextButton.
    EXPECT_EQ(&d->play_level_button->object(), &menu().CareerNextButton->object());
    EXPECT_EQ(d->story_levels, scenes::kStoryLevelCount);
    EXPECT_EQ(d->music_player.get(), &g.named("MusicSetting"));
    EXPECT_EQ(d->shop_models.size(), kTractors.size());
    // Looping over pointers avoids copying the references; each button only has to be set.
    for (const auto* button : {&d->accept_button, &d->career_mode_button, &d->open_levels_button, &d->shop_button,
                               &d->shop_close_button, &d->shop_next_button, &d->buy_button, &d->choose_button})
        EXPECT_TRUE(*button);
    EXPECT_TRUE(d->price_label);
    EXPECT_TRUE(d->shop_coins_label);
    EXPECT_GE(d->back_buttons.size(), 5u);

    // The gameplay scene tells as many story levels, and its completed panel's way to the menu.
    Game gameplay(2);
    const scenes::SceneDescription* level = scenes::published(gameplay.engine());
    ASSERT_TRUE(level);
    EXPECT_EQ(level->story_levels, scenes::kStoryLevelCount);
    EXPECT_EQ(&level->menu_button->object(), &gameplay.named("completedMenu"));
    EXPECT_EQ(scenes::published(g.engine()), d) << "each engine publishes its own scene";

    // Switched off, a description is not published; on again, it is.
    Object& holder = g.engine().find_components<scenes::SceneDescription>().at(0)->object();
    // Switching the holder off makes published() return null. Getting the same pointer back
    // afterwards shows that the description was hidden, not rebuilt.
    holder.set_active(false);
    EXPECT_EQ(scenes::published(g.engine()), nullptr);
    holder.set_active(true);
    EXPECT_EQ(scenes::published(g.engine()), d);
}

TEST_F(MenuScene, PrivacyAcceptOpensTheMenuAndThePlayButtonsLeaveForTheLevel) {
    g.click("PrivacyAccept");
    EXPECT_TRUE(g.named("MenuPanel").active_self());
    EXPECT_FALSE(g.named("Privaypanel").active_self());
    // Mode 1 is the cargo mode, and picking its level 3 brings up CargoLevelAdNext, the button the
    // rest of the test depends on.
    g.click("ModeShines1");
    g.click("ModeNextButton");
    g.click("CargoLevelSelection3");
    EXPECT_TRUE(g.named("CargoLevelAdNext").active_self());
    EXPECT_FALSE(g.component<engine::Button>("CargoLevelAdNext").clickable()) << "no rewarded advert is ready";
    // The button cannot be clicked without an advert, so the test calls request() directly to
    // reach the play action.
    g.component<RewardedPlay>("CargoLevelAdNext").request();
    EXPECT_TRUE(g.named("LoadingPanel").active_self()) << "no ad controller: the play action runs at once";
    // Leaving silences both sources in different ways: the music player's source stops, while the
    // menuaudio component is disabled.
    EXPECT_FALSE(g.component<MusicSetting>("MusicSetting").audioSource->is_playing());
    EXPECT_FALSE(menu().menuaudio->enabled());
    // Five seconds are about 300 frames. The cast drops any fraction, and the two extra frames
    // cover that and the scene change.
    g.step(static_cast<int>(5 / kFrame) + 2);
    EXPECT_EQ(g.engine().active_scene().name, "Gameplay");
}

}  // namespace
}  // namespace furrow
