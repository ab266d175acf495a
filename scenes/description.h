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

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"

namespace furrow::scenes {

// One kind of thing the scene's map shows, in a player's words. Every renderer and trail of the
// scene draws the glyph of its kind, and no two kinds share a glyph, so a map read without colour
// (a monochrome terminal, NO_COLOR) still tells every kind apart. `colour` is the material colour
// the kind is drawn in; empty when it varies (the tractors wear their model's paint).
struct MapKind {
    std::string glyph;
    std::string colour;
    std::string name;
};

// What the level wants of the player while `when` is active: the words, and the object to head
// for (`target`, or `when` itself). With `nearest_marker`, the way points to the nearest counted
// marker still standing instead: the field work itself. `progress` names the work done, as the
// progress bar's caption ("Ploughed").
struct Objective {
    engine::ObjectRef when;
    engine::ObjectRef target;
    std::string text;
    std::string progress;
    bool nearest_marker = false;
};

// A line for the player's message log, written when `when` becomes active.
struct Announcement {
    engine::ObjectRef when;
    std::string text;
};

class SceneDescription : public engine::Component {
public:
    FURROW_COMPONENT(SceneDescription)
    void on_enable() override;
    void on_disable() override;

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
    // The completed panel's way back to the menu: the bot goes through the menu to each level.
    engine::Ref<engine::Button> menu_button;
    // Buttons that leave the panel on top (a list's or a shop's back button): the terminal's Esc.
    std::vector<engine::Ref<engine::Button>> back_buttons;
    // The object whose audio sources play the music: the terminal names the track sounding there.
    engine::ObjectRef music_player;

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
    // How many levels tell the story: the next-level button of the last one leaves the scene. The
    // menu says it too: the career levels past it are no story left to play.
    int story_levels = 0;

    // --- the player's words and the map, for the terminal ---
    // Every kind of thing the map can draw.
    std::vector<MapKind> legend;
    // What to do next, in order: the first whose `when` is active is the one the player sees.
    std::vector<Objective> objectives;
    // The field-work bar, captioned with the objective's `progress` word.
    engine::Ref<engine::Image> progress_bar;
    // Lines for the message log as panels and milestones come up.
    std::vector<Announcement> announcements;
    // The farm's edge (x and z, metres) and its yard: beyond the edge the view points home.
    engine::Vec2 farm_min, farm_max;
    engine::ObjectRef home;
    std::string home_name;
    // The saved-progress keys of the furthest open level and of the coin balance: the message log
    // tells when they change, and the status line shows the balance while its label is up (the
    // label may lag behind the balance).
    std::string unlock_key, coins_key;

    // --- the menu, for the terminal and the bot ---
    // The lock image and the selection marker of every level button, on every track: while a lock
    // is up its button (the lock's parent) is locked; the button under the marker that is up is
    // the level chosen.
    std::vector<engine::ObjectRef> level_locks, level_markers;
    // The marks under the buttons of other choices the player makes (the character picked):
    // while one is up, its button (the mark's parent) is the one chosen.
    std::vector<engine::ObjectRef> choice_marks;
    // The character picker's buttons in the picker's order: a drawn front end dresses the farmer
    // as the one last chosen, since the game keeps no such choice.
    std::vector<engine::Ref<engine::Button>> character_buttons;
    // The buttons that choose the phone's driving controls (the menu's, the pause panel's), each
    // with the controls it chooses: the one for the controls in use is the one chosen.
    struct SteeringButton {
        engine::Ref<engine::Button> button;
        engine::ControlMode mode = engine::ControlMode::touch_buttons;
    };
    std::vector<SteeringButton> steering_buttons;
    // The way to a career level: the privacy notice's accept, the career mode, the button that
    // opens the chosen mode's level list, the career levels by index (level 1 first), and the
    // list's play button.
    engine::Ref<engine::Button> accept_button, career_mode_button, open_levels_button, play_level_button;
    std::vector<engine::Ref<engine::Button>> career_level_buttons;
    // The tractor shop: the buttons that open and close it, browse on, buy and choose the tractor
    // on display; its price and coin labels; its models, of which the one on display is up.
    engine::Ref<engine::Button> shop_button, shop_close_button, shop_next_button, buy_button, choose_button;
    engine::Ref<engine::Text> price_label, shop_coins_label;
    std::vector<engine::ObjectRef> shop_models;
    // Each model's paint, in the same order: a drawn front end shows the tractor on display in it.
    std::vector<std::string> shop_model_paints;
};

// The current scene's description: of the active ones, the one created last (a description kept
// alive from an earlier scene was created before the current scene's). Null when none is active.
// The front ends and the bot ask every frame: the answer comes from the descriptions enabled now,
// not from a walk over the scene.
const SceneDescription* published(const engine::Engine& engine);

// What the services object the splash keeps alive publishes: the panels it lays over every later
// scene, which the player answers before the scene beneath takes any input. The bot answers them
// as a player would. Every field may be empty; its readers cope.
class OverlayDescription : public engine::Component {
public:
    FURROW_COMPONENT(OverlayDescription)
    void on_enable() override;
    void on_disable() override;

    // The cookie question, up while the game waits for the player's answer (time stands still).
    engine::ObjectRef cookie_question;
    engine::Ref<engine::Button> cookie_yes, cookie_no;
    // The notice that the device has no network, and the button that lets the player play on.
    engine::ObjectRef no_internet;
    engine::Ref<engine::Button> no_internet_close;
    // The countdown before a full-screen advert: nothing to press, it ends by itself.
    engine::ObjectRef advert_countdown;
};

// The overlays' description, or null when no services object is live (a run started past the
// splash).
const OverlayDescription* published_overlays(const engine::Engine& engine);

}  // namespace furrow::scenes
