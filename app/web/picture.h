#pragma once
// What the page draws the farm from, as JSON: what the scene publishes (its legend's kinds, the
// farm's edge and its yard) and the platform's components (renderers with their footprint, heading,
// layer, colour and playing state; trails; world texts; the camera's focus and zoom; where the
// game lays out its buttons and labels on its 1280 x 720 screen; what its audio sources sound).
//
// Each renderer names its kind by its place in the legend (by glyph, as the terminal's legend
// does); -1 when the scene publishes no kind with that glyph. A trail's marks are sent once: each
// picture carries the marks added since the last one (`from` says where they start; 0 starts the
// trail afresh), so a long furrow costs nothing per frame. `version` changes only when the picture
// (or the scene's texts and buttons) changed, so an idle page redraws nothing.

#include <cstdint>
#include <map>
#include <string>

#include "app/core/ui_view.h"
#include "platform/engine/engine.h"

namespace furrow::app::web {

// The scene's JSON (Page::scene_json) without its clock (the frame count and the time), which
// moves every frame whether anything shows it or not.
std::string without_clock(std::string scene_json);

class PictureExport {
public:
    // The picture now. `scene_key` is what the page shows of the scene besides the picture (its
    // JSON, without the clock): a change there bumps the version too. With `whole`, every trail's
    // marks from the first, and the marks sent so far are left as they were (for tests and tools).
    std::string picture(engine::Engine& engine, const core::UiView& ui, const std::string& scene_key,
                        bool whole = false);
    std::uint64_t version() const { return version_; }
    // A hash of what the picture is drawn from but the UI's contents (which the caller compares):
    // while it and the UI stand still, picture() would say the same, so a page need not build it.
    std::uint64_t sources(engine::Engine& engine, const core::UiView& ui) const;

private:
    std::map<std::uint64_t, std::size_t> trail_sent_;  // by the trail's handle: marks sent
    std::size_t last_hash_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace furrow::app::web
