#pragma once
// The glyphs the front end draws on the map of its own, beside the kinds the scene publishes
// (scenes/description.h): where a vehicle's nose points, the objective and the way to it, the open
// country past the farm. With the scene's kinds they make the legend; no glyph serves two kinds.

#include <string>
#include <vector>

#include "app/core/heading.h"
#include "app/play/canvas.h"

namespace furrow::scenes {
class SceneDescription;
}

namespace furrow::app::play {

// Where a vehicle's nose points: one arrow of the eight headings each.
using core::heading_between;
using core::heading_index;
using core::kHeadingGlyphs;
using core::kHeadingNames;
// The objective's place on the map, or at the map's edge the way it lies.
inline constexpr char32_t kObjectiveGlyph = U'X';
// Reference marks every few metres where nothing is drawn: the open country beyond the farm.
inline constexpr char32_t kOpenCountryGlyph = U'`';

struct LegendEntry {
    std::string glyph;
    Style style;
    std::string name;
};

// The scene's kinds, then the front end's own: what the map can draw.
std::vector<LegendEntry> map_legend(const scenes::SceneDescription* scene);

}  // namespace furrow::app::play
