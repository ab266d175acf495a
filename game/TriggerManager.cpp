/*
 * Turns contacts with tagged zones into effects, cutscenes and the end of the level. The roadside
 * zones switch a cutscene on and start a routine that switches it off later. The purchase and
 * wheat zones store a skip step, switch themselves off and queue a handler 0.1 seconds ahead; that
 * handler starts the cutscene through TimeLinesManager and queues harvesterDelay. The level thus
 * ends about 25.1 seconds after the purchase contact and 10.1 after the wheat contact.
 */
#include "game/TriggerManager.h"

#include "game/AudioManager.h"
#include "game/CharacterPlayer.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "game/PrefsKeys.h"
#include "game/TimeLinesManager.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"
#include "platform/vehicle/vehicle.h"

namespace furrow {

FURROW_HANDLER_TABLE(TriggerManager, FURROW_HANDLER(buyharvester), FURROW_HANDLER(harvesterDelay),
                     FURROW_HANDLER(CollectWheat))

namespace {

// A tractor with several volumes meets a zone once per volume in the same physics step; a zone
// that switched itself off at the first meeting must not start its chain twice.
bool live(const engine::Object& zone) { return zone.active_in_hierarchy(); }

}  // namespace

void TriggerManager::on_first_frame() { engine::claim_single_instance(*this, instance, engine::kClaimWhenAbsent); }

void TriggerManager::on_contact_enter(engine::Object& other) {
    if (other.compare_tag("SabziWala")) {
        engine::Ref<engine::Object> cutscene = TimeLinesManager::instance->SabziRehriTM;
        cutscene->set_active(true);
        start_routine("DisableDelay", DisableDelay(40, cutscene));
    }
    if (other.compare_tag("Juice Point")) {
        engine::Ref<engine::Object> cutscene = TimeLinesManager::instance->JuicePointTM;
        cutscene->set_active(true);
        start_routine("DisableDelay", DisableDelay(43, cutscene));
    }
    if (other.compare_tag("Plough Area")) {
        DustParticles->play();
        SeedParticles->set_active(true);
    }
    if (other.compare_tag("BuyHarvester") && live(other)) {
        log().info("Harvest Buy");
        // Selects the BuyHarvesterTM case in SkipTimelines, as 8 below selects CollectingWheatTM.
        // It is stored here because TimeLinesManager stores steps only for its opening cutscenes.
        engine::prefs(engine()).set_int(prefs_keys::SkipTimeline, 5);
        CharacterPlayer::instance->L4Directon->set_active(false);
        other.set_active(false);
        invoke("buyharvester", 0.1);
    }
    if (other.compare_tag("Wheatcollection") && live(other)) {
        log().info("Wheat Collection");
        engine::prefs(engine()).set_int(prefs_keys::SkipTimeline, 8);
        CharacterPlayer::instance->L6Directon->set_active(false);
        other.set_active(false);
        invoke("CollectWheat", 0.1);
    }
}

void TriggerManager::on_contact_leave(engine::Object& other) {
    if (other.compare_tag("Plough Area")) {
        DustParticles->stop();
        SeedParticles->set_active(false);
    }
}

void TriggerManager::buyharvester() {
    // The music only costs a sound; it must not stop the purchase from ending the level.
    if (AudioManager* audio = AudioManager::Instance.get())
        audio->LoopAudioSource->pause();
    else
        log().warning("TriggerManager: no AudioManager; the looping source keeps playing");
    TimeLinesManager& director = *TimeLinesManager::instance;
    director.BuyHarvesterTM->set_active(true);
    // Has to run before the body is changed below: it moves the tractor and sets it kinematic,
    // which would undo the release if it came later.
    director.HarvesterTractorActivation();

    GameManager& manager = *GameManager::instance;
    engine::Object& tractor = *manager.currentTractor;
    // A missing body or vehicle controller costs only its own step; the rest still runs and the
    // level end is still queued.
    if (auto* body = tractor.get_component<engine::Body>()) {
        // Toggling the flag drops the placement's kinematic hold; the damping keeps the tractor
        // parked.
        body->kinematic = true;
        body->kinematic = false;
        body->linear_damping = 200;
    } else {
        log().error("TriggerManager: " + tractor.name() + " has no physics body to park");
    }
    PlayerController::instance->characterSitTm->set_active(false);
    if (auto* vehicle = tractor.get_component<engine::VehicleController>())
        vehicle->kill_engine();
    else
        log().error("TriggerManager: " + tractor.name() + " has no vehicle controller to stop");
    manager.RccCamera->set_active(false);
    manager.RccCanvas->set_active(false);
    invoke("harvesterDelay", 25);
}

void TriggerManager::harvesterDelay() { GameManager::instance->OnLevelComplete(); }

void TriggerManager::CollectWheat() {
    TimeLinesManager::instance->CollectingWheat();
    invoke("harvesterDelay", 10);
}

// Both parameters are taken by value so that they live in the coroutine across the wait; a
// reference to the caller's local would dangle by then. The object may be gone after the wait, so
// it is tested before use.
engine::Routine TriggerManager::DisableDelay(double seconds, engine::Ref<engine::Object> obj) {
    co_await engine::wait_seconds(seconds);
    if (obj) obj->set_active(false);
}

}  // namespace furrow
