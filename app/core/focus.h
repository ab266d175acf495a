#pragma once
// What a view of the farm centres on, the same for every front end: the player's body, else the
// current camera's focus, else the current cutscene's.

#include <string>

#include "platform/engine/engine.h"

namespace furrow::app::core {

struct MapFocus {
    engine::Vec3 position;
    // Null when the view does not follow the player's body (the map then shows the origin when
    // nothing else is there either).
    engine::Object* body = nullptr;  // set only for the player's body
    float units_per_row = 1.0f;      // from the current camera's zoom
    std::string source;              // "player", "camera", "cutscene" or "origin"
};

MapFocus find_focus(engine::Engine& engine);

}  // namespace furrow::app::core
