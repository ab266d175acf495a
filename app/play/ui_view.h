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
// Hotkeys: a button's own hotkey when it is not a key the front end keeps; else one picked for it
// (a pause or resume button gets 'p', a skip button 'k', else a letter of its label, a digit, any
// letter) and remembered, so a button keeps its key from frame to frame.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace furrow::app::play {

struct LabelView {
    std::string name;  // the label's object
    std::string text;
};

struct BarView {
    std::string name;
    float fill = 0;  // 0..1
};

// What a button does, as far as the front end's own keys care.
enum class ButtonRole { other, pause, resume, skip };

struct ButtonView {
    engine::Ref<engine::Button> button;
    ButtonRole role = ButtonRole::other;
    std::string label;  // its caption, else its object's name
    char key = 0;       // 0: not clickable now, or no key left
    bool clickable = false;
    bool held = false;                 // acts while held (press and release events)
    std::vector<std::string> actions;  // "GameManager.Pause"
};

struct ElementsView {
    std::vector<LabelView> labels;
    std::vector<BarView> bars;
    std::vector<ButtonView> buttons;
};

struct PanelView {
    std::string title;  // the panel's title, else its object's name
    ElementsView elements;
};

struct CutsceneView {
    std::string title;
    std::string line;  // the narration line for now, may be empty
    double time = 0;
    double length = 0;
};

struct StatusView {
    std::string scene;
    std::string level, timer, coins;  // the game's labels, as shown
    std::optional<float> speed_kmh;   // while the player drives
    bool paused = false;              // the scene's pause panel is up
};

struct UiView {
    StatusView status;
    ElementsView hud;                // outside every active panel
    std::optional<PanelView> panel;  // the topmost active panel
    std::optional<CutsceneView> cutscene;

    // The button a hotkey presses: while a panel is up only its buttons take keys.
    const ButtonView* button_for(char key) const;
    // A clickable button of that layer with that role.
    const ButtonView* button_with_role(ButtonRole role) const;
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

}  // namespace furrow::app::play
