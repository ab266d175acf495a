#include "app/play/glyphs.h"

#include "scenes/description.h"

namespace furrow::app::play {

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
