// The map's legend against what the map can draw: every glyph any renderer or trail of the
// gameplay scene shows (in every level, active or not, and the glyph an animation swaps in) is in
// the legend, and no glyph stands for two kinds, so the map reads without colour.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/play/canvas.h"
#include "app/play/glyphs.h"
#include "platform/render/render.h"
#include "scenes/description.h"
#include "tests/support/hosted_game.h"

namespace furrow::app::play {
namespace {

TEST(Legend, ListsEveryGlyphTheMapDrawsAndNoGlyphServesTwoKinds) {
    test_support::HostedGame game(2);
    game.step();
    const scenes::SceneDescription* scene = scenes::published(game.engine());
    ASSERT_NE(scene, nullptr);

    std::map<char32_t, std::string> kind_of;  // glyph -> the one kind it names
    for (const LegendEntry& entry : map_legend(scene))
        for (char32_t glyph : decode_utf8(entry.glyph)) {
            const auto [at, fresh] = kind_of.emplace(glyph, entry.name);
            EXPECT_TRUE(fresh) << encode_utf8(std::u32string(1, glyph)) << " names both \"" << at->second << "\" and \""
                               << entry.name << "\"";
        }

    struct Drawn {
        std::string glyph, what;
    };
    std::vector<Drawn> drawn;
    for (engine::Renderer* r : game.engine().find_components<engine::Renderer>(true)) {
        drawn.push_back({r->glyph, r->object().name()});
        if (!r->playing_glyph.empty()) drawn.push_back({r->playing_glyph, r->object().name() + " while it plays"});
    }
    for (engine::TrailEffect* t : game.engine().find_components<engine::TrailEffect>(true))
        drawn.push_back({t->glyph, t->object().name() + "'s trail"});
    ASSERT_GT(drawn.size(), 300u) << "the whole farm, every level";

    std::set<std::string> used_kinds;
    for (const Drawn& d : drawn)
        for (char32_t glyph : decode_utf8(d.glyph)) {
            const auto kind = kind_of.find(glyph);
            ASSERT_NE(kind, kind_of.end()) << d.what << " draws '" << d.glyph << "', which the legend lacks";
            used_kinds.insert(kind->second);
        }
    // Every kind of the scene's own is on the farm somewhere: the legend lists nothing it cannot show.
    for (const scenes::MapKind& k : scene->legend)
        EXPECT_TRUE(used_kinds.contains(k.name)) << k.name;
}

}  // namespace
}  // namespace furrow::app::play
