#pragma once
// The top-down map: the active scene's renderers, trails and world-space labels drawn around a
// focus point, north up. A terminal cell is about twice as tall as wide, so a column covers half
// the ground a row does and a square field looks square.
//
// Renderers and trails draw by layer (a trail over the ground it was made in, under what stands
// on it); a renderer whose animator plays draws its playing glyph. The marks the front end adds
// (the objective, the way home, the look cursor) go on top; a mark whose place is off the map
// sits on the map's edge the way it lies.

#include <optional>
#include <string>
#include <vector>

#include "app/core/focus.h"
#include "app/play/canvas.h"
#include "platform/engine/engine.h"

namespace furrow::app::play {

using core::find_focus;
using core::MapFocus;

struct MapMark {
    engine::Vec3 at;
    char32_t glyph;
    Style style;
};

struct MapMarks {
    std::vector<MapMark> marks;
    // The look cursor, in cells from the map's centre.
    std::optional<std::pair<int, int>> cursor;
};

// Draws into `area` of the canvas; `zoom` multiplies the camera's world units per row.
void draw_map(engine::Engine& engine, const MapFocus& focus, float zoom, Canvas& canvas, Rect area,
              const MapMarks& marks = {});

// The glyphs of what lies at a cell, `dx` columns and `dy` rows from the map's centre, topmost
// first and each once: what the look key names.
std::vector<std::string> glyphs_at(engine::Engine& engine, const MapFocus& focus, float zoom, Rect area, int dx,
                                   int dy);

}  // namespace furrow::app::play
