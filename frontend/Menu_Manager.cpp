/*
 * Draws the menu from the saved store and writes the player's choices back to it. The first frame
 * hides the locks of open levels, works out the scroll target and preselects a level; after that
 * the button handlers take over. The store links them: SelectMode saves the mode that
 * ModeNextButton reads, and the level handlers save the index they then compare with the unlocked
 * one. ModeNextButton also sets the flag that lets UpdateLevelScroll move the list on each update
 * until the target is reached.
 */
#include "frontend/Menu_Manager.h"

#include <algorithm>
#include <string>

#include "ads/AdsController.h"
#include "ads/network_reachable.h"
#include "frontend/external_pages.h"
#include "frontend/scene_chain.h"
#include "game/GameManager.h"
#include "game/PrefsKeys.h"
#include "game/controls_setting.h"
#include "game/stored_index.h"
#include "platform/device/device.h"
#include "platform/engine/single_instance.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/shine_effect.h"

namespace furrow {

FURROW_HANDLER_TABLE(Menu_Manager, FURROW_HANDLER(SelectMode), FURROW_HANDLER(ModeNextButton),
                     FURROW_HANDLER(CareerLevelSelection), FURROW_HANDLER(CargoLevelSelection),
                     FURROW_HANDLER(LevelNextToGamePlay), FURROW_HANDLER(ControlsSetting),
                     FURROW_HANDLER(PrivacyPolicy), FURROW_HANDLER(MoreGames), FURROW_HANDLER(RateUs),
                     FURROW_HANDLER(exit))

namespace {

constexpr float kScrollPerLevel = 0.1635f;
constexpr double kLoadingDelay = 5.0;

using ObjectList = std::vector<engine::Ref<engine::Object>>;

void set_shine(engine::Object* button, bool on) {
    // A lock image without a parent yields no button, and a button may lack the effect; both are
    // passed over.
    if (!button) return;
    if (auto* shine = button->get_component<engine::ShineEffect>()) shine->set_enabled(on);
}

// A level button: the parent of its lock image.
engine::Object* level_button(const ObjectList& locks, std::size_t index) { return locks[index]->parent(); }

// An unlocked index as the menu uses it: below 0 (an edited file) the first level is still open.
int unlocked(engine::PrefsStore& store, std::string_view key) { return std::max(0, store.get_int(key)); }

}  // namespace

float Menu_Manager::ScrollTarget(int unlocked_level) {
    // Level 5 gives 4 x 0.1635 = 0.654. Levels 0 and 1 give -0.1635 and 0, which the sweep has
    // reached after its first step.
    return (static_cast<float>(unlocked_level) - 1.0f) * kScrollPerLevel;
}

void Menu_Manager::on_first_frame() {
    if (GameManager::pp == 1) {
        MenuPanel->set_active(true);
        Privaypanel->set_active(false);
    }
    // The scroll adds up scaled frame time, so a scale of 0 left by an earlier scene would hold it
    // still.
    engine().set_time_scale(1);
    engine::claim_single_instance(*this, instance, engine::kClaimWhenAbsent);
    CoinTxt->text = std::to_string(engine::prefs(engine()).get_int(prefs_keys::CoinStatus));
    Levelunlocking();
    levelScrollToCurrent();
    SetSelectorToCurrentUnlockedLevel();
    if (network_reachable(engine()))
        if (AdsController* ads = AdsController::live_for(*this, "the menu's banners")) {
            ads->ShowBannerAd_Admob(0);
            ads->ShowBannerAd_Admob(1);
        }
}

void Menu_Manager::Levelunlocking() {
    auto& store = engine::prefs(engine());
    const auto open_up_to = [](const ObjectList& locks, int last) {
        // The unlocked index counts too, so 2 opens locks 0, 1 and 2, and a value past the end
        // opens them all. The floor of 0 in unlocked matters here: -3 cast to an unsigned size
        // would become a huge count and open every level.
        const auto count = std::min(locks.size(), static_cast<std::size_t>(last) + 1);
        for (std::size_t i = 0; i < count; ++i)
            locks[i]->set_active(false);
    };
    open_up_to(CareerLevelLocks, unlocked(store, prefs_keys::UnlockedCareerLevel));
    open_up_to(CargoLevelLocks, unlocked(store, prefs_keys::UnlockedCargoLevel));
}

void Menu_Manager::levelScrollToCurrent() {
    levelScrollValue = ScrollTarget(unlocked(engine::prefs(engine()), prefs_keys::UnlockedCareerLevel));
}

void Menu_Manager::SetSelectorToCurrentUnlockedLevel() {
    if (CareerLevelLocks.empty()) {
        log().error("Menu_Manager: CareerLevelLocks is empty; no level selected");
        return;
    }
    auto& store = engine::prefs(engine());
    const int u = unlocked(store, prefs_keys::UnlockedCareerLevel);
    // Past the last level every level is open: the last one is preselected, the progress kept.
    const std::size_t index = nearest_index(u, CareerLevelLocks.size());
    if (engine::Object* button = level_button(CareerLevelLocks, index))
        if (engine::Object* marker = button->child(0)) marker->set_active(true);
    // Saved at start-up so that a level is selected even if the player picks none; it replaces the
    // selection of an earlier visit.
    store.set_int(prefs_keys::SelectedCareerLevel, static_cast<int>(index));
}

void Menu_Manager::UpdateLevelScroll() {
    if (!IsCareerLevelClicked) return;
    // The position moves by 1 per second, so a target of 0.654 takes about 0.65 s. It is set
    // before the test, so the last step can pass the target by up to one frame's time.
    currentLevelValue += static_cast<float>(engine().delta_time());
    levelScroller->set_horizontal_normalized_position(currentLevelValue);
    if (currentLevelValue >= levelScrollValue) IsCareerLevelClicked = false;
}

void Menu_Manager::SelectMode(int mode) {
    // Refused before anything is stored, so a bad mode leaves both the saved mode and the shines
    // as they were.
    if (!in_list(mode, ModeShines.size())) {
        log().warning("Menu_Manager: no mode " + std::to_string(mode) + "; " + std::to_string(ModeShines.size()) +
                      " modes");
        return;
    }
    engine::prefs(engine()).set_int(prefs_keys::ModeSelected, mode);
    for (const auto& button : ModeShines)
        set_shine(button.get(), false);
    set_shine(ModeShines[static_cast<std::size_t>(mode)].get(), true);
}

void Menu_Manager::ModeNextButton() {
    if (Modes.empty()) {
        log().error("Menu_Manager: Modes is empty; no level list to open");
        return;
    }
    const int mode = engine::prefs(engine()).get_int(prefs_keys::ModeSelected);
    const std::size_t index = nearest_index(mode, Modes.size());
    if (static_cast<long long>(index) != mode)
        log().warning("Menu_Manager: \"ModeSelected\" holds " + std::to_string(mode) +
                      ", outside Modes; opening Modes" + std::to_string(index));
    Modes[index]->set_active(true);
    IsCareerLevelClicked = true;
}

namespace {

// Stores the selected level and moves the shine to its button; false when the index names no
// button of the track, which then changes nothing.
bool select_level(Menu_Manager& menu, const ObjectList& locks, std::string_view key, int level) {
    if (!in_list(level, locks.size())) {
        menu.log().warning("Menu_Manager: no level button " + std::to_string(level) + " for \"" + std::string(key) +
                           "\"; " + std::to_string(locks.size()) + " buttons");
        return false;
    }
    // A locked level is stored as well; the callers keep it from being played by hiding the Next
    // button.
    engine::prefs(menu.engine()).set_int(key, level);
    for (std::size_t i = 0; i < locks.size(); ++i)
        set_shine(level_button(locks, i), false);
    set_shine(level_button(locks, static_cast<std::size_t>(level)), true);
    return true;
}

}  // namespace

void Menu_Manager::CareerLevelSelection(int level) {
    if (!select_level(*this, CareerLevelLocks, prefs_keys::SelectedCareerLevel, level)) return;
    auto& store = engine::prefs(engine());
    // The unlocked index itself is open: with 2 unlocked, level 2 shows Next and level 3 hides it.
    const bool open =
        store.get_int(prefs_keys::SelectedCareerLevel) <= unlocked(store, prefs_keys::UnlockedCareerLevel);
    CareerNextButton->object().set_active(open);
}

void Menu_Manager::CargoLevelSelection(int level) {
    if (!select_level(*this, CargoLevelLocks, prefs_keys::SelectedCargoLevel, level)) return;
    auto& store = engine::prefs(engine());
    const bool open = store.get_int(prefs_keys::SelectedCargoLevel) <= unlocked(store, prefs_keys::UnlockedCargoLevel);
    // Exactly one of the two buttons is made active, as both follow the same test.
    CargoLevelAdNext->object().set_active(!open);
    CargoNextButton->object().set_active(open);
}

void Menu_Manager::LevelNextToGamePlay() {
    menuaudio->set_enabled(false);
    // The panel goes up before the routine starts, so it covers the whole wait ahead of the scene
    // load.
    LoadingPanel->set_active(true);
    start_routine("LoadingDelay", LoadingDelay());
}

engine::Routine Menu_Manager::LoadingDelay() {
    co_await engine::wait_seconds(kLoadingDelay);
    engine().load_scene(scene_chain::kGameplay);
}

void Menu_Manager::ControlsSetting(int choice) { apply_controls_setting(engine(), choice, "Menu_Manager"); }

void Menu_Manager::OpenPage(std::string_view address) {
    // The device system is optional: without one the address goes to the log and nothing opens.
    if (auto* device = engine().find_system<engine::Device>())
        device->open_url(address, log());
    else
        log().warning("Menu_Manager: no device to open " + std::string(address));
}

void Menu_Manager::PrivacyPolicy() { OpenPage(external_pages::kPrivacyPolicy); }

void Menu_Manager::MoreGames() { OpenPage(external_pages::kDeveloperApps); }

void Menu_Manager::RateUs() { OpenPage(external_pages::kStorePage); }

void Menu_Manager::exit() { engine().quit(); }

}  // namespace furrow
