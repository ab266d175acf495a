#pragma once
// UI components: text labels, buttons, filled images, layout rectangles, sliders. They hold state;
// the front ends draw them and feed them clicks.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine {

// A text label on the screen, or in the world when `world_space` (drawn at its object's place).
class Text : public Component {
public:
    FURROW_COMPONENT(Text)
    Text() = default;
    explicit Text(std::string initial, bool world = false) : text(std::move(initial)), world_space(world) {}

    std::string text;
    bool world_space = false;
};

// What a button or event runs, in the order it was added: handlers of components (bound at
// compile time, `on_click.bind<&GameManager::Pause>(game)`, or by name for scripts and tests),
// objects switched on or off, and code listeners. Every entry is a Callback, so a target
// destroyed since is skipped with a log line.
//
// Invoking runs the list as it was when the invocation began: an entry that adds, removes or
// clears entries (a rebind, a scene load) changes the next invocation, not this one.
class UiEvent {
public:
    // A published handler of the target's class; a member the class does not publish is a
    // wiring mistake (it could not be named to scripts or on help screens): logged, not bound.
    template <auto F, class T>
    bool bind(T& target) {
        return bind_handler(Callback::to<F>(target));
    }
    template <auto F, class T>
    bool bind(T& target, int argument) {
        return bind_handler(Callback::to<F>(target, argument));
    }
    // By name, resolved in the target's table now; a name the class does not publish, or an
    // argument the handler does not take, is a wiring mistake: logged, nothing bound.
    bool bind(Component& target, std::string_view handler);
    bool bind(Component& target, std::string_view handler, int argument);
    // Any callback; it is not listed by describe() unless it calls a published handler.
    void add(Callback callback);
    void add_listener(std::function<void()> listener);
    // Switches `target` on or off when the event fires, as a scene's click list would; a target
    // destroyed since is skipped.
    void bind_set_active(Object& target, bool active);
    void clear() { callbacks_.clear(); }
    void invoke();
    bool empty() const { return callbacks_.empty(); }
    std::size_t size() const { return callbacks_.size(); }
    // The handlers it calls, "GameManager.Pause", "GameManager.ControlsSetting(1)", a destroyed
    // target as "(gone).Pause": for help screens and tests.
    std::vector<std::string> describe() const;

private:
    bool bind_handler(Callback callback);
    std::vector<Callback> callbacks_;
};

class Button : public Component {
public:
    FURROW_COMPONENT(Button)
    Button() = default;
    explicit Button(std::string caption) : label(std::move(caption)) {}

    std::string label;  // what the front ends print on it
    char hotkey = 0;    // the terminal's key for it; 0: the front end picks one
    bool interactable = true;
    UiEvent on_click;
    // Pointer held down and released, for buttons that act while held (the wheelie button).
    UiEvent on_press;
    UiEvent on_release;

    // A click reaches the button only while its object is active in the hierarchy and it is
    // interactable; returns whether it did.
    bool click();
    bool press();
    bool release();
    // A finger's tap: pointer down, pointer up, then the click, in the order a finger makes them,
    // so a button that acts while held sees its press and its release. False when the button
    // takes no pointer (inactive or not interactable).
    bool tap();
    // The finger lifted off a held button: the release, then the click if the button still takes
    // one (a press that switched the button off gets no click). False when it was not held.
    bool lift();
    bool clickable() const;
    bool held() const { return held_; }

private:
    bool held_ = false;
};

// A full-screen panel (completed, failed, loading, alerts): while active, the front ends show it
// over the game with the labels and buttons beneath it, and only the topmost panel's buttons take
// keys there.
//
// Active panels stack by `sort_order`, then by creation: the higher order is on top, and of two
// equal orders the panel created later (a panel inside another is created after it). A scene's
// own panels keep kSceneOrder. A panel that outlives the scenes (kept alive from the first scene:
// an advert countdown, an alert) takes kOverlayOrder or more, or every panel a later scene
// creates would cover it; what must cover the overlays too takes a higher order still.
class Panel : public Component {
public:
    FURROW_COMPONENT(Panel)
    static constexpr int kSceneOrder = 0;
    static constexpr int kOverlayOrder = 100;

    Panel() = default;
    explicit Panel(std::string heading, int order = kSceneOrder) : title(std::move(heading)), sort_order(order) {}
    std::string title;
    int sort_order = kSceneOrder;
};

// The active and enabled panels of the live objects, bottom to top.
std::vector<Panel*> panels_bottom_to_top(const Engine& engine);
// The topmost of them, or null.
Panel* top_panel(const Engine& engine);

// A layout rectangle: position of a UI element relative to its anchor, in canvas units.
class RectTransform : public Component {
public:
    FURROW_COMPONENT(RectTransform)
    Vec2 anchored_position;
    Vec2 size{100, 30};
};

// An image; a filled image shows `fill_amount` (0..1) of itself, as a progress bar does.
class Image : public Component {
public:
    FURROW_COMPONENT(Image)
    bool filled = false;
    float fill_amount = 1.0f;
    std::string sprite;
};

class Slider : public Component {
public:
    FURROW_COMPONENT(Slider)
    std::string label;  // what the front ends print beside it; empty: the object's name
    float min_value = 0;
    float max_value = 1;
    float value = 0;
    void set_value(float v);
    float normalized() const;
};

}  // namespace furrow::engine
