#pragma once
// Keys and what they do, in every front end: the terminal's curses layer and the page turn their
// key codes into Key values; everything from here on is plain code the tests drive without either.
//
// A terminal reports key presses, never releases: holding a key sends one press, a pause of about
// half a second, then repeats every 30 to 50 ms, and only the last key held repeats. So a press
// standing alone is a tap and nudges: a small deflection, kept through the repeat delay so a
// hold that follows does not stutter. Presses that come as fast as repeats are a held key: the
// deflection grows to full and lasts a little after each repeat, then decays to zero. A held key
// that another movement key takes the repeats from (up held while a turn is pressed) stays held
// while that key is pressed and through its repeat delay: the player may well still hold it.
//
// A real keyboard reports each key going down and coming up, so the same axes are fed the other
// way: a key down is held until its key up, growing to full as a held key does, and decays once
// it is up; any number of keys are held at once (steering while the throttle is down). Of two
// opposite keys held, the later one steers, and the other again once the later one is up.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace furrow::app::core {

// Printable keys are their ASCII code; the others sit above the byte range.
enum class Key : std::int32_t {
    none = 0,
    tab = '\t',
    enter = '\n',
    escape = 27,
    space = ' ',
    up = 0x1000,
    down,
    left,
    right,
    resize,
};

inline constexpr Key key_of(char c) { return static_cast<Key>(static_cast<unsigned char>(c)); }
// The printable character of a key, or 0.
char key_char(Key key);
// A browser's name for a key ("ArrowUp", "Enter", "Escape", "Tab", " ", "a"): the key, or none
// for a key the game has no use for (Shift, F5, a letter outside ASCII).
std::optional<Key> key_named(std::string_view name);
// "[k]", or "[ ]" for no key.
std::string key_label(char key);

enum class ActionKind {
    none,
    move,        // dx/dz: one direction held
    brake,       // space
    help,        // '?': the help screen, on or off
    quit,        // 'q': asks to confirm
    log,         // 'l': the message pane, larger or smaller
    journal,     // 'j': every message, and the engine log
    zoom_in,     // '+'
    zoom_out,    // '-'
    focus_next,  // Tab: the next button of a menu
    activate,    // Enter: the focused button
    back,        // Esc: out of the screen on top
    background,  // 'b': the application to the background and back
    look,        // 'x': names what lies under a cursor on the map
    resize,
    button,  // any other printable key: the button with that hotkey, if one is shown
};

struct Action {
    ActionKind kind = ActionKind::none;
    int dx = 0;  // -1 left, +1 right
    int dz = 0;  // -1 back, +1 forward
    char hotkey = 0;
    friend bool operator==(const Action&, const Action&) = default;
};

// The keys the front end keeps for itself on every screen, one row per key (letters in both
// cases): movement, Tab, Enter, Esc, '?', 'q', 'b', the log, journal and zoom keys and the look key. A
// button's hotkey is never one of them, whatever the scene asks for. A screen with no use for a
// kept key ignores it; a screen that gives one an action handles its kind. Adding a key the front
// end keeps is a row here (with a kind for it), never a check elsewhere.
struct KeptKey {
    Key key;
    Action action;
};
std::span<const KeptKey> kept_keys();

// The kept key's action; any other printable key is a button hotkey; anything else does nothing.
Action action_for(Key key);
// Whether a button may use `c` as its hotkey: a printable key the front end does not keep.
bool free_for_buttons(char c);

// One movement axis held from key presses.
class HeldAxis {
public:
    // The deflection of a tap.
    static constexpr float kTapValue = 0.25f;
    // A tap keeps its deflection this long: the terminal's delay before a held key repeats.
    static constexpr double kRepeatDelay = 0.5;
    // Presses closer together than this are a key's auto-repeat; a held key lasts this long after
    // each of them.
    static constexpr double kRepeatGap = 0.12;
    // Seconds from a tap's deflection to full while the repeats come.
    static constexpr double kRamp = 0.2;
    // Seconds from full deflection to zero once the key is let go.
    static constexpr double kDecay = 0.15;

    // A terminal's press: a tap, or a repeat of a held key.
    void press(int direction);
    // A key of another axis was pressed: a held key stays held through that key's repeat delay.
    void bridge();
    // A keyboard's key down and key up: held in between.
    void hold(int direction);
    void let_go(int direction);
    void advance(double dt);
    void release() { *this = {}; }
    float value() const { return value_; }
    // The key repeats, or is down: the player holds it.
    bool held() const { return repeating_; }

private:
    void start(int direction);

    int direction_ = 0;
    bool down_[2] = {false, false};  // a keyboard's keys down: the negative and the positive one
    double hold_ = 0;           // seconds the deflection still holds before it decays
    double since_press_ = 1e9;  // seconds since the last press
    bool repeating_ = false;
    float value_ = 0;
};

class MoveState {
public:
    // A terminal's press of a movement key or the brake.
    void apply(const Action& action);
    // A keyboard's movement key or brake down, and up again.
    void hold(const Action& action);
    void let_go(const Action& action);
    void advance(double dt);
    void release();
    float x() const { return x_.value(); }
    float z() const { return z_.value(); }
    bool brake() const { return brake_held_ > 0 || brake_down_; }

private:
    HeldAxis x_, z_;
    double brake_held_ = 0;
    bool brake_seen_ = false;
    bool brake_down_ = false;
};

}  // namespace furrow::app::core
