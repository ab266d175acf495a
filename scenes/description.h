#pragma once
// What a scene publishes about itself for the programs that play it: the terminal front end and
// the career bot. A scene sheet fills it in beside the objects it names, on an object of its own,
// so it comes and goes with its scene. The front ends read a scene through this and through the
// platform's own components (labels, buttons, panels, volumes, vehicles), never through the names,
// tags or classes the game gives its objects, and never through a component's fields: what the
// game's components know stays theirs.
//
// Adding to it: a field here, with who reads it and what it means to them, filled in by every
// sheet that has such a thing (a scene without one leaves it empty, and its readers cope). A new
// scene publishes by adding the component in its sheet, as the gameplay scene does in
// gameplay/description.cpp.

#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"

namespace furrow::scenes {

class SceneDescription : public engine::Component {
public:
    FURROW_COMPONENT(SceneDescription)

    // --- the screen, for the front end and the bot ---
    // The labels the game writes its level number, time left and coin balance into: the
    // terminal shows them in its status line instead of among the labels.
    engine::Ref<engine::Text> level_label, timer_label, coins_label;
    // While this is active the game is paused. Time standing still says nothing by itself: an
    // advert countdown or a consent question stops time without the player having paused.
    engine::ObjectRef pause_panel;
    // Buttons by what they do, for keys a player expects (the terminal's 'p' pauses and resumes,
    // 'k' skips) and for the bot's taps.
    engine::Ref<engine::Button> pause_button, resume_button, skip_button;
    engine::Ref<engine::Button> engine_start_button, next_level_button;

    // --- level play, for the bot ---
    // Shown when the level is won or lost.
    engine::ObjectRef completed_panel, failed_panel;
    // Zones the farmer walks into to take a vehicle or start a task on foot.
    std::vector<engine::ObjectRef> boarding_zones;
    // Zones the player drives into to carry out a level's task (buying, handing over).
    std::vector<engine::ObjectRef> task_zones;
    // Beacons showing where the level wants the player next; at most one is up at a time.
    std::vector<engine::ObjectRef> direction_markers;
    // Field markers that field work knocks down, and the volumes (an implement, a harvester)
    // whose touch counts them.
    std::vector<engine::Ref<engine::TriggerVolume>> counted_markers;
    std::vector<engine::Ref<engine::TriggerVolume>> marker_counters;
    // How many levels tell the story: the next-level button of the last one leaves the scene.
    int story_levels = 0;
};

// The current scene's description: of the active ones, the one created last (a description kept
// alive from an earlier scene was created before the current scene's). Null when none is active.
const SceneDescription* published(const engine::Engine& engine);

}  // namespace furrow::scenes
