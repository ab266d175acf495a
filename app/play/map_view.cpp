#include "app/play/map_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"

namespace furrow::app::play {

namespace {

// Ground reference dots every this many metres, so walking over empty ground still shows motion.
constexpr float kGridStep = 5.0f;

struct Projection {
    Rect area;
    engine::Vec3 centre;
    float row_units;
    float col_units() const { return row_units * 0.5f; }

    int column(float x) const {
        return area.x + area.width / 2 + static_cast<int>(std::lround((x - centre.x) / col_units()));
    }
    int row(float z) const {
        return area.y + area.height / 2 - static_cast<int>(std::lround((z - centre.z) / row_units));
    }
    float world_x(int col) const { return centre.x + static_cast<float>(col - area.x - area.width / 2) * col_units(); }
    float world_z(int r) const { return centre.z - static_cast<float>(r - area.y - area.height / 2) * row_units; }
};

void put(Canvas& canvas, const Projection& p, int col, int row, char32_t ch, Style style) {
    if (p.area.contains(col, row)) canvas.put(col, row, ch, style);
}

void draw_grid(Canvas& canvas, const Projection& p) {
    const Style dot{.dim = true};
    for (int r = p.area.y; r < p.area.y + p.area.height; ++r) {
        const float z = p.world_z(r);
        if (std::fabs(std::remainder(z, kGridStep)) >= p.row_units * 0.5f) continue;
        for (int c = p.area.x; c < p.area.x + p.area.width; ++c) {
            const float x = p.world_x(c);
            if (std::fabs(std::remainder(x, kGridStep)) < p.col_units() * 0.5f) canvas.put(c, r, U'.', dot);
        }
    }
}

Style style_of(engine::Renderer& r) {
    Style s;
    if (!r.shared_materials.empty() && r.shared_materials.front())
        s.fg = colour_named(r.shared_materials.front()->colour);
    return s;
}

// Every cell whose centre lies on the object's footprint, turned with its heading; a footprint
// smaller than a cell still shows in the cell under its centre.
void draw_renderer(Canvas& canvas, const Projection& p, engine::Renderer& r) {
    const engine::Object& o = r.object();
    const engine::Vec3 pos = o.position();
    const float yaw = o.yaw();
    const std::u32string glyph = decode_utf8(r.glyph.empty() ? std::string("#") : r.glyph);
    const Style style = style_of(r);
    const float hw = std::fabs(r.footprint.x) * 0.5f, hd = std::fabs(r.footprint.y) * 0.5f;
    const float reach = std::sqrt(hw * hw + hd * hd);
    const int c0 = std::max(p.area.x, p.column(pos.x - reach)),
              c1 = std::min(p.area.x + p.area.width - 1, p.column(pos.x + reach));
    const int r0 = std::max(p.area.y, p.row(pos.z + reach)),
              r1 = std::min(p.area.y + p.area.height - 1, p.row(pos.z - reach));
    for (int row = r0; row <= r1; ++row) {
        for (int col = c0; col <= c1; ++col) {
            const engine::Vec3 local = engine::rotate_yaw({p.world_x(col) - pos.x, 0, p.world_z(row) - pos.z}, -yaw);
            if (std::fabs(local.x) > hw || std::fabs(local.z) > hd) continue;
            const std::size_t i = static_cast<std::size_t>(col - c0) % glyph.size();
            canvas.put(col, row, glyph[i], style);
        }
    }
    put(canvas, p, p.column(pos.x), p.row(pos.z), glyph.front(), style);
}

void draw_trail(Canvas& canvas, const Projection& p, const engine::TrailEffect& trail) {
    const Style style{.fg = Colour::yellow, .dim = true};
    for (const engine::Vec3& point : trail.points())
        put(canvas, p, p.column(point.x), p.row(point.z), U':', style);
}

void draw_world_text(Canvas& canvas, const Projection& p, const engine::Text& text) {
    const std::u32string chars = decode_utf8(text.text);
    if (chars.empty()) return;
    const engine::Vec3 pos = text.object().position();
    const int row = p.row(pos.z);
    if (row < p.area.y || row >= p.area.y + p.area.height) return;
    const int start = p.column(pos.x) - static_cast<int>(chars.size()) / 2;
    for (std::size_t i = 0; i < chars.size(); ++i)
        put(canvas, p, start + static_cast<int>(i), row, chars[i], {.fg = Colour::white, .bold = true});
}

// Arrow cell just ahead of the body, so a driver sees where the nose points.
char32_t arrow_for(float yaw) {
    static constexpr char32_t arrows[] = {U'^', U'/', U'>', U'\\', U'v', U'/', U'<', U'\\'};
    float a = std::fmod(yaw, 360.0f);
    if (a < 0) a += 360.0f;
    return arrows[static_cast<int>(std::lround(a / 45.0f)) % 8];
}

void draw_body(Canvas& canvas, const Projection& p, const engine::Object& body) {
    const engine::Vec3 pos = body.position();
    const int col = p.column(pos.x), row = p.row(pos.z);
    if (p.area.contains(col, row)) {
        Cell cell = canvas.at(col, row);
        cell.style.bold = cell.style.reverse = true;
        canvas.put(col, row, cell.ch == U' ' || cell.ch == U'.' ? U'@' : cell.ch, cell.style);
    }
    float depth = 0.5f;
    if (auto* r = body.get_component<engine::Renderer>()) depth = std::max(depth, std::fabs(r->footprint.y) * 0.5f);
    const engine::Vec3 nose = pos + body.forward() * (depth + p.row_units);
    const int ncol = p.column(nose.x), nrow = p.row(nose.z);
    if (ncol != col || nrow != row)
        put(canvas, p, ncol, nrow, arrow_for(body.yaw()), {.fg = Colour::white, .bold = true});
}

}  // namespace

MapFocus find_focus(engine::Engine& engine) {
    MapFocus focus;
    engine::Camera* camera = engine::Camera::current(engine);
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

void draw_map(engine::Engine& engine, const MapFocus& focus, float zoom, Canvas& canvas, Rect area) {
    if (area.width <= 0 || area.height <= 0) return;
    canvas.fill(area);
    const Projection p{area, focus.position, std::max(0.05f, focus.units_per_row * zoom)};
    draw_grid(canvas, p);

    std::vector<engine::Renderer*> renderers;
    for (engine::Renderer* r : engine.find_components<engine::Renderer>())
        if (r->is_active_and_enabled()) renderers.push_back(r);
    // find_components walks objects in creation order; a stable sort keeps it within a layer.
    std::stable_sort(renderers.begin(), renderers.end(),
                     [](const engine::Renderer* a, const engine::Renderer* b) { return a->layer < b->layer; });

    // Furrows lie on the ground: over the ground layers (below 0), under everything standing on it.
    auto first_standing =
        std::find_if(renderers.begin(), renderers.end(), [](const engine::Renderer* r) { return r->layer >= 0; });
    for (auto it = renderers.begin(); it != first_standing; ++it)
        draw_renderer(canvas, p, **it);
    for (engine::TrailEffect* t : engine.find_components<engine::TrailEffect>())
        draw_trail(canvas, p, *t);
    for (auto it = first_standing; it != renderers.end(); ++it)
        draw_renderer(canvas, p, **it);

    for (engine::Text* t : engine.find_components<engine::Text>())
        if (t->world_space && t->is_active_and_enabled()) draw_world_text(canvas, p, *t);
    if (focus.body) draw_body(canvas, p, *focus.body);
}

}  // namespace furrow::app::play
