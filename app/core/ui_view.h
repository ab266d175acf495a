#pragma once
// What the player can read and press: the active labels, buttons with their hotkeys, filled images
// as progress bars, the status line (scene, level, timer, coins, speed, paused), the topmost active
// panel and the playing cutscene, read from the engine once per frame. Which labels make the status
// line, which panel means paused and which buttons pause, resume and skip is what the scene
// publishes (scenes/description.h); a scene that publishes nothing shows every label as a label.
//
// Panels stack by their sort order (platform/ui/ui.h): only the topmost one shows its elements and
// takes keys, the game behind it shows dimmed, and what lies under a lower panel is hidden.
//
// Player words: the field-work bar is captioned with the objective's word ("Ploughed"), and the
// objective is read with the rest (objective.h).
//
// Hotkeys: a button's own hotkey when it is not a key the front end keeps; else one picked for it
// (a pause or resume button gets 'p', a skip button 'k', else a letter of its label, a digit, any
// letter) and remembered, so a button keeps its key from frame to frame. A button that cannot be
// clicked now keeps its key too, so no other button takes it meanwhile: the same action has the
// same key whether a video can be watched (online, its advert loaded) or not.
//
// Menus: a button is marked locked while a lock image the scene publishes under it is up, chosen
// while its selection marker or choice mark is up (the character picked) or while the driving
// controls it chooses are the ones in use, and lit while its shine effect runs. Rich text keeps the
// width it wraps at on the canvas (a fixed-width cell font: one cell a column), so a message box
// is drawn as wide as the game laid it out and as high as its wrapped lines.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/objective.h"
#include "platform/engine/engine.h"
#include "platform/ui/pointer_trigger.h"
#include "platform/ui/ui.h"

namespace furrow::app::core {

struct LabelView {
    std::string name;  // the label's object
    std::string text;
    // Rich text: the columns it wraps at on the canvas; 0 for a plain label, which wraps where
    // the front end has room.
    std::size_t wrap = 0;
    // The canvas row it is placed on, when it is placed: labels side by side on one row (a
    // caption and its figure) read as one line.
    std::optional<float> row;
    friend bool operator==(const LabelView&, const LabelView&) = default;
};

struct BarView {
    std::string name;
    float fill = 0;  // 0..1
    friend bool operator==(const BarView&, const BarView&) = default;
};

// What a button does, as far as the front end's own keys care.
enum class ButtonRole { other, pause, resume, skip, back, engine_start };

struct ButtonView {
    engine::Ref<engine::Button> button;
    ButtonRole role = ButtonRole::other;
    std::string label;  // its caption, else its object's name
    char key = 0;       // 0: no key left; kept while it cannot be clicked
    bool clickable = false;
    bool held = false;      // acts while held (press and release events)
    bool locked = false;    // a published lock image under it is up
    bool chosen = false;    // its published selection or choice mark is up, or it chose the controls in use
    int career_level = -1;  // its place in the career's level list, for a career level's button
    bool lit = false;       // its shine effect runs
    bool focused = false;   // set by the session: Enter presses it
    friend bool operator==(const ButtonView&, const ButtonView&) = default;
};

struct ElementsView {
    std::vector<LabelView> labels;
    std::vector<BarView> bars;
    std::vector<ButtonView> buttons;
    friend bool operator==(const ElementsView&, const ElementsView&) = default;
};

struct PanelView {
    std::string title;  // the panel's title, else its object's name
    ElementsView elements;
    // A tap anywhere on it closes it (a self-hiding alert): any key is that tap.
    engine::Ref<engine::PointerEventTrigger> tap;
    // The columns its widest rich text wraps at: the box is that wide. 0 when it has none.
    std::size_t width = 0;
    friend bool operator==(const PanelView&, const PanelView&) = default;
};

struct CutsceneView {
    std::string title;
    std::string line;  // the narration line for now, may be empty
    double time = 0;
    double length = 0;
    friend bool operator==(const CutsceneView&, const CutsceneView&) = default;
};

struct StatusView {
    std::string scene;
    std::string level, timer, coins;  // the game's labels, as shown
    std::optional<float> speed_kmh;   // while the player drives
    bool engine_on = false;           // while the player drives
    std::string steering;             // while the player drives: the phone's driving controls
    int heading = 0;                  // the player's body, 0..7 (glyphs.h)
    bool paused = false;              // the scene's pause panel is up
    std::string music;                // the track sounding on the scene's music player
    friend bool operator==(const StatusView&, const StatusView&) = default;
};

struct UiView {
    StatusView status;
    std::optional<ObjectiveView> objective;
    ElementsView hud;                // outside every active panel
    std::optional<PanelView> panel;  // the topmost active panel
    std::optional<CutsceneView> cutscene;

    // The button a hotkey presses: while a panel is up only its buttons take keys.
    const ButtonView* button_for(char key) const;
    // A clickable button of that layer with that role.
    const ButtonView* button_with_role(ButtonRole role) const;
    // The layer that takes keys: the top panel's buttons, else the game's.
    const std::vector<ButtonView>& key_layer() const { return panel ? panel->elements.buttons : hud.buttons; }
    std::vector<ButtonView>& key_layer() { return panel ? panel->elements.buttons : hud.buttons; }
    // Whether the scene has a map to show: something to follow (the player, a camera, a cutscene).
    bool map = true;
    friend bool operator==(const UiView&, const UiView&) = default;
};

class HotkeyMemory {
public:
    // Assigns keys to the clickable buttons of `buttons`, in order.
    void assign(std::vector<ButtonView>& buttons);
    // Drops keys of buttons that no longer exist.
    void prune();

private:
    std::map<std::uint64_t, char> keys_;  // by handle (index, generation)
};

UiView read_ui(engine::Engine& engine, HotkeyMemory& hotkeys);

// Why the choice made on a panel cannot be played: a level chosen (lit, or marked as the one
// chosen) that is locked. Empty when there is none.
std::string locked_choice(const std::vector<ButtonView>& buttons);

}  // namespace furrow::app::core
