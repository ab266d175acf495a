/*
 * Turns the farmer's contact with a tagged zone into a boarding sequence in two steps. The contact
 * step switches the zone off, hides the walking farmer and schedules a delayed handler chosen by
 * tag. That handler calls delayCommonCalling to hand control to the tractor, then turns on the
 * objects of its own level; the tube well's handler completes the level instead. AccessingObjects
 * must have run before a contact, because it fetches the vehicle and the seated objects that both
 * steps use.
 */
#include "game/CharacterPlayer.h"

#include <string>

#include "game/AudioManager.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "game/PrefsKeys.h"
#include "game/TriggerManager.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"

namespace furrow {

// The delayed steps are started by name through invoke, so renaming one means changing this table
// and the string at its call together.
FURROW_HANDLER_TABLE(CharacterPlayer, FURROW_HANDLER(PloughPickerDelay), FURROW_HANDLER(TractorPickDelay),
                     FURROW_HANDLER(PickTractor), FURROW_HANDLER(PickTractorL6), FURROW_HANDLER(TubeWelldelay),
                     FURROW_HANDLER(AccessingObjects), FURROW_HANDLER(CommonTriggerActivations),
                     FURROW_HANDLER(delayCommonCalling))

namespace {

// The level manager every boarding step works through, or null with an error naming the step.
GameManager* Manager(engine::Log& log, std::string_view step) {
    GameManager* manager = GameManager::instance.get();
    if (!manager) log.error("CharacterPlayer: no GameManager for " + std::string(step));
    return manager;
}

// The ambient source boarding pauses; its absence only costs the sound.
engine::AudioSource* GymGuysSound(engine::Log& log) {
    if (!AudioManager::Instance) {
        log.warning("CharacterPlayer: no AudioManager for gymGuysSound");
        return nullptr;
    }
    engine::AudioSource* source = AudioManager::Instance->gymGuysSound.get();
    if (!source) log.warning("CharacterPlayer: AudioManager.gymGuysSound is not set");
    return source;
}

// Keep this list in step with the branches of on_contact_enter. A tag added only here would switch
// the zone off and hide the farmer, yet schedule no step to hand over control.
bool IsBoardingTag(const engine::Object& zone) {
    return zone.compare_tag("PickTractor") || zone.compare_tag("TractorPickTrig") || zone.compare_tag("Tubewell") ||
           zone.compare_tag("PicktractorL4") || zone.compare_tag("PicktractorL6");
}

}  // namespace

// `field` is used only to name the missing reference in the log; the caller carries on with its
// next step either way.
void CharacterPlayer::SetActive(const engine::Ref<engine::Object>& object, bool active, std::string_view field) {
    if (engine::Object* o = object.get()) {
        o->set_active(active);
        return;
    }
    // One missing scene object must not leave the player stuck half-way through a boarding.
    log().error("CharacterPlayer: " + std::string(field) + " is not set");
}

void CharacterPlayer::on_first_frame() {
    engine::claim_single_instance(*this, instance, engine::kClaimWhenAbsent);
    AccessingObjects();
}

// Copies references from the level manager's current tractor. They are not refreshed when that
// tractor changes, so this has to run again after a swap. Without a PlayerController the vehicle
// is still set, but the two seated objects keep their earlier values.
void CharacterPlayer::AccessingObjects() {
    GameManager* manager = Manager(log(), "AccessingObjects");
    if (!manager) return;
    engine::Object* tractor = manager->currentTractor.get();
    if (!tractor) {
        log().error("CharacterPlayer: GameManager.currentTractor is not set");
        return;
    }
    CurrentTractor = tractor->get_component<engine::VehicleController>();
    if (!CurrentTractor) log().error("CharacterPlayer: " + tractor->name() + " has no vehicle controller");
    auto* poses = tractor->get_component<PlayerController>();
    if (!poses) {
        log().error("CharacterPlayer: " + tractor->name() + " has no PlayerController");
        return;
    }
    characterSitTM = poses->characterSitTm;
    characterCamSitTM = poses->characterCamSitTm;
}

void CharacterPlayer::on_contact_enter(engine::Object& other) {
    if (!IsBoardingTag(other)) return;
    // A farmer with several volumes meets the zone more than once in one physics step; the zone
    // switched off (or doomed) by the first meeting must not board a second time.
    if (!other.active_in_hierarchy() || other.destroy_pending()) return;
    // Looked up before the zone is touched, so without a manager the zone stays active and can be
    // entered again later.
    GameManager* manager = Manager(log(), other.tag());
    if (!manager) return;

    if (other.compare_tag("Tubewell"))
        engine().destroy(other);
    else
        other.set_active(false);
    // Comes after the checks and before the branches: it switches the walking objects and cameras
    // off, and the matching branch then switches on its own object for the wait.
    CommonTriggerActivations();

    if (other.compare_tag("PickTractor")) {
        SetActive(PickTractoranim, true, "PickTractoranim");
        // Stopped for the wait only; PloughPickerDelay plays it again.
        if (engine::AudioSource* sound = GymGuysSound(log())) sound->stop();
        invoke("PloughPickerDelay", kPloughPickerDelay);
    } else if (other.compare_tag("TractorPickTrig")) {
        SetActive(characterCamSitTM, true, "characterCamSitTM");
        // The three tractor pick-ups that show characterCamSitTM share this delay and differ only
        // in the handler they schedule.
        invoke("TractorPickDelay", kTractorPickDelay);
    } else if (other.compare_tag("Tubewell")) {
        SetActive(TubewelStartedTM, true, "TubewelStartedTM");
        // Cleared at contact and not set again on this path, since TubeWelldelay does not go
        // through delayCommonCalling.
        manager->IsTaskRunning = false;
        SetActive(L3Direction, false, "L3Direction");
        // Stored at contact rather than after the delay, so it holds even if the delayed step
        // never runs.
        engine::prefs(engine()).set_int(prefs_keys::SkipTimeline, 3);
        invoke("TubeWelldelay", kTubeWellDelay);
    } else if (other.compare_tag("PicktractorL4")) {
        SetActive(characterCamSitTM, true, "characterCamSitTM");
        invoke("PickTractor", kTractorPickDelay);
    } else if (other.compare_tag("PicktractorL6")) {
        SetActive(characterCamSitTM, true, "characterCamSitTM");
        invoke("PickTractorL6", kTractorPickDelay);
    }
}

// Swaps the walking farmer for the seated one and turns both cameras off. A missing manager skips
// only RccCamera; the other objects are still switched.
void CharacterPlayer::CommonTriggerActivations() {
    SetActive(CharacterBody, false, "CharacterBody");
    SetActive(characterSitTM, true, "characterSitTM");
    if (GameManager* manager = Manager(log(), "CommonTriggerActivations"))
        SetActive(manager->RccCamera, false, "GameManager.RccCamera");
    SetActive(playerRig, false, "playerRig");
    SetActive(TPCCamera, false, "TPCCamera");
}

// Hands control to the tractor, the shared part of the four pick-up steps. Without a manager
// nothing here happens, though the calling step still goes on to its own objects. A missing
// tractor, body or vehicle is logged and the remaining switches are still made.
void CharacterPlayer::delayCommonCalling() {
    GameManager* manager = Manager(log(), "delayCommonCalling");
    if (!manager) return;
    if (engine::Object* tractor = manager->currentTractor.get()) {
        // Forces do not move a kinematic body, so this is cleared before the vehicle controller is
        // enabled.
        if (auto* body = tractor->get_component<engine::Body>())
            body->kinematic = false;
        else
            log().error("CharacterPlayer: " + tractor->name() + " has no body");
    } else {
        log().error("CharacterPlayer: GameManager.currentTractor is not set");
    }
    SetActive(RCStartButton, true, "RCStartButton");
    manager->IsTaskRunning = true;
    // This is the vehicle fetched by AccessingObjects, while the body above comes from the
    // manager's tractor at this moment; the two agree only if AccessingObjects ran after the last
    // change of tractor.
    if (engine::VehicleController* vehicle = CurrentTractor.get())
        vehicle->set_enabled(true);
    else
        log().error("CharacterPlayer: CurrentTractor is not set");
    SetActive(thirdPersonController, false, "thirdPersonController");
    SetActive(manager->RccCamera, true, "GameManager.RccCamera");
}

// Second step for the "PickTractor" tag. The plough is switched on before the handover, so it is
// already there when the vehicle is enabled.
void CharacterPlayer::PloughPickerDelay() {
    if (PlayerController* tractor = PlayerController::instance.get())
        SetActive(tractor->Plougher, true, "PlayerController.Plougher");
    else
        log().error("CharacterPlayer: no PlayerController for the plough");
    delayCommonCalling();
    SetActive(L1Directon, true, "L1Directon");
    if (engine::AudioSource* sound = GymGuysSound(log())) sound->play();
    SetActive(PickTractoranim, false, "PickTractoranim");
    engine::VehicleController* vehicle = CurrentTractor.get();
    if (!vehicle) return;  // delayCommonCalling has said so
    // Of the pick-up steps only this one enables the tractor's TriggerManager.
    if (auto* zones = vehicle->object().get_component<TriggerManager>())
        zones->set_enabled(true);
    else
        log().error("CharacterPlayer: " + vehicle->object().name() + " has no TriggerManager");
}

// Second step for "TractorPickTrig": the handover, then the seeder and the level's direction
// object.
void CharacterPlayer::TractorPickDelay() {
    delayCommonCalling();
    if (PlayerController* tractor = PlayerController::instance.get())
        SetActive(tractor->Seeder, true, "PlayerController.Seeder");
    else
        log().error("CharacterPlayer: no PlayerController for the seeder");
    SetActive(L2Directon, true, "L2Directon");
    // Switched off last, when delayCommonCalling has already turned RccCamera on.
    SetActive(characterCamSitTM, false, "characterCamSitTM");
}

// Second step for "PicktractorL4". It fits no implement, so it needs no PlayerController, unlike
// the plough and seeder steps.
void CharacterPlayer::PickTractor() {
    delayCommonCalling();
    SetActive(L4Directon, true, "L4Directon");
    SetActive(characterCamSitTM, false, "characterCamSitTM");
}

// Same sequence as PickTractor, with the direction object of "PicktractorL6".
void CharacterPlayer::PickTractorL6() {
    delayCommonCalling();
    SetActive(L6Directon, true, "L6Directon");
    SetActive(characterCamSitTM, false, "characterCamSitTM");
}

// Second step for "Tubewell": it ends the level instead of starting a drive, so the tractor's body
// and vehicle controller are left alone. The panel is made active before its stats are updated.
// Without a manager it returns at once, and the third-person controller stays on as well.
void CharacterPlayer::TubeWelldelay() {
    GameManager* manager = Manager(log(), "TubeWelldelay");
    if (!manager) return;
    SetActive(manager->CompletedPanel, true, "GameManager.CompletedPanel");
    manager->UpdateCompletedStats();
    manager->OnLevelComplete();
    SetActive(manager->RccCamera, true, "GameManager.RccCamera");
    SetActive(thirdPersonController, false, "thirdPersonController");
}

}  // namespace furrow
