#pragma once
// The main menu: the coin balance, the choice of mode (career or cargo) and of a level on that
// mode's track, the sweep of the career list towards the furthest open level, the driving
// controls, the external pages, quitting, the menu's two banners, and the play action that loads
// the gameplay scene after a loading pause of 5 s. What outlives the menu is in the saved progress
// store; the menu itself keeps only its scroll animation.
//
// A level button is the parent of its lock image and carries a shine effect; its first child is
// its selection marker. Stored indices outside the menu's lists (progress past the last level,
// an edited file) never index out of them: the nearest entry is used and the value is kept.

#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui.h"

namespace furrow {

class Menu_Manager : public engine::Component {
public:
    FURROW_COMPONENT(Menu_Manager)

    // One level-list panel per mode, by "ModeSelected".
    std::vector<engine::Ref<engine::Object>> Modes;
    // One mode button per mode, each with a shine effect.
    std::vector<engine::Ref<engine::Object>> ModeShines;
    engine::Ref<engine::Object> LoadingPanel;
    engine::Ref<engine::Object> MenuPanel;
    engine::Ref<engine::Object> Privaypanel;
    engine::Ref<engine::AudioSource> menuaudio;
    engine::Ref<engine::ScrollView> levelScroller;
    // The lock image of each career level button, by level index.
    std::vector<engine::Ref<engine::Object>> CareerLevelLocks;
    engine::Ref<engine::Button> CareerNextButton;
    std::vector<engine::Ref<engine::Object>> CargoLevelLocks;
    engine::Ref<engine::Button> CargoNextButton;
    // Shown instead of CargoNextButton while the selected cargo level is locked.
    engine::Ref<engine::Button> CargoLevelAdNext;
    engine::Ref<engine::Text> CoinTxt;

    static inline engine::Ref<Menu_Manager> instance;

    // In memory.
    float levelScrollValue = 0;
    bool IsCareerLevelClicked = false;
    float currentLevelValue = 0;

    void on_first_frame() override;
    void on_update() override { UpdateLevelScroll(); }

    void SelectMode(int mode);
    void ModeNextButton();
    void CareerLevelSelection(int level);
    void CargoLevelSelection(int level);
    void LevelNextToGamePlay();
    void ControlsSetting(int choice);
    void PrivacyPolicy();
    void MoreGames();
    void RateUs();
    void exit();

    // Start-up steps, in the order the first frame runs them.
    void Levelunlocking();
    void levelScrollToCurrent();
    void SetSelectorToCurrentUnlockedLevel();
    void UpdateLevelScroll();

    // (u - 1) x 0.1635 in 32-bit float, not clamped: the list's target for unlocked level u.
    static float ScrollTarget(int unlocked);

private:
    engine::Routine LoadingDelay();
    void OpenPage(std::string_view address);
};

}  // namespace furrow
