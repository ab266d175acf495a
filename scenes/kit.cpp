/*
 * Builds the scene's objects in layers, each helper adding to a simpler one. An object is created
 * and placed first, then given a renderer, then a tag and a trigger volume, and rows of markers
 * repeat that last form. Screen elements skip world placement and get a canvas position instead.
 * The helpers return references to what the engine created and keep no state, so callers can go on
 * configuring the result. Cutscenes and panels always start switched off.
 */
#include "scenes/kit.h"

#include <utility>

namespace furrow::scenes {

Object& point(Engine& engine, std::string name, Object* parent, Vec3 at, float yaw, bool active) {
    Object& o = engine.create_object(std::move(name), parent, active);
    o.set_position_and_yaw(at, yaw);
    return o;
}

Object& prop(Engine& engine, std::string name, Object* parent, Vec3 at, const Look& look, bool active) {
    Object& o = point(engine, std::move(name), parent, at, 0, active);
    // The name was moved into the object above, so the material's name is read back from the
    // object; the parameter no longer holds it reliably.
    auto& r = o.add_component<engine::Renderer>(look.glyph, look.footprint,
                                                std::vector{engine::make_material(o.name(), look.colour)});
    r.layer = look.layer;
    return o;
}

Object& zone(Engine& engine, std::string name, std::string tag, Object* parent, Vec3 at, Vec3 size, const Look& look,
             bool active) {
    Object& o = prop(engine, std::move(name), parent, at, look, active);
    o.set_tag(std::move(tag));
    // The centre is lifted by half the height so the box rests on the object's level: a height of
    // 1 gives a centre at 0.5 and a span from 0 to 1.
    o.add_component<engine::TriggerVolume>(size, Vec3{0, size.y / 2, 0});
    return o;
}

Object& area(Engine& engine, std::string name, std::string tag, Object* parent, Vec3 at, Vec3 size) {
    Object& o = point(engine, std::move(name), parent, at);
    o.set_tag(std::move(tag));
    o.add_component<engine::TriggerVolume>(size, Vec3{0, size.y / 2, 0});
    return o;
}

std::vector<Object*> marker_rows(Engine& engine, Object& parent, std::string_view prefix, std::string_view tag,
                                 Vec3 first, Rows rows, int per_row, float step, const Look& look, int first_number) {
    std::vector<Object*> markers;
    int n = first_number;
    for (int row = 0; row < rows.count; ++row)
        for (int i = 0; i < per_row; ++i) {
            // Numbers run on from row to row. With 2 rows of 3, spacing 3 and first_number 0, the
            // second row starts at number 3, 3 units east of the first. A count of zero returns an
            // empty list.
            const Vec3 at = first + Vec3{row * rows.spacing, 0, i * step};
            // Each volume is 1.2 wide and deep, so a step or a spacing below 1.2 makes neighbours
            // overlap.
            markers.push_back(&zone(engine, std::string(prefix) + std::to_string(n++), std::string(tag), &parent, at,
                                    {1.2f, 1, 1.2f}, look));
        }
    return markers;
}

engine::TimelinePlayer& cutscene(Engine& engine, std::string name, Object* parent, Vec3 at, std::string title,
                                 double length, std::initializer_list<Narration> lines, bool with_camera) {
    // Created off, so the title, length and narration below are in place before the timeline can
    // start.
    Object& o = point(engine, std::move(name), parent, at, 0, false);
    auto& t = o.add_component<engine::TimelinePlayer>();
    t.title = std::move(title);
    t.length = length;
    // The text is copied into owned strings because Narration only holds a view. Times are not
    // checked against the length.
    for (const Narration& l : lines)
        t.narration.push_back({l.at, std::string(l.text)});
    if (with_camera) o.add_component<engine::Camera>();
    return t;
}

namespace {
void place_on_canvas(Object& o, Vec2 at) { o.add_component<engine::RectTransform>().anchored_position = at; }
}  // namespace

engine::Text& label(Engine& engine, std::string name, Object* parent, std::string text, Vec2 at) {
    Object& o = engine.create_object(std::move(name), parent);
    place_on_canvas(o, at);
    return o.add_component<engine::Text>(std::move(text));
}

engine::Button& button(Engine& engine, std::string name, Object* parent, std::string caption, char hotkey, Vec2 at,
                       bool active) {
    Object& o = engine.create_object(std::move(name), parent, active);
    place_on_canvas(o, at);
    auto& b = o.add_component<engine::Button>(std::move(caption));
    b.hotkey = hotkey;
    return b;
}

engine::Panel& panel(Engine& engine, std::string name, Object* parent, std::string title) {
    // Unlike a button, a panel offers no choice of starting state: something must switch it on.
    Object& o = engine.create_object(std::move(name), parent, false);
    place_on_canvas(o, {240, 120});
    return o.add_component<engine::Panel>(std::move(title));
}

}  // namespace furrow::scenes
