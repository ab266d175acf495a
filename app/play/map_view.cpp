/*
 * Draws the top-down map into a canvas and answers which glyphs lie at one of its cells. Both
 * entry points build the same Projection from focus, zoom and area, so a looked-up cell matches
 * the drawn one when they get the same arguments. draw_map paints from the bottom up, later steps
 * over earlier ones: ground marks, renderers and trails by layer, labels, the focus body, marks,
 * cursor. The body and the cursor restyle the cell they find, so they must come after what they
 * highlight.
 */
#include "app/play/map_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/play/glyphs.h"
#include "platform/animation/animation.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"

namespace furrow::app::play {

namespace {

// Ground reference marks every this many metres, so walking over empty ground still shows motion.
constexpr float kGridStep = 5.0f;

// Ties the area's middle cell to centre. Rows count downwards while z grows north, hence the minus
// signs. column and row round to the nearest cell; world_x and world_z give a cell's centre. With
// row_units 2 a column spans 1 unit, so a point 3 units east lands 3 columns right, and one 4
// units north 2 rows up.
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

Projection projection(const MapFocus& focus, float zoom, Rect area) {
    // The floor keeps row_units above zero, since column and row divide by it.
    return {area, focus.position, std::max(0.05f, focus.units_per_row * zoom)};
}

void put(Canvas& canvas, const Projection& p, int col, int row, char32_t ch, Style style) {
    if (p.area.contains(col, row)) canvas.put(col, row, ch, style);
}

void draw_grid(Canvas& canvas, const Projection& p) {
    const Style dot{.dim = true};
    for (int r = p.area.y; r < p.area.y + p.area.height; ++r) {
        const float z = p.world_z(r);
        // remainder gives the signed distance to the nearest multiple of 5, so a row is marked
        // when such a line passes within half a row of its centre. With row_units 1, z 4.6 is 0.4
        // away and passes; once a row spans more than 5 units, every row does.
        if (std::fabs(std::remainder(z, kGridStep)) >= p.row_units * 0.5f) continue;
        for (int c = p.area.x; c < p.area.x + p.area.width; ++c) {
            const float x = p.world_x(c);
            if (std::fabs(std::remainder(x, kGridStep)) < p.col_units() * 0.5f)
                canvas.put(c, r, kOpenCountryGlyph, dot);
        }
    }
}

// The playing glyph and colour count only while the object has an enabled animator; otherwise the
// renderer's own look applies, even if the playing fields are still filled.
bool animating(const engine::Renderer& r) {
    if (r.playing_glyph.empty()) return false;
    const auto* animator = r.object().get_component<engine::Animator>();
    return animator && animator->is_active_and_enabled();
}

std::string glyph_of(const engine::Renderer& r) {
    if (animating(r)) return r.playing_glyph;
    return r.glyph.empty() ? std::string("#") : r.glyph;
}

Style style_of(engine::Renderer& r) {
    Style s;
    if (animating(r) && !r.playing_colour.empty()) {
        s.fg = colour_named(r.playing_colour);
    } else if (!r.shared_materials.empty() && r.shared_materials.front()) {
        s.fg = colour_named(r.shared_materials.front()->colour);
    }
    return s;
}

// A renderer's footprint on the ground, placed and turned once: the map asks it about every cell
// the footprint may reach.
struct Footprint {
    engine::Vec3 centre;
    float cos_yaw, sin_yaw;  // of the turn back into the footprint's own axes
    float half_width, half_depth;

    explicit Footprint(const engine::Renderer& r)
        : centre(r.object().position()),
          half_width(std::fabs(r.footprint.x) * 0.5f),
          half_depth(std::fabs(r.footprint.y) * 0.5f) {
        // Turning a point by minus the object's yaw lets covers compare it with plain half sizes.
        // At yaw 90, with half width 1 and half depth 3, a point 2 units east turns to depth 2 and
        // is covered, while one 2 units north turns to width -2 and is not.
        const float back = engine::radians(-r.object().yaw());
        cos_yaw = std::cos(back);
        sin_yaw = std::sin(back);
    }
    // The same turn as rotate_yaw, without its sine and cosine per call.
    bool covers(float x, float z) const {
        const float dx = x - centre.x, dz = z - centre.z;
        return std::fabs(dx * cos_yaw + dz * sin_yaw) <= half_width &&
               std::fabs(-dx * sin_yaw + dz * cos_yaw) <= half_depth;
    }
};

// Every cell whose centre lies on the object's footprint, turned with its heading; a footprint
// smaller than a cell still shows in the cell under its centre. A glyph of several characters is
// a pattern laid from the footprint's west edge, so it stays on the ground as the view scrolls.
void draw_renderer(Canvas& canvas, const Projection& p, engine::Renderer& r) {
    const Footprint footprint(r);
    const engine::Vec3 pos = footprint.centre;
    const std::u32string glyph = decode_utf8(glyph_of(r));
    const Style style = style_of(r);
    const float hw = footprint.half_width, hd = footprint.half_depth;
    // Half the diagonal reaches the corners at any turn: half sizes 2 and 1.5 give 2.5. The loops
    // visit only this square, and covers picks the cells within it.
    const float reach = std::sqrt(hw * hw + hd * hd);
    // Left unclipped: counted from the clipped c0, the pattern would shift as the object slides
    // off the map's left edge. c0 is never less than west, so the index col - west stays at zero
    // or above.
    const int west = p.column(pos.x - reach);
    const int c0 = std::max(p.area.x, west), c1 = std::min(p.area.x + p.area.width - 1, p.column(pos.x + reach));
    const int r0 = std::max(p.area.y, p.row(pos.z + reach)),
              r1 = std::min(p.area.y + p.area.height - 1, p.row(pos.z - reach));
    for (int row = r0; row <= r1; ++row) {
        for (int col = c0; col <= c1; ++col) {
            if (!footprint.covers(p.world_x(col), p.world_z(row))) continue;
            canvas.put(col, row, glyph[static_cast<std::size_t>(col - west) % glyph.size()], style);
        }
    }
    put(canvas, p, p.column(pos.x), p.row(pos.z), glyph.front(), style);
}

void draw_trail(Canvas& canvas, const Projection& p, const engine::TrailEffect& trail) {
    const Style style{.fg = colour_named(trail.colour)};
    const char32_t glyph = decode_utf8(trail.glyph.empty() ? std::string(":") : trail.glyph).front();
    for (const engine::Vec3& point : trail.points())
        put(canvas, p, p.column(point.x), p.row(point.z), glyph, style);
}

void draw_world_text(Canvas& canvas, const Projection& p, const engine::Text& text) {
    const std::u32string chars = decode_utf8(text.text);
    if (chars.empty()) return;
    const engine::Vec3 pos = text.object().position();
    const int row = p.row(pos.z);
    if (row < p.area.y || row >= p.area.y + p.area.height) return;
    // Centred on the object's column: 5 characters start 2 columns to its left. put clips each
    // one, so a label partly off the map keeps the rest.
    const int start = p.column(pos.x) - static_cast<int>(chars.size()) / 2;
    // Underlined: words on the ground, not things standing there.
    for (std::size_t i = 0; i < chars.size(); ++i)
        put(canvas, p, start + static_cast<int>(i), row, chars[i],
            {.fg = Colour::white, .bold = true, .underline = true});
}

void draw_body(Canvas& canvas, const Projection& p, const engine::Object& body) {
    const engine::Vec3 pos = body.position();
    const int col = p.column(pos.x), row = p.row(pos.z);
    if (p.area.contains(col, row)) {
        // What was drawn here keeps its glyph and colour and is only reversed and made bold; '@'
        // stands in where the cell holds nothing but ground.
        Cell cell = canvas.at(col, row);
        cell.style.bold = cell.style.reverse = true;
        canvas.put(col, row, cell.ch == U' ' || cell.ch == kOpenCountryGlyph ? U'@' : cell.ch, cell.style);
    }
    // The arrow just ahead of the body, so a driver sees where the nose points.
    float depth = 0.5f;
    if (auto* r = body.get_component<engine::Renderer>()) depth = std::max(depth, std::fabs(r->footprint.y) * 0.5f);
    // One row's worth beyond half the depth brings the arrow out past the body's front: with a
    // depth of 4 and row_units 1 it sits 3 units ahead of the centre.
    const engine::Vec3 nose = pos + body.forward() * (depth + p.row_units);
    const int ncol = p.column(nose.x), nrow = p.row(nose.z);
    if (ncol != col || nrow != row)
        put(canvas, p, ncol, nrow, kHeadingGlyphs[heading_index(body.yaw())], {.fg = Colour::white, .bold = true});
}

// On the map where it lies, else on the map's edge on the line from the centre towards it.
void draw_mark(Canvas& canvas, const Projection& p, const MapMark& mark) {
    int col = p.column(mark.at.x), row = p.row(mark.at.z);
    if (!p.area.contains(col, row)) {
        const float cx = static_cast<float>(p.area.x) + static_cast<float>(p.area.width - 1) * 0.5f;
        const float cy = static_cast<float>(p.area.y) + static_cast<float>(p.area.height - 1) * 0.5f;
        const float dx = static_cast<float>(col) - cx, dy = static_cast<float>(row) - cy;
        // Each factor scales the offset to meet a side edge, or the top or bottom one, and the
        // smaller picks the edge met first; the huge value takes an axis without offset out of the
        // choice. In an area of 81 by 41 at 0,0, a mark at column 200, row 40 has sx 0.25 and sy
        // 1, so it shows at column 80, row 25.
        const float sx = dx != 0 ? (static_cast<float>(p.area.width - 1) * 0.5f) / std::fabs(dx) : 1e9f;
        const float sy = dy != 0 ? (static_cast<float>(p.area.height - 1) * 0.5f) / std::fabs(dy) : 1e9f;
        const float s = std::min(sx, sy);
        col = static_cast<int>(std::lround(cx + dx * s));
        row = static_cast<int>(std::lround(cy + dy * s));
    }
    put(canvas, p, col, row, mark.glyph, mark.style);
}

// Exactly one of renderer and trail is set, and users of the list branch on renderer. The pointers
// are borrowed from the engine, so a list serves only the call that built it.
struct Drawn {
    int layer;
    engine::Renderer* renderer;
    const engine::TrailEffect* trail;
};

// Renderers and trails, bottom layer first; within a layer, renderers in creation order, then trails.
std::vector<Drawn> draw_list(engine::Engine& engine) {
    std::vector<Drawn> list;
    for (engine::Renderer* r : engine.find_components<engine::Renderer>())
        if (r->is_active_and_enabled()) list.push_back({r->layer, r, nullptr});
    for (engine::TrailEffect* t : engine.find_components<engine::TrailEffect>())
        if (!t->points().empty()) list.push_back({t->layer, nullptr, t});
    // The sort must be stable: two renderers of one layer compare as equal and keep the order the
    // engine listed them in, which decides which ends on top.
    std::stable_sort(list.begin(), list.end(), [](const Drawn& a, const Drawn& b) {
        return a.layer != b.layer ? a.layer < b.layer : (a.trail == nullptr && b.trail != nullptr);
    });
    return list;
}

}  // namespace

void draw_map(engine::Engine& engine, const MapFocus& focus, float zoom, Canvas& canvas, Rect area,
              const MapMarks& marks) {
    if (area.width <= 0 || area.height <= 0) return;
    canvas.fill(area);
    const Projection p = projection(focus, zoom, area);
    draw_grid(canvas, p);
    for (const Drawn& d : draw_list(engine)) {
        if (d.renderer)
            draw_renderer(canvas, p, *d.renderer);
        else
            draw_trail(canvas, p, *d.trail);
    }
    for (engine::Text* t : engine.find_components<engine::Text>())
        if (t->world_space && t->is_active_and_enabled()) draw_world_text(canvas, p, *t);
    if (focus.body) draw_body(canvas, p, *focus.body);
    for (const MapMark& m : marks.marks)
        draw_mark(canvas, p, m);
    if (marks.cursor) {
        const int col = area.x + area.width / 2 + marks.cursor->first,
                  row = area.y + area.height / 2 + marks.cursor->second;
        if (area.contains(col, row)) {
            Cell cell = canvas.at(col, row);
            // Flipped, not set: the body's cell is already reversed, so flipping still makes the
            // cursor stand out there.
            cell.style.reverse = !cell.style.reverse;
            cell.style.bold = true;
            canvas.put(col, row, cell.ch == U' ' ? U'_' : cell.ch, cell.style);
        }
    }
}

// Walks draw_map's own list from the top down. World labels and added marks are not in that list
// and are not reported.
std::vector<std::string> glyphs_at(engine::Engine& engine, const MapFocus& focus, float zoom, Rect area, int dx,
                                   int dy) {
    const Projection p = projection(focus, zoom, area);
    const int col = area.x + area.width / 2 + dx, row = area.y + area.height / 2 + dy;
    const float x = p.world_x(col), z = p.world_z(row);
    std::vector<std::string> found;
    const auto add = [&](std::string g) {
        if (std::find(found.begin(), found.end(), g) == found.end()) found.push_back(std::move(g));
    };
    std::vector<Drawn> list = draw_list(engine);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->renderer) {
            engine::Renderer& r = *it->renderer;
            const engine::Vec3 pos = r.object().position();
            // The second test mirrors the centre cell draw_renderer paints, so a thing smaller
            // than a cell is found too.
            if (Footprint(r).covers(x, z) || (p.column(pos.x) == col && p.row(pos.z) == row))
                add(encode_utf8(std::u32string(1, decode_utf8(glyph_of(r)).front())));
        } else {
            for (const engine::Vec3& point : it->trail->points())
                if (p.column(point.x) == col && p.row(point.z) == row) {
                    add(it->trail->glyph);
                    break;
                }
        }
    }
    return found;
}

}  // namespace furrow::app::play
