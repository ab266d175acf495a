/*
 * Works out what the player is told to do next and which way to go, from the scene's published
 * description and the player's body. read_objective takes the first objective whose object is up,
 * chooses where to measure from and to, and adds the way home when the body is outside the farm.
 * way_text turns one such way into the arrow, name and rounded distance to show.
 */
#include "app/core/objective.h"

#include <cmath>
#include <limits>

#include "app/core/heading.h"
#include "app/core/utf8.h"
#include "platform/physics/physics.h"
#include "scenes/description.h"

namespace furrow::app::core {

namespace {

Way way_between(engine::Vec3 from, engine::Vec3 to) {
    return {to, (to - from).flat_length(), heading_between(from.x, from.z, to.x, to.z)};
}

// The nearest marker of the current level still standing, from `from`.
std::optional<engine::Vec3> nearest_marker(const scenes::SceneDescription& scene, engine::Vec3 from) {
    std::optional<engine::Vec3> best;
    // Starts at the largest float so that the first standing marker wins. On a tie the earlier one
    // in the list stays, and with none standing the result is empty.
    float best_distance = std::numeric_limits<float>::max();
    for (const auto& volume : scene.counted_markers) {
        if (!volume || !volume->is_active_and_enabled()) continue;
        const engine::Vec3 at = volume->object().position();
        const float d = (at - from).flat_length();
        if (d < best_distance) best_distance = d, best = at;
    }
    return best;
}

}  // namespace

std::string way_text(const Way& way) {
    // The heading indexes both eight-entry tables unchecked, so it must be 0 to 7, as
    // heading_between returns.
    return encode_utf8(std::u32string(1, kHeadingGlyphs[way.heading])) + " " + kHeadingNames[way.heading] + " " +
           std::to_string(static_cast<int>(std::lround(way.metres))) + " m";
}

std::optional<ObjectiveView> read_objective(const scenes::SceneDescription* scene, const engine::Object* body) {
    if (!scene) return std::nullopt;
    std::optional<ObjectiveView> view;
    for (const scenes::Objective& o : scene->objectives) {
        // Objectives are in order of priority: the first one up ends the loop, and later ones are
        // not looked at.
        if (!o.when || !o.when->active_in_hierarchy()) continue;
        view = ObjectiveView{o.text, o.progress, std::nullopt, std::nullopt, scene->home_name};
        // Without a body there is nowhere to measure from, so the text is shown with no way.
        if (!body) break;
        std::optional<engine::Vec3> target;
        // Field work is measured from what does it (the plough's blade trails the tractor), so the
        // way never points back at a mark the tractor has passed but the blade has still to reach.
        engine::Vec3 from = body->position();
        if (o.nearest_marker) {
            // The first active counter gives the starting point; with none active it stays at the
            // body.
            for (const auto& counter : scene->marker_counters)
                if (counter && counter->is_active_and_enabled()) {
                    from = counter->object().position();
                    break;
                }
            // Stays empty when no marker is left standing, and the view then has text but no way.
            // Other objectives aim at their target, or at the object that switches them on when
            // they name no target.
            target = nearest_marker(*scene, from);
        } else if (const engine::Object* t = o.target ? o.target.get() : o.when.get())
            target = t->position();
        if (target) view->way = way_between(from, *target);
        break;
    }
    // A farm whose maximum x is not above its minimum counts as having no edge, so no way home is
    // given.
    if (body && scene->home && scene->farm_max.x > scene->farm_min.x) {
        const engine::Vec3 at = body->position();
        // The farm's corners are flat points: their y is compared with the body's z. Standing
        // exactly on the edge still counts as inside.
        const bool outside = at.x < scene->farm_min.x || at.x > scene->farm_max.x || at.z < scene->farm_min.y ||
                             at.z > scene->farm_max.y;
        if (outside) {
            // Past the edge with no objective up, a view with empty text is made just to carry the
            // way home.
            if (!view) view = ObjectiveView{{}, {}, std::nullopt, std::nullopt, scene->home_name};
            view->home = way_between(at, scene->home->position());
        }
    }
    return view;
}

}  // namespace furrow::app::core
