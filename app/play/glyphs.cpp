/*
 * Turns yaws and pairs of ground points into indices from 0 to 7 for the heading arrows, and
 * builds the map's legend, the scene's kinds first.
 */
#include "app/play/glyphs.h"

#include <cmath>

#include "platform/engine/portable_math.h"
#include "scenes/description.h"

namespace furrow::app::play {

int heading_index(float yaw_degrees) {
    float a = std::fmod(yaw_degrees, 360.0f);
    // fmod keeps the sign, so -90 becomes 270 and the index cannot go negative.
    if (a < 0) a += 360.0f;
    // 350 rounds to 8, which the remainder wraps to 0.
    return static_cast<int>(std::lround(a / 45.0f)) % 8;
}

int heading_between(float from_x, float from_z, float to_x, float to_z) {
    // With x first, yaw 0 points along +z and 90 along +x.
    const float yaw = engine::portable::atan2(to_x - from_x, to_z - from_z) * 180.0f / 3.14159265f;
    return heading_index(yaw);
}

std::vector<LegendEntry> map_legend(const scenes::SceneDescription* scene) {
    std::vector<LegendEntry> out;
    if (scene)
        for (const scenes::MapKind& k : scene->legend)
            out.push_back({k.glyph, {.fg = colour_named(k.colour)}, k.name});
    const Style arrow{.fg = Colour::white, .bold = true};
    std::string arrows;
    for (char32_t c : kHeadingGlyphs)
        arrows += encode_utf8(std::u32string(1, c));
    out.push_back({arrows, arrow, "your heading"});
    out.push_back({encode_utf8(std::u32string(1, kObjectiveGlyph)),
                   {.fg = Colour::magenta, .bold = true},
                   "objective (on the edge: that way)"});
    out.push_back({encode_utf8(std::u32string(1, kOpenCountryGlyph)), {.dim = true}, "open country beyond the farm"});
    return out;
}

}  // namespace furrow::app::play
