/*
 * Keeps the plough's animation, model and trails in step with the field. Contacts tagged Plough
 * set or clear InPloghArea and fire the rig's trigger, and each physics step copies the flag to
 * the trails.
 */
#include "game/plough.h"

#include "game/PlayerController.h"
#include "platform/animation/animation.h"

namespace furrow {

FURROW_HANDLER_TABLE(plough, FURROW_HANDLER(Ploughing), FURROW_HANDLER(StopPloughing))

namespace {

// The implement's rig sits two levels up; its animator lowers and raises the plough.
engine::Animator* rig_animator(const engine::Object& self, engine::Log& log) {
    // A missing parent, grandparent or animator all end in the same null and error line.
    const engine::Object* parent = self.parent();
    const engine::Object* grandparent = parent ? parent->parent() : nullptr;
    engine::Animator* animator = grandparent ? grandparent->get_component<engine::Animator>() : nullptr;
    if (!animator) log.error("plough: no animator two levels above " + self.name());
    return animator;
}

}  // namespace

void plough::on_physics_step() {
    if (InPloghArea)
        Ploughing();
    else
        StopPloughing();
}

void plough::on_contact_enter(engine::Object& other) {
    if (!other.compare_tag("Plough")) return;
    // Set before the animator lookup, so the trails still draw when the rig is missing.
    InPloghArea = true;
    if (auto* animator = rig_animator(object(), log())) animator->set_trigger("PlougherDown");
    engine::Object& implement = *PlayerController::instance->Plougher;
    // Inactive ones count: the point is to switch the plough model on.
    if (auto* model = implement.get_component_in_children<engine::Animator>(true))
        model->object().set_active(true);
    else
        log().error("plough: no animator under " + implement.name());
}

// Raises the plough and stops the trails, but leaves the model that on_contact_enter switched on
// visible.
void plough::on_contact_leave(engine::Object& other) {
    if (!other.compare_tag("Plough")) return;
    InPloghArea = false;
    if (auto* animator = rig_animator(object(), log())) animator->set_trigger("PlougherUp");
}

void plough::Ploughing() {
    for (auto& trail : PloghRenderer)
        if (trail) trail->emitting = true;
}

void plough::StopPloughing() {
    for (auto& trail : PloghRenderer)
        if (trail) trail->emitting = false;
}

}  // namespace furrow
