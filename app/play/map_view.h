#pragma once
// The top-down map: the active scene's renderers, plough trails and world-space labels drawn around
// a focus point, north up. A terminal cell is about twice as tall as wide, so a column covers half
// the ground a row does and a square field looks square.

#include <string>

#include "app/play/canvas.h"
#include "platform/engine/engine.h"

namespace furrow::app::play {

struct MapFocus {
    engine::Vec3 position;
    // What the view follows: the player's body, else the current camera's focus, else the
    // current cutscene's; null when none of them is there (the map then shows the origin).
    engine::Object* body = nullptr;  // set only for the player's body
    float units_per_row = 1.0f;      // from the current camera's zoom
    std::string source;              // "player", "camera", "cutscene" or "origin"
};

MapFocus find_focus(engine::Engine& engine);

// Draws into `area` of the canvas; `zoom` multiplies the camera's world units per row.
void draw_map(engine::Engine& engine, const MapFocus& focus, float zoom, Canvas& canvas, Rect area);

}  // namespace furrow::app::play
