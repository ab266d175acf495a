/*
 * Connects saved progress to a running level. Progress lives in the prefs store, and the set-up
 * steps, the coin payments and the scene loads all read or write the same few keys. Set-up order
 * matters: SetLevelText derives LevelStatus from the selected level, SetTimer turns that into
 * totalTime, and UpdateTimerText treats a totalTime of zero or less as failure. The countdown
 * waits for EngineStart to set IsTaskRunning. Work that must happen later, such as the completed
 * panel, the scene changes and the end of the camera shake, runs in routines that wait first.
 */
#include "game/GameManager.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "ads/AdsController.h"
#include "ads/network_reachable.h"
#include "game/AudioManager.h"
#include "game/PlayerController.h"
#include "game/PrefsKeys.h"
#include "game/TimeLinesManager.h"
#include "game/controls_setting.h"
#include "game/stored_index.h"
#include "platform/animation/animation.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs_system.h"
#include "platform/prefs/saturating.h"
#include "platform/vehicle/vehicle.h"

namespace furrow {

FURROW_HANDLER_TABLE(GameManager, FURROW_HANDLER(OnLevelComplete), FURROW_HANDLER(UpdateCompletedStats),
                     FURROW_HANDLER(UpdateFailedStats), FURROW_HANDLER(UpdateCoins), FURROW_HANDLER(Pause),
                     FURROW_HANDLER(Resume), FURROW_HANDLER(Restart), FURROW_HANDLER(Menu), FURROW_HANDLER(NextButton),
                     FURROW_HANDLER(EngineStart), FURROW_HANDLER(WheelButtonClicked), FURROW_HANDLER(WheelButtonexit),
                     FURROW_HANDLER(changeController), FURROW_HANDLER(ControlsSetting), FURROW_HANDLER(SkipTimeline),
                     FURROW_HANDLER(skipads), FURROW_HANDLER(failskip), FURROW_HANDLER(skip_win),
                     FURROW_HANDLER(ShowGamePlayAd), FURROW_HANDLER(ShowPanelsAds), FURROW_HANDLER(showInterstitial))

namespace {

constexpr int kMenuScene = 1;
constexpr int kGameplayScene = 2;
// Career levels 0..5 exist; selecting past the last one goes back to the menu.
constexpr int kCareerLevels = 6;
// Seconds between showing the loading panel and changing the scene.
constexpr double kLeaveDelay = 5.0;
constexpr double kCompletedPanelDelay = 2.5;
constexpr double kShakeTime = 0.3;

// The timer's number format: at least two digits, a minus sign in front of them.
std::string two_digits(int n) {
    const int magnitude = std::abs(n);
    std::string digits = std::to_string(magnitude);
    // One zero is enough, since a number has at least one digit: 7 becomes "07", while 60 and 125
    // stay as they are.
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return n < 0 ? "-" + digits : digits;
}

// Returns null after a warning when there is no AudioManager, so callers must test the result;
// `what` names the skipped step in the log.
AudioManager* audio(engine::Log& log, std::string_view what) {
    AudioManager* manager = AudioManager::Instance.get();
    if (!manager) log.warning("GameManager: no AudioManager instance; " + std::string(what) + " skipped");
    return manager;
}

}  // namespace

// Minutes are not wrapped into hours: 3600 gives " 60:00". Fractions of a second are floored, so
// 125.7 gives 2 minutes and 5 seconds, " 02:05".
std::string GameManager::TimerLabel(float seconds_left) {
    const double t = seconds_left;
    const int minutes = static_cast<int>(std::floor(t / 60.0));
    const int seconds = static_cast<int>(std::floor(std::fmod(t, 60.0)));
    return " " + two_digits(minutes) + ":" + two_digits(seconds);
}

// Takes the 1-based number kept in LevelStatus, not the 0-based index of SelectedCareerLevel:
// stored index 2 is level number 3 and gets 3600 seconds.
std::optional<float> GameManager::TimeLimit(int level_number) {
    switch (level_number) {
        case 3: return 3600.0f;
        case 7: return 3.0f;
        case 1:
        case 2:
        case 4:
        case 5:
        case 6: return 360.0f;
        default: return std::nullopt;
    }
}

void GameManager::on_create() { Env->set_active(true); }

// SetLevelText must come before SetTimer, which reads the LevelStatus it stores, and SetTimer
// before UpdateTimerText, which would raise the failure if totalTime were still 0.
void GameManager::on_first_frame() {
    engine::claim_single_instance(*this, instance, engine::kClaimWhenAbsent);
    SetLevelText();
    TractorActivation();
    levelUnlocking();
    SetTimer();
    UpdateTimerText();
    UpdateCoins();
}

// Returns null only for an empty list, so callers need just that one check. The prefs value comes
// from outside this scene and may not fit the list, which is why it is checked on each read.
engine::Object* GameManager::EntryFor(std::string_view key, const std::vector<engine::Ref<engine::Object>>& list,
                                      std::string_view list_name) {
    auto& store = engine::prefs(engine());
    const int value = store.get_int(key);
    const std::string where = "GameManager: \"" + std::string(key) + "\" holds " + std::to_string(value);
    if (list.empty()) {
        log().error(where + " but " + std::string(list_name) + " is empty; nothing activated");
        return nullptr;
    }
    const std::size_t index = nearest_index(value, list.size());
    // The index is widened to a signed type because comparing a size_t directly with a negative
    // int would convert the int to a huge unsigned value. Inequality means the stored value had to
    // be moved: with 6 entries, 7 uses entry 5 and stays stored, while -2 uses entry 0 and is
    // overwritten with 0.
    if (static_cast<long long>(index) != value) {
        const std::string used = std::string(list_name) + std::to_string(index);
        if (value < 0) {
            // No list holds a negative index: store the entry used so later reads agree with it.
            store.set_int(key, static_cast<int>(index));
            log().warning(where + ", outside " + std::string(list_name) + " (" + std::to_string(list.size()) +
                          " entries); using " + used + " and storing " + std::to_string(index));
        } else {
            // Kept: a value past the end may be progress the menu recorded beyond this scene's
            // levels.
            log().warning(where + ", outside " + std::string(list_name) + " (" + std::to_string(list.size()) +
                          " entries); using " + used);
        }
    }
    // Turns the Ref into a plain pointer; the list keeps the reference, and the entry itself has
    // to be set.
    return &*list[index];
}

void GameManager::SetLevelText() {
    auto& store = engine::prefs(engine());
    // Called only for its side effect of rewriting a negative selection, so that the level number
    // below is built from the corrected value: -3 becomes 0 and the label reads 1.
    if (store.get_int(prefs_keys::SelectedCareerLevel) < 0) EntryFor(prefs_keys::SelectedCareerLevel, Level, "Level");
    // The saturating add keeps a stored value at the top of the int range from overflowing.
    store.set_int(prefs_keys::LevelStatus, engine::saturating_add(store.get_int(prefs_keys::SelectedCareerLevel), 1));
    LevelTxt->text = std::to_string(store.get_int(prefs_keys::LevelStatus));
}

// currentTractor is set only when an entry was found. SetWheelie dereferences it without a check,
// so it relies on this step having succeeded.
void GameManager::TractorActivation() {
    engine::Object* chosen = EntryFor(prefs_keys::ActiveTractor, tractor, "tractor");
    if (!chosen) return;
    chosen->set_active(true);
    currentTractor = chosen;
}

void GameManager::levelUnlocking() {
    if (engine::Object* level = EntryFor(prefs_keys::SelectedCareerLevel, Level, "Level")) level->set_active(true);
}

// For a level number without a limit, totalTime keeps the value it already had.
void GameManager::SetTimer() {
    if (auto limit = TimeLimit(engine::prefs(engine()).get_int(prefs_keys::LevelStatus))) totalTime = *limit;
}

void GameManager::on_update() {
    if (!IsTaskRunning) return;
    // The frame that takes totalTime to zero or below still goes through this branch, so
    // UpdateTimerText raises the failure there. Later frames take the other branch, which only
    // resets the value and leaves the label alone; that is what keeps the failure coins from being
    // paid again on every frame.
    if (totalTime > 0) {
        totalTime -= static_cast<float>(engine().delta_time());
        UpdateTimerText();
    } else {
        totalTime = 0;
    }
}

void GameManager::UpdateTimerText() {
    TimerTxt->text = TimerLabel(totalTime);
    // Everything below is the failure path, so any caller that refreshes the label with no time
    // left also ends the level.
    if (totalTime > 0) return;
    FailedPanel->set_active(true);
    if (AudioManager* manager = audio(log(), "stopping the looping source")) manager->LoopAudioSource->stop();
    UpdateFailedStats();
}

void GameManager::UpdateFailedStats() {
    auto& store = engine::prefs(engine());
    failCoins->text = "100";
    // A failed level still pays 100 coins. They are added before failTotall is filled, so the
    // total shown includes them.
    store.add_int(prefs_keys::CoinStatus, 100);
    // The time shown is a random number, not one taken from totalTime.
    failTime->text = std::to_string(engine().random().range(30, 80));
    failTotall->text = std::to_string(store.get_int(prefs_keys::CoinStatus));
}

// ProgressImage calls this when its count reaches the threshold. The audio manager and the player
// controller are each optional: without them their steps are skipped, while the payment, the panel
// and the unlock still go ahead.
void GameManager::OnLevelComplete() {
    auto& store = engine::prefs(engine());
    AudioManager* manager = audio(log(), "level-complete audio");
    if (manager) manager->LoopAudioSource->stop();
    if (PlayerController* player = PlayerController::instance.get())
        player->tractorStop();
    else
        log().warning("GameManager: no PlayerController instance; tractor not frozen");
    if (manager) manager->LevelCompletedSound();
    RccCanvas->set_active(false);
    store.add_int(prefs_keys::CoinStatus, 1000);
    start_routine("CompletedPanelDelay", CompletedPanelDelay());
    const int selected = store.get_int(prefs_keys::SelectedCareerLevel);
    // Only finishing the furthest unlocked level, or one beyond it, moves the unlock: with 2
    // unlocked, finishing 2 stores 3, while replaying 1 changes nothing.
    if (selected >= store.get_int(prefs_keys::UnlockedCareerLevel))
        store.set_int(prefs_keys::UnlockedCareerLevel, engine::saturating_add(selected, 1));
}

// The wait leaves the completion sound and the stopped vehicle on their own for a moment before
// the panel covers the scene.
engine::Routine GameManager::CompletedPanelDelay() {
    co_await engine::wait_seconds(kCompletedPanelDelay);
    CompletedPanel->set_active(true);
    UpdateCoins();
    UpdateCompletedStats();
}

void GameManager::UpdateCompletedStats() {
    auto& store = engine::prefs(engine());
    store.add_int(prefs_keys::CoinStatus, 1000);
    // The save follows the payment and comes after OnLevelComplete has written the unlock, so both
    // are in the store by then.
    store.save();
    completedCoins->text = "1000";
    completedTime->text = std::to_string(engine().random().range(80, 120));
    completedTotall->text = std::to_string(store.get_int(prefs_keys::CoinStatus));
}

void GameManager::UpdateCoins() {
    const int coins = engine::prefs(engine()).get_int(prefs_keys::CoinStatus);
    CoinsTxt->text = std::to_string(coins);
    log().info("Coins" + std::to_string(coins));
}

// A time scale of 0 makes the scaled frame time zero, so on_update still runs but subtracts
// nothing from the countdown.
void GameManager::Pause() { engine().set_time_scale(0); }

void GameManager::Resume() { engine().set_time_scale(1); }

void GameManager::Restart() {
    // Undoes a Pause before reloading, so that the countdown is not left frozen in the fresh
    // scene.
    engine().set_time_scale(1);
    engine().load_scene(engine().active_scene().index);
}

void GameManager::Menu() {
    if (AudioManager* manager = audio(log(), "muting before the menu")) {
        manager->loopAudioSourceMute();
        manager->SFXAudioSourceMute();
    }
    // The menu button may be pressed while paused, so normal time is restored before the delayed
    // load is started.
    engine().set_time_scale(1);
    LoadingPanel->set_active(true);
    start_routine("LoadMenu", LoadSceneAfter(kLeaveDelay, kMenuScene));
    pp = 1;
}

void GameManager::NextButton() {
    if (AudioManager* manager = audio(log(), "muting before the next level")) {
        manager->loopAudioSourceMute();
        manager->SFXAudioSourceMute();
    }
    auto& store = engine::prefs(engine());
    // Moving the selection is what picks the next level: the reloaded gameplay scene reads this
    // key in SetLevelText and levelUnlocking.
    store.add_int(prefs_keys::SelectedCareerLevel, 1);
    LoadingPanel->set_active(true);
    // -1: the scene is chosen after the wait, from the level selected then.
    start_routine("LoadNext", LoadSceneAfter(kLeaveDelay, -1));
}

// A build_index of zero or more is loaded as given; a negative one is resolved only after the
// wait. Going on from index 4 selects 5 and reloads the gameplay scene, while going on from 5
// selects 6 and returns to the menu.
engine::Routine GameManager::LoadSceneAfter(double seconds, int build_index) {
    co_await engine::wait_seconds(seconds);
    if (build_index < 0)
        build_index = engine::prefs(engine()).get_int(prefs_keys::SelectedCareerLevel) >= kCareerLevels
                          ? kMenuScene
                          : kGameplayScene;
    engine().load_scene(build_index);
}

void GameManager::EngineStart() {
    engine::VehicleController* vehicle = nullptr;
    // An active harvester takes precedence over the engine's current vehicle. If it has no vehicle
    // controller, nothing else is started in its place.
    if (Harvester && Harvester->active_in_hierarchy()) {
        vehicle = Harvester->get_component<engine::VehicleController>();
        if (!vehicle) log().warning("GameManager: " + Harvester->name() + " has no vehicle controller");
    } else {
        vehicle = engine::VehicleController::current(engine());
        if (!vehicle) log().warning("GameManager: no current vehicle to start");
    }
    if (vehicle) vehicle->start_engine();
    if (auto* shake = RccCamera->get_component<engine::Animator>()) shake->set_enabled(true);
    // Starts the countdown in on_update, even when no vehicle was found above.
    IsTaskRunning = true;
    start_routine("EngineShake", EngineShake());
    RccCanvas->set_active(true);
}

engine::Routine GameManager::EngineShake() {
    co_await engine::wait_seconds(kShakeTime);
    // The animator is looked up again after the wait instead of being held across it.
    if (auto* shake = RccCamera->get_component<engine::Animator>()) shake->set_enabled(false);
}

// Pressing and releasing the wheel button share this. Torque is 300 both ways; what changes is the
// top speed, 15 while held and 50 after, and the centre of mass where the vehicle has a
// PlayerController.
void GameManager::SetWheelie(bool on) {
    engine::Object& tractor_object = *currentTractor;
    auto* vehicle = tractor_object.get_component<engine::VehicleController>();
    if (!vehicle) {
        log().warning("GameManager: " + tractor_object.name() + " has no vehicle controller");
        return;
    }
    // The harvester, driven after the harvesting cutscene, has no centre-of-mass points: the
    // wheelie still sets its torque and speed.
    if (auto* player = tractor_object.get_component<PlayerController>())
        vehicle->centre_of_mass = on ? player->Com2 : player->Com;
    else
        log().warning("GameManager: " + tractor_object.name() + " has no PlayerController; centre of mass unchanged");
    vehicle->max_engine_torque = 300;
    vehicle->max_speed = on ? 15.0f : 50.0f;
}

void GameManager::WheelButtonClicked() {
    SetWheelie(true);
    log().info("Clicked");
}

void GameManager::WheelButtonexit() {
    SetWheelie(false);
    log().info("Exit");
}

void GameManager::changeController() {
    // Alternates between 0 and 1. From the initial 0, the first press gives index 1 and applies
    // setting 1; the second returns to index 0 and applies setting 2.
    controllerindex = controllerindex + 1 >= 2 ? 0 : controllerindex + 1;
    ControlsSetting(controllerindex == 1 ? 1 : 2);
}

void GameManager::ControlsSetting(int index) { apply_controls_setting(engine(), index, "GameManager"); }

void GameManager::SkipTimeline() {
    if (TimeLinesManager* director = TimeLinesManager::instance.get())
        director->SkipTimelines();
    else
        log().warning("GameManager: no TimeLinesManager instance; nothing to skip");
}

// Without a network no advert is requested and neither callback is registered. Both callbacks are
// bound to this component.
void GameManager::skipads() {
    if (!network_reachable(engine())) return;
    if (AdsController* ads = AdsController::live_for(*this, "rewarded advert 0"))
        ads->ShowRewardedAd_Admob(0, engine::Callback::to<&GameManager::skip_win>(*this),
                                  engine::Callback::to<&GameManager::failskip>(*this));
}

// Puts an interstitial in place of the rewarded advert.
void GameManager::failskip() {
    if (AdsController* ads = AdsController::live_for(*this, "interstitial advert 0")) ads->ShowInterstitialAd_Admob(0);
}

void GameManager::skip_win() {}

void GameManager::ShowGamePlayAd() {}

void GameManager::ShowPanelsAds() {}

void GameManager::showInterstitial() {}

}  // namespace furrow
