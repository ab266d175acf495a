#pragma once
// The glyphs the front end draws on the map of its own, beside the kinds the scene publishes
// (scenes/description.h): where a vehicle's nose points, the objective and the way to it, the open
// country past the farm. With the scene's kinds they make the legend; no glyph serves two kinds.

#include <string>
#include <vector>

#include "app/play/canvas.h"

namespace furrow::scenes {
class SceneDescription;
}

namespace furrow::app::play {

// Eight headings, north first and clockwise: one arrow each.
inline constexpr char32_t kHeadingGlyphs[8] = {U'\u2191', U'\u2197', U'\u2192', U'\u2198',
                                               U'\u2193', U'\u2199', U'\u2190', U'\u2196'};
inline constexpr const char* kHeadingNames[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
// The objective's place on the map, or at the map's edge the way it lies.
inline constexpr char32_t kObjectiveGlyph = U'X';
// Reference marks every few metres where nothing is drawn: the open country beyond the farm.
inline constexpr char32_t kOpenCountryGlyph = U'`';

// 0..7 for a yaw in degrees (0 north, 90 east).
int heading_index(float yaw_degrees);
// The heading from one ground point to another, 0..7.
int heading_between(float from_x, float from_z, float to_x, float to_z);

struct LegendEntry {
    std::string glyph;
    Style style;
    std::string name;
};

// The scene's kinds, then the front end's own: what the map can draw.
std::vector<LegendEntry> map_legend(const scenes::SceneDescription* scene);

}  // namespace furrow::app::play
