/*
 * Switches the cutting parts by contact with objects tagged "Plough Area", on at entry and off at
 * exit, both through SetCutting. HarvesterStop is separate: ProgressImage calls it through
 * `instance` when the last plant is counted.
 */
#include "game/Harvester.h"

#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace furrow {

FURROW_HANDLER_TABLE(Harvester, FURROW_HANDLER(HarvesterStop))

void Harvester::on_first_frame() {
    engine::claim_single_instance(*this, instance, engine::kClaimWhenAbsent);
    JuiceShop->set_active(false);
    Wheeling->set_active(false);
}

void Harvester::on_contact_enter(engine::Object& other) {
    if (other.compare_tag("Plough Area")) SetCutting(true);
}

void Harvester::on_contact_leave(engine::Object& other) {
    if (other.compare_tag("Plough Area")) SetCutting(false);
}

// Keeps the particles and the three animators in step, so they run or rest together.
void Harvester::SetCutting(bool on) {
    particleAffect->set_active(on);
    InnerCutter->set_enabled(on);
    outerCutter->set_enabled(on);
    Wheat->set_enabled(on);
}

void Harvester::HarvesterStop() {
    auto* body = get_component<engine::Body>();
    auto* vehicle = get_component<engine::VehicleController>();
    // Both components are checked before either is changed, so the machine is never left half
    // stopped.
    if (!body || !vehicle) {
        log().error("Harvester: " + object().name() + " has no physics body or vehicle controller");
        return;
    }
    body->kinematic = true;
    vehicle->kill_engine();
}

}  // namespace furrow
