/*
 * Runs each cutscene as a start and an end step. At the first frame the active opening cutscene
 * switches the Rcc objects off, stores its step number under SkipTimeline and queues its end step
 * by name; the end step switches the cutscene off and gives control back. SkipTimelines reads the
 * same number, cancels the queued call and runs the end step at once, so the number, the handler
 * name and the switch case must agree. Steps 3, 5 and 8 have no end step here and finish the level
 * instead.
 */
#include "game/TimeLinesManager.h"

#include <string>

#include "game/AudioManager.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "game/PrefsKeys.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"

namespace furrow {

// Every name passed to invoke or cancel_invoke in this class is listed here, so renaming a handler
// means changing this table and those strings together.
FURROW_HANDLER_TABLE(TimeLinesManager, FURROW_HANDLER(Firework), FURROW_HANDLER(Skyboxchange),
                     FURROW_HANDLER(playerResting), FURROW_HANDLER(PlantSad), FURROW_HANDLER(CropReady),
                     FURROW_HANDLER(CropReadyForharvesting), FURROW_HANDLER(CollectWheat),
                     FURROW_HANDLER(SkipTimelines), FURROW_HANDLER(HarvesterTractorActivation),
                     FURROW_HANDLER(CollectingWheat))

namespace {

// An unset reference counts as not playing, so a scene can leave out cutscenes it does not use.
bool playing(const engine::Ref<engine::Object>& cutscene) { return cutscene && cutscene->active_in_hierarchy(); }

// The component, or null with an error line naming what is missing.
template <class T>
T* component_on(engine::Object& object, std::string_view what, engine::Log& log) {
    T* c = object.get_component<T>();
    if (!c) log.error("TimeLinesManager: " + object.name() + " has no " + std::string(what));
    return c;
}

}  // namespace

void TimeLinesManager::on_first_frame() {
    engine::claim_single_instance(*this, instance, engine::kClaimWhenAbsent);
    // Only stored level 1 has its sky set here; on other levels the sky stays as it is until
    // Skyboxchange runs.
    if (engine::prefs(engine()).get_int(prefs_keys::SelectedCareerLevel) == 1) SetSky(0);
    CheckingWhichTMActive();
}

// The checks are independent, so at most one opening cutscene should be active. With fireWorksTM
// and CropReadyTM both on, the stored step would end as 4, and a skip would cancel CropReady while
// Firework still ran at 36 seconds.
void TimeLinesManager::CheckingWhichTMActive() {
    auto& store = engine::prefs(engine());
    if (playing(fireWorksTM)) {
        CommonInialActivation();
        store.set_int(prefs_keys::SkipTimeline, 0);
        invoke("Firework", 36);
    }
    if (playing(PlayerRestingTM)) {
        CommonInialActivation();
        store.set_int(prefs_keys::SkipTimeline, 1);
        // The sky changes in the middle of the cutscene: 11.7 seconds in, 21 seconds before
        // playerResting ends it.
        invoke("Skyboxchange", 11.7);
        invoke("playerResting", 32.7);
    }
    if (playing(PlantsSadTM)) {
        // Must run before the skip button is hidden below, because this call switches the button
        // on.
        CommonInialActivation();
        // This cutscene cannot be skipped from the screen, though its step is recorded.
        GameManager::instance->skipButton->object().set_active(false);
        RccDashBoard->set_active(false);
        store.set_int(prefs_keys::SkipTimeline, 2);
        invoke("PlantSad", 15);
    }
    if (playing(CropReadyTM)) {
        CommonInialActivation();
        // The numbers 3 and 5 are not stored in this method: SkipTimelines uses them for
        // TubewelStartedTM and BuyHarvesterTM, which are not opening cutscenes.
        store.set_int(prefs_keys::SkipTimeline, 4);
        invoke("CropReady", 15.8);
    }
    if (playing(HarvestingTM)) {
        CommonInialActivation();
        store.set_int(prefs_keys::SkipTimeline, 6);
        invoke("CropReadyForharvesting", 8.5);
    }
    if (playing(CollectWheatTM)) {
        CommonInialActivation();
        store.set_int(prefs_keys::SkipTimeline, 7);
        invoke("CollectWheat", 7);
    }
}

// Shared start of the opening cutscenes and of CollectingWheat. CommonTimelineActivations is not
// its full reverse: it leaves the Rcc objects off, and of the end steps only
// CropReadyForharvesting switches RccCamera and RccStartButton back on.
void TimeLinesManager::CommonInialActivation() {
    RccCamera->set_active(false);
    RccStartButton->set_active(false);
    GameManager::instance->skipButton->object().set_active(true);
    RccController->set_active(false);
}

void TimeLinesManager::CommonTimelineActivations() {
    TPController->set_active(true);
    // A missing ambient sound must not leave the cutscene's end step half done.
    AudioManager* audio = AudioManager::Instance.get();
    if (engine::AudioSource* ambient = audio ? audio->gymGuysSound.get() : nullptr) {
        // The parent is switched on before play, so the sound is not started under an inactive
        // holder.
        if (engine::Object* holder = ambient->object().parent()) holder->set_active(true);
        ambient->play();
    } else {
        log().warning("TimeLinesManager: no AudioManager.gymGuysSound; the ambient sound stays off");
    }
    GameManager::instance->skipButton->object().set_active(false);
}

void TimeLinesManager::Firework() {
    fireWorksTM->set_active(false);
    TractorPickL1->set_active(true);
    CommonTimelineActivations();
}

void TimeLinesManager::Skyboxchange() { SetSky(1); }

void TimeLinesManager::playerResting() {
    PlayerRestingTM->set_active(false);
    // Comes before CharacterActivation, which searches under TPController without asking for
    // inactive objects, so TPController has to be on by then.
    CommonTimelineActivations();
    if (auto* point = PlacementAt(CharacterActivationObjects, "CharacterActivationObjects", 0))
        CharacterActivation(*point);
    // Looked up separately from the farmer's point, so a missing entry in one list does not stop
    // the other placement.
    if (auto* point = PlacementAt(TractorActivationObjects, "TractorActivationObjects", 0)) TractorActivation(*point);
}

void TimeLinesManager::PlantSad() {
    PlantsSadTM->set_active(false);
    CommonTimelineActivations();
    TubewellTrig->set_active(true);
    TubewellDirection->set_active(true);
    RccDashBoard->set_active(false);
    if (auto* point = PlacementAt(CharacterActivationObjects, "CharacterActivationObjects", 1))
        CharacterActivation(*point);
    GameManager::instance->IsTaskRunning = false;
}

void TimeLinesManager::CropReady() {
    CropReadyTM->set_active(false);
    CommonTimelineActivations();
    if (auto* point = PlacementAt(CharacterActivationObjects, "CharacterActivationObjects", 0))
        CharacterActivation(*point);
    if (auto* point = PlacementAt(TractorActivationObjects, "TractorActivationObjects", 0)) TractorActivation(*point);
}

void TimeLinesManager::CropReadyForharvesting() {
    Harvester->set_active(true);
    HarvestingTM->set_active(false);
    RccCamera->set_active(true);
    RccStartButton->set_active(true);
    GameManager& manager = *GameManager::instance;
    manager.RccCanvas->set_active(true);
    // Must come before the reassignment; the other way round, this would switch off the harvester
    // and leave the old tractor on.
    manager.currentTractor->set_active(false);
    manager.currentTractor = manager.Harvester;
    // Switches TPController on, so the line that switches it off has to follow this call.
    CommonTimelineActivations();
    // The player drives the harvester from here, not the farmer.
    TPController->set_active(false);
}

// Ends an opening cutscene. The TriggerManager handler of the same name is a different step: it
// starts the hand-over through CollectingWheat.
void TimeLinesManager::CollectWheat() {
    CollectWheatTM->set_active(false);
    Trolly->set_active(true);
    CommonTimelineActivations();
}

void TimeLinesManager::SkipTimelines() {
    switch (engine::prefs(engine()).get_int(prefs_keys::SkipTimeline)) {
        case 0:
            cancel_invoke("Firework");
            Firework();
            break;
        case 1:
            // Both steps run in order, so a skip before 11.7 seconds still ends with the new sky;
            // a later skip just assigns the same sky again.
            cancel_invoke("Skyboxchange");
            cancel_invoke("playerResting");
            Skyboxchange();
            playerResting();
            break;
        case 2:
            cancel_invoke("PlantSad");
            PlantSad();
            break;
        case 3:
            // The tubewell's own delayed completion still follows when its time is up.
            TPController->set_active(false);
            TubewelStartedTM->set_active(false);
            CompleteLevelNow();
            break;
        case 4:
            cancel_invoke("CropReady");
            CropReady();
            break;
        case 5:
            BuyHarvesterTM->set_active(false);
            CompleteLevelNow();
            break;
        case 6:
            cancel_invoke("CropReadyForharvesting");
            CropReadyForharvesting();
            break;
        case 7:
            cancel_invoke("CollectWheat");
            CollectWheat();
            break;
        case 8:
            CollectingWheatTM->set_active(false);
            CompleteLevelNow();
            break;
        default: break;
    }
}

void TimeLinesManager::CompleteLevelNow() {
    GameManager& manager = *GameManager::instance;
    // Needed after the harvester purchase, where buyharvester has switched this camera off.
    manager.RccCamera->set_active(true);
    manager.CompletedPanel->set_active(true);
    manager.UpdateCompletedStats();
    manager.OnLevelComplete();
}

void TimeLinesManager::TractorActivation(engine::Object& placement) {
    engine::Object& tractor = *GameManager::instance->currentTractor;
    auto* body = component_on<engine::Body>(tractor, "physics body", log());
    // The check comes before the move, so a tractor without a body is logged and stays where it
    // is.
    if (!body) return;
    // Stays kinematic until the next boarding frees it.
    body->kinematic = true;
    tractor.set_position_and_yaw(placement.position(), placement.yaw());
    log().info("Tractor Activation");
}

void TimeLinesManager::CharacterActivation(engine::Object& placement) {
    auto* model = TPController->get_component_in_children<engine::Animator>();
    if (!model) {
        log().error("CharacterActivation: no farmer model with an animator under " + TPController->name());
        return;
    }
    // Moves the child that carries the animator, not TPController itself.
    model->object().set_position_and_yaw(placement.position(), placement.yaw());
}

void TimeLinesManager::HarvesterTractorActivation() {
    if (auto* point = PlacementAt(TractorActivationObjects, "TractorActivationObjects", 1)) TractorActivation(*point);
}

void TimeLinesManager::CollectingWheat() {
    CollectingWheatTM->set_active(true);
    CommonInialActivation();
    // Kept for later, because the trolley's place is read from this point's first child.
    engine::Object* point = PlacementAt(TractorActivationObjects, "TractorActivationObjects", 2);
    if (point) TractorActivation(*point);
    PlayerController::instance->tractorStop();
    engine::Object& tractor = *GameManager::instance->currentTractor;
    if (auto* vehicle = component_on<engine::VehicleController>(tractor, "vehicle controller", log()))
        vehicle->kill_engine();

    engine::Object& trolley = *Trolly;
    auto* trolley_body = component_on<engine::Body>(trolley, "physics body", log());
    if (!trolley_body) return;
    // Set before the point is checked, so the trolley is held still even when there is nowhere to
    // place it.
    trolley_body->kinematic = true;
    // PlacementAt has already logged the missing entry.
    if (!point) return;
    engine::Object* hitch = point->child(0);
    if (!hitch) {
        log().error("TimeLinesManager: TractorActivationObjects[2] has no child [0] to place the trolley at");
        return;
    }
    trolley.set_position_and_yaw(hitch->position(), hitch->yaw());
}

// A bad index keeps the current sky: with one entry in skyboxes, SetSky(1) logs an error and
// returns.
void TimeLinesManager::SetSky(std::size_t index) {
    if (index >= skyboxes.size()) {
        log().error("TimeLinesManager: skyboxes[" + std::to_string(index) + "] is outside the list of " +
                    std::to_string(skyboxes.size()));
        return;
    }
    auto* settings = engine().find_system<engine::RenderSettings>();
    if (!settings) {
        log().error("TimeLinesManager: no render settings to set the sky on");
        return;
    }
    settings->skybox = skyboxes[index];
}

engine::Object* TimeLinesManager::PlacementAt(const std::vector<engine::Ref<engine::Object>>& list,
                                              std::string_view list_name, std::size_t index) {
    // Also covers an empty list, where index 0 already fails, so callers only need to test for
    // null.
    if (index >= list.size()) {
        log().error("TimeLinesManager: " + std::string(list_name) + "[" + std::to_string(index) +
                    "] is outside the list of " + std::to_string(list.size()) + ", placement skipped");
        return nullptr;
    }
    // An entry inside the list must be a set reference, since it is dereferenced here.
    return &*list[index];
}

}  // namespace furrow
