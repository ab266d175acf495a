#pragma once
// Runs one career level of the gameplay scene from start to end. At its first frame it switches on
// the level and tractor the saved progress names, sets the time limit and fills the labels; then it
// counts the time down, raises the failure at zero, pays coins and unlocks the next level on
// completion, and serves the scene's buttons (pause, restart, menu, next, engine start, wheelie,
// control mode, cutscene skip, rewarded advert).
//
// Its first frame must precede those of the player character and the cutscene director, which
// read `instance`, `currentTractor` and `skipButton`: hence the execution order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace furrow {

class GameManager : public engine::Component {
public:
    FURROW_COMPONENT(GameManager)
    static constexpr int execution_order = -100;

    // The scene's tractors in the shop's order, indexed by "ActiveTractor".
    std::vector<engine::Ref<engine::Object>> tractor;
    // One root per career level, indexed by "SelectedCareerLevel".
    std::vector<engine::Ref<engine::Object>> Level;
    engine::Ref<engine::Object> Harvester;
    // The vehicle-follow camera; its animator plays the engine-start shake.
    engine::Ref<engine::Object> RccCamera;
    engine::Ref<engine::Object> RccCanvas;

    engine::Ref<engine::Object> CompletedPanel;
    engine::Ref<engine::Text> completedCoins;
    engine::Ref<engine::Text> completedTime;
    engine::Ref<engine::Text> completedTotall;

    engine::Ref<engine::Object> FailedPanel;
    engine::Ref<engine::Text> failCoins;
    engine::Ref<engine::Text> failTime;
    engine::Ref<engine::Text> failTotall;

    engine::Ref<engine::Object> LoadingPanel;
    engine::Ref<engine::Button> skipButton;
    engine::Ref<engine::Text> LevelTxt;
    engine::Ref<engine::Text> TimerTxt;
    engine::Ref<engine::Text> CoinsTxt;
    engine::Ref<engine::Object> Env;

    // Set by code.
    engine::Ref<engine::Object> currentTractor;
    bool IsTaskRunning = false;
    int controllerindex = 0;
    float totalTime = 0;

    static inline engine::Ref<GameManager> instance;
    // 1 once the player left for the menu: the menu then opens on its main panel.
    static inline int pp = 0;

    void on_create() override;
    void on_first_frame() override;
    void on_update() override;

    void OnLevelComplete();
    void UpdateCompletedStats();
    void UpdateFailedStats();
    void UpdateCoins();

    void Pause();
    void Resume();
    void Restart();
    void Menu();
    void NextButton();

    void EngineStart();
    void WheelButtonClicked();
    void WheelButtonexit();
    void changeController();
    void ControlsSetting(int index);

    void SkipTimeline();

    void skipads();
    void failskip();
    void skip_win();
    void ShowGamePlayAd();
    void ShowPanelsAds();
    void showInterstitial();

    // Set-up steps, in the order the first frame runs them.
    void SetLevelText();
    void TractorActivation();
    void levelUnlocking();
    void SetTimer();

    // The timer label for a time left: a space, then minutes and seconds as "{0:00}:{1:00}".
    static std::string TimerLabel(float seconds_left);
    // The level's time limit in seconds, or nullopt for a level number outside 1..7.
    static std::optional<float> TimeLimit(int level_number);

private:
    void UpdateTimerText();
    engine::Routine CompletedPanelDelay();
    engine::Routine LoadSceneAfter(double seconds, int build_index);
    engine::Routine EngineShake();
    // The entry of `list` the stored `key` selects, or the nearest one with a warning when the
    // value is outside the list; a negative value is rewritten to the entry used.
    engine::Object* EntryFor(std::string_view key, const std::vector<engine::Ref<engine::Object>>& list,
                             std::string_view list_name);
    void SetWheelie(bool on);
};

}  // namespace furrow
