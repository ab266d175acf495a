#pragma once
// What the level wants now and which way it lies: the first objective the scene publishes whose
// object is up, with the heading and ground distance from the player to its target (for field
// work, from the implement that counts to the nearest marker still standing); and, once the player is past the farm's
// edge, the way home. The front end only draws this; the words are the scene's.

#include <optional>
#include <string>

#include "platform/engine/engine.h"

namespace furrow::scenes {
class SceneDescription;
}

namespace furrow::app::core {

struct Way {
    engine::Vec3 to;
    float metres = 0;
    int heading = 0;  // 0..7, north first (glyphs.h)
    friend bool operator==(const Way&, const Way&) = default;
};

struct ObjectiveView {
    std::string text;
    std::string progress;    // the work's word for the progress bar ("Ploughed"), may be empty
    std::optional<Way> way;  // none without a player or a target
    // Set while the player is outside the farm's edge: where home is.
    std::optional<Way> home;
    std::string home_name;
    friend bool operator==(const ObjectiveView&, const ObjectiveView&) = default;
};

// The current objective; nullopt when the scene publishes none that is up and the player is home.
std::optional<ObjectiveView> read_objective(const scenes::SceneDescription* scene, const engine::Object* body);

// "↑ N 12 m".
std::string way_text(const Way& way);

}  // namespace furrow::app::core
