#pragma once
// The menu scene's parts, built concern by concern and wired together in menu_scene.cpp. Each
// builder places its objects and returns what the components and the wiring need.

#include <vector>

#include "frontend/CharacterSelector.h"
#include "frontend/MusicSetting.h"
#include "frontend/Shop_Manager.h"
#include "platform/ui/scroll_view.h"
#include "scenes/kit.h"

namespace furrow::scenes::menu {

struct MainMenu {
    Object* Privaypanel = nullptr;
    engine::Button* PrivacyAccept = nullptr;
    engine::Button* PrivacyPolicy = nullptr;
    Object* MenuPanel = nullptr;
    engine::Text* CoinTxt = nullptr;
    std::vector<engine::Button*> ModeShines;
    engine::Button *ModeNextButton = nullptr, *ShopButton = nullptr, *MusicButton = nullptr, *CharacterButton = nullptr,
                   *WatchVideoForCoinsmain = nullptr, *ControlsSetting1 = nullptr, *ControlsSetting2 = nullptr,
                   *MoreGames = nullptr, *RateUs = nullptr, *exit = nullptr;
    Object* LoadingPanel = nullptr;
};

// One level track: its list panel, buttons, locks and play buttons.
struct Track {
    Object* panel = nullptr;
    std::vector<engine::Button*> levels;
    std::vector<Object*> locks;
    engine::Button* next = nullptr;
    engine::Button* back = nullptr;
};

struct LevelLists {
    Track career, cargo;
    engine::ScrollView* levelScroller = nullptr;
    engine::Button* CargoLevelAdNext = nullptr;
};

struct Shop {
    Object* ShopPanel = nullptr;
    Shop_Manager* manager = nullptr;
    engine::Button *LeftButton = nullptr, *RightButton = nullptr, *BuyButton = nullptr, *NextButton = nullptr,
                   *skipads = nullptr, *WatchVideoForCoins = nullptr, *ShopBack = nullptr, *notEnoughCoinOk = nullptr;
};

struct Music {
    Object* MusicPanel = nullptr;
    MusicSetting* player = nullptr;
    engine::Button *PreviousTrack = nullptr, *NextTrack = nullptr, *PlayMusic = nullptr, *PauseMusic = nullptr,
                   *MusicBack = nullptr;
};

struct Characters {
    Object* CharacterPanel = nullptr;
    CharacterSelector* selector = nullptr;
    std::vector<engine::Button*> buttons;
    engine::Button* CharacterBack = nullptr;
};

// The ad test panel, when the device runs with the ad controller's debug switch; else empty.
struct AdTests {
    engine::Button* open = nullptr;
    std::vector<engine::Button*> back_buttons;
};

MainMenu build_main_menu(Engine& engine, Object& canvas);
LevelLists build_level_lists(Engine& engine, Object& canvas);
Shop build_shop(Engine& engine, Object& canvas);
Music build_music(Engine& engine, Object& canvas);
Characters build_characters(Engine& engine, Object& canvas);
AdTests build_ad_tests(Engine& engine, Object& canvas, const MainMenu& main);
// Last, so that it draws over every other panel.
Object& build_loading(Engine& engine, Object& canvas);
void publish_description(Engine& engine, const MainMenu& main, const LevelLists& lists, const Shop& shop,
                         const Music& music, const Characters& characters, const AdTests& ad_tests);

}  // namespace furrow::scenes::menu
