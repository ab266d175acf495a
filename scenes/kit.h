#pragma once
// The level designer's tool kit: one call per kind of thing placed on the farm or the screen, so
// the scene files read as lists of positions and wiring.

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace furrow::scenes {

using engine::Engine;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

// Draw layers of the terminal map, bottom to top.
namespace layer {
inline constexpr int ground = 0;
inline constexpr int field = 1;
inline constexpr int marker = 2;
inline constexpr int building = 3;
inline constexpr int vehicle = 5;
inline constexpr int person = 6;
inline constexpr int beacon = 8;
}  // namespace layer

struct Look {
    std::string glyph;
    Vec2 footprint{1, 1};
    int layer = layer::building;
    std::string colour = "white";
};

// An empty object: a placement point, a group root.
Object& point(Engine& engine, std::string name, Object* parent, Vec3 at, float yaw = 0, bool active = true);
// A visible object with a renderer.
Object& prop(Engine& engine, std::string name, Object* parent, Vec3 at, const Look& look, bool active = true);
// A tagged trigger volume, drawn as its outline glyph.
Object& zone(Engine& engine, std::string name, std::string tag, Object* parent, Vec3 at, Vec3 size, const Look& look,
             bool active = true);
// A tagged area with no look of its own: a field's "Plough" or "Plough Area" volume.
Object& area(Engine& engine, std::string name, std::string tag, Object* parent, Vec3 at, Vec3 size);

// Rows of tagged markers running north from `first`: rows.count rows `rows.spacing` apart
// eastwards, each of `per_row` markers `step` apart. Names are prefix + running number. Returns the
// markers, row by row.
struct Rows {
    int count = 1;
    float spacing = 3;
};
std::vector<Object*> marker_rows(Engine& engine, Object& parent, std::string_view prefix, std::string_view tag,
                                 Vec3 first, Rows rows, int per_row, float step, const Look& look,
                                 int first_number = 0);

// A cutscene: its timeline plays from the start whenever the object is switched on.
struct Narration {
    double at;
    std::string_view text;
};
engine::TimelinePlayer& cutscene(Engine& engine, std::string name, Object* parent, Vec3 at, std::string title,
                                 double length, std::initializer_list<Narration> lines, bool with_camera);

// Screen elements, placed on a 1280 x 720 canvas from its top-left corner.
engine::Text& label(Engine& engine, std::string name, Object* parent, std::string text, Vec2 at);
engine::Button& button(Engine& engine, std::string name, Object* parent, std::string caption, char hotkey, Vec2 at,
                       bool active = true);
engine::Panel& panel(Engine& engine, std::string name, Object* parent, std::string title);

// The wiring form of a list of placed things.
template <class T>
std::vector<engine::Ref<T>> refs(const std::vector<T*>& placed) {
    return {placed.begin(), placed.end()};
}

}  // namespace furrow::scenes
