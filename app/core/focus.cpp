/*
 * Picks the point a map centres on by trying the player's body, then the current camera, then the
 * current cutscene; with none of them the position stays at its default and the source reads
 * "origin". The camera's zoom is read apart from that choice, so it still sets the scale when the
 * body gives the position.
 */
#include "app/core/focus.h"

#include "platform/animation/animation.h"
#include "platform/render/render.h"
#include "platform/vehicle/vehicle.h"

namespace furrow::app::core {

MapFocus find_focus(engine::Engine& engine) {
    MapFocus focus;
    engine::Camera* camera = engine::Camera::current(engine);
    // A zoom of zero or less leaves the default of 1 unit per row.
    if (camera && camera->zoom > 0) focus.units_per_row = camera->zoom;
    if (engine::Object* body = engine::player_body(engine)) {
        focus.body = body;
        focus.position = body->position();
        focus.source = "player";
    } else if (camera) {
        focus.position = camera->focus();
        focus.source = "camera";
    } else if (engine::TimelinePlayer* cut = engine::TimelinePlayer::current(engine)) {
        engine::Object* target = cut->focus.get();
        focus.position = (target ? *target : cut->object()).position();
        focus.source = "cutscene";
    } else {
        focus.source = "origin";
    }
    return focus;
}

}  // namespace furrow::app::core
