// The menu scene, wired. Objects, by name (N: a list entry's index):
//   Managers / Menu_Manager, menuaudio (the farmyard sounds under the music)
//   MusicSetting           the music player (four tracks)
//   Canvas
//     Privaypanel          PrivacyTxt, PrivacyPolicy, PrivacyAccept (opens MenuPanel)
//     MenuPanel            CoinCaption, CoinTxt, ModeShines0 (career), ModeShines1 (cargo),
//                          ModeNextButton, ShopButton, MusicButton, CharacterButton,
//                          WatchVideoForCoinsmain, ControlsSetting1, ControlsSetting2, MoreGames,
//                          RateUs, exit
//     Modes0               the career list: levelScroller / CareerLevels /
//                          CareerLevelSelectionN (N 0..6) holding CareerSelectedN (selection
//                          marker) and CareerLevelLocksN; CareerNextButton, CareerBack
//     Modes1               the cargo list: CargoLevels / CargoLevelSelectionN (N 0..4) holding
//                          CargoSelectedN and CargoLevelLocksN; CargoNextButton, CargoLevelAdNext,
//                          CargoBack
//     ShopPanel            Shop_Manager; ShopCoinCaption, ShopCoinTxt, TractorsN (N 0..3: the
//                          model) holding TractorsNTitle and TractorSpecsN (TractorSpecsNEngine,
//                          -Gearbox, -Lift, -Note); PriceCaption, PriceText, TractorParticles,
//                          LeftButton, RightButton, BuyButton, NextButton, skipads,
//                          WatchVideoForCoins, ShopBack;
//                          notEnoughCoinPanel (notEnoughCoinTxt, notEnoughCoinOk)
//     MusicPanel           PreviousTrack, PlayMusic, PauseMusic, NextTrack, MusicBack
//     CharacterPanel       CharacterSelector; CharacterN (N 0..2) holding GlowN; CharacterBack
//     AdTestPanel          with --ads-debug only: the ad test panel (ad_tests.cpp), opened by
//                          AdTestsButton on MenuPanel
//     LoadingPanel         LoadingTxt, CircularLoading, percentText
//   Every rewarded-advert button (WatchVideoForCoinsmain, CargoLevelAdNext, skipads,
//   WatchVideoForCoins) waits, disabled, until a rewarded advert is ready (RewardReadyCheck).
//   SceneDescription       what the terminal and the bot read of the menu

#include "scenes/menu/menu_scene.h"

#include "ads/widgets/RewardReadyCheck.h"
#include "frontend/Menu_Manager.h"
#include "frontend/rewarded_play.h"
#include "platform/audio/audio.h"
#include "scenes/menu/menu.h"

namespace furrow::scenes {

namespace {

using namespace menu;

std::vector<Object*> objects_of(const std::vector<engine::Button*>& buttons) {
    std::vector<Object*> out;
    for (engine::Button* b : buttons)
        out.push_back(&b->object());
    return out;
}

void opens(engine::Button& button, Object& panel) { button.on_click.bind_set_active(panel, true); }
void closes(engine::Button& button, Object& panel) { button.on_click.bind_set_active(panel, false); }

// Leaving for a level stops the music with the farmyard sounds.
void plays(engine::UiEvent& event, Menu_Manager& menu, MusicSetting& music) {
    event.bind<&Menu_Manager::LevelNextToGamePlay>(menu);
    event.bind<&MusicSetting::PauseMusic>(music);
}

void wire_main_menu(const MainMenu& m, Menu_Manager& menu, Shop_Manager& shop, const Shop& s, const Music& music,
                    const Characters& c) {
    m.PrivacyPolicy->on_click.bind<&Menu_Manager::PrivacyPolicy>(menu);
    opens(*m.PrivacyAccept, *m.MenuPanel);
    closes(*m.PrivacyAccept, *m.Privaypanel);
    for (std::size_t i = 0; i < m.ModeShines.size(); ++i)
        m.ModeShines[i]->on_click.bind<&Menu_Manager::SelectMode>(menu, static_cast<int>(i));
    m.ModeNextButton->on_click.bind<&Menu_Manager::ModeNextButton>(menu);
    opens(*m.ShopButton, *s.ShopPanel);
    opens(*m.MusicButton, *music.MusicPanel);
    opens(*m.CharacterButton, *c.CharacterPanel);
    m.WatchVideoForCoinsmain->on_click.bind<&Shop_Manager::WatchVideoForCoinsmain>(shop);
    m.ControlsSetting1->on_click.bind<&Menu_Manager::ControlsSetting>(menu, 1);
    m.ControlsSetting2->on_click.bind<&Menu_Manager::ControlsSetting>(menu, 2);
    m.MoreGames->on_click.bind<&Menu_Manager::MoreGames>(menu);
    m.RateUs->on_click.bind<&Menu_Manager::RateUs>(menu);
    m.exit->on_click.bind<&Menu_Manager::exit>(menu);
}

void wire_level_lists(const LevelLists& l, Menu_Manager& menu, MusicSetting& music) {
    for (std::size_t i = 0; i < l.career.levels.size(); ++i) {
        l.career.levels[i]->on_click.bind<&Menu_Manager::CareerLevelSelection>(menu, static_cast<int>(i));
        // Each level has its own tune; levels past the playlist play the first.
        l.career.levels[i]->on_click.bind<&MusicSetting::PlayTrackByLevel>(music, static_cast<int>(i) + 1);
    }
    plays(l.career.next->on_click, menu, music);
    closes(*l.career.back, *l.career.panel);
    for (std::size_t i = 0; i < l.cargo.levels.size(); ++i)
        l.cargo.levels[i]->on_click.bind<&Menu_Manager::CargoLevelSelection>(menu, static_cast<int>(i));
    plays(l.cargo.next->on_click, menu, music);
    auto& gate = l.CargoLevelAdNext->object().add_component<RewardedPlay>();
    l.CargoLevelAdNext->on_click.bind<&RewardedPlay::request>(gate);
    plays(gate.on_play, menu, music);
    closes(*l.cargo.back, *l.cargo.panel);
}

void wire_shop(const Shop& s) {
    Shop_Manager& shop = *s.manager;
    s.LeftButton->on_click.bind<&Shop_Manager::LeftButton>(shop);
    s.RightButton->on_click.bind<&Shop_Manager::RightButton>(shop);
    s.BuyButton->on_click.bind<&Shop_Manager::BuyTractor>(shop);
    // Choosing the tractor to drive takes the player back to the menu.
    s.NextButton->on_click.bind<&Shop_Manager::SelectTractor>(shop);
    closes(*s.NextButton, *s.ShopPanel);
    s.skipads->on_click.bind<&Shop_Manager::skipads>(shop);
    s.WatchVideoForCoins->on_click.bind<&Shop_Manager::WatchVideoForCoins>(shop);
    closes(*s.ShopBack, *s.ShopPanel);
    closes(*s.notEnoughCoinOk, *shop.notEnoughCoinPanel);
}

void wire_music(const Music& m) {
    MusicSetting& player = *m.player;
    m.PreviousTrack->on_click.bind<&MusicSetting::PreviousTrack>(player);
    m.NextTrack->on_click.bind<&MusicSetting::NextTrack>(player);
    m.PlayMusic->on_click.bind<&MusicSetting::PlayMusic>(player);
    m.PauseMusic->on_click.bind<&MusicSetting::PauseMusic>(player);
    closes(*m.MusicBack, *m.MusicPanel);
}

void wire_characters(const Characters& c) {
    for (engine::Button* b : c.buttons)
        b->on_click.add_listener(
            [selector = engine::Ref<CharacterSelector>(c.selector), pressed = engine::ObjectRef(&b->object())] {
                if (selector && pressed) selector->OnCharacterSelected(pressed.get());
            });
    closes(*c.CharacterBack, *c.CharacterPanel);
}

}  // namespace

void build_menu_scene(Engine& engine) {
    Object& managers = point(engine, "Managers", nullptr, {});
    auto& menu_manager = point(engine, "Menu_Manager", &managers, {}).add_component<Menu_Manager>();
    auto& ambience = point(engine, "menuaudio", &managers, {})
                         .add_component<engine::AudioSource>(engine::make_clip("FarmyardMorning", 60), true, true);

    Object& canvas = point(engine, "Canvas", nullptr, {});
    const MainMenu main = build_main_menu(engine, canvas);
    const LevelLists lists = build_level_lists(engine, canvas);
    const Shop shop = build_shop(engine, canvas);
    const Music music = build_music(engine, canvas);
    const Characters characters = build_characters(engine, canvas);
    const AdTests ad_tests = build_ad_tests(engine, canvas, main);
    Object& loading = build_loading(engine, canvas);

    Menu_Manager& m = menu_manager;
    m.Modes = {lists.career.panel, lists.cargo.panel};
    m.ModeShines = refs(objects_of(main.ModeShines));
    m.LoadingPanel = loading;
    m.MenuPanel = main.MenuPanel;
    m.Privaypanel = main.Privaypanel;
    m.menuaudio = ambience;
    m.levelScroller = lists.levelScroller;
    m.CareerLevelLocks = refs(lists.career.locks);
    m.CareerNextButton = lists.career.next;
    m.CargoLevelLocks = refs(lists.cargo.locks);
    m.CargoNextButton = lists.cargo.next;
    m.CargoLevelAdNext = lists.CargoLevelAdNext;
    m.CoinTxt = main.CoinTxt;
    shop.manager->mainCoinTxt = main.CoinTxt;

    wire_main_menu(main, m, *shop.manager, shop, music, characters);
    wire_level_lists(lists, m, *music.player);
    wire_shop(shop);
    wire_music(music);
    wire_characters(characters);
    for (engine::Button* rewarded :
         {main.WatchVideoForCoinsmain, lists.CargoLevelAdNext, shop.skipads, shop.WatchVideoForCoins})
        rewarded->object().add_component<RewardReadyCheck>();
    publish_description(engine, main, lists, shop, music, characters, ad_tests);
}

}  // namespace furrow::scenes
