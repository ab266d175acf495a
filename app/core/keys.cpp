/*
 * Maps keys to actions through one table of kept keys, and turns movement and brake actions into
 * deflections that grow, hold and decay over time. Terminal presses enter through apply and
 * keyboard downs and ups through hold and let_go; both set the same axis state, which advance then
 * moves on by the frame's seconds. Each axis is driven by how long its hold still lasts and
 * whether the key counts as repeating. While the hold lasts a repeating key grows, and when it
 * runs out the value falls to zero.
 */
#include "app/core/keys.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace furrow::app::core {

char key_char(Key key) {
    const auto code = static_cast<std::int32_t>(key);
    // Space is left out along with the control codes and 127, so it never becomes a hotkey.
    return code > ' ' && code < 127 ? static_cast<char>(code) : 0;
}

namespace {

constexpr Action move(int dx, int dz) { return {.kind = ActionKind::move, .dx = dx, .dz = dz}; }
constexpr Action act(ActionKind kind) { return {.kind = kind}; }

// Lookup compares exact key values, so a letter needs a row for each case.
constexpr KeptKey kKept[] = {
    {Key::up, move(0, 1)},
    {key_of('w'), move(0, 1)},
    {key_of('W'), move(0, 1)},
    {Key::down, move(0, -1)},
    {key_of('s'), move(0, -1)},
    {key_of('S'), move(0, -1)},
    {Key::left, move(-1, 0)},
    {key_of('a'), move(-1, 0)},
    {key_of('A'), move(-1, 0)},
    {Key::right, move(1, 0)},
    {key_of('d'), move(1, 0)},
    {key_of('D'), move(1, 0)},
    {Key::space, act(ActionKind::brake)},
    {Key::tab, act(ActionKind::focus_next)},
    {Key::enter, act(ActionKind::activate)},
    {Key::escape, act(ActionKind::back)},
    {key_of('?'), act(ActionKind::help)},
    {key_of('q'), act(ActionKind::quit)},
    {key_of('Q'), act(ActionKind::quit)},
    {key_of('b'), act(ActionKind::background)},
    {key_of('B'), act(ActionKind::background)},
    {key_of('l'), act(ActionKind::log)},
    {key_of('L'), act(ActionKind::log)},
    {key_of('j'), act(ActionKind::journal)},
    {key_of('J'), act(ActionKind::journal)},
    {key_of('+'), act(ActionKind::zoom_in)},
    {key_of('='), act(ActionKind::zoom_in)},
    {key_of('-'), act(ActionKind::zoom_out)},
    {key_of('_'), act(ActionKind::zoom_out)},
    {key_of('x'), act(ActionKind::look)},
    {key_of('X'), act(ActionKind::look)},
    {Key::resize, act(ActionKind::resize)},
};

const KeptKey* kept(Key key) {
    for (const KeptKey& k : kKept)
        if (k.key == key) return &k;
    return nullptr;
}

}  // namespace

std::span<const KeptKey> kept_keys() { return kKept; }

std::optional<Key> key_named(std::string_view name) {
    struct Named {
        std::string_view name;
        Key key;
    };
    static constexpr Named kNamed[] = {
        {"ArrowUp", Key::up}, {"ArrowDown", Key::down}, {"ArrowLeft", Key::left}, {"ArrowRight", Key::right},
        {"Enter", Key::enter}, {"Escape", Key::escape}, {"Tab", Key::tab},        {" ", Key::space},
    };
    for (const Named& n : kNamed)
        if (n.name == name) return n.key;
    // Only a single byte can match here: a letter outside ASCII takes several bytes in UTF-8, and
    // a control character has no printable form.
    if (name.size() == 1 && key_char(key_of(name[0]))) return key_of(name[0]);
    return std::nullopt;
}

std::string key_label(char key) { return key ? std::string("[") + key + "]" : std::string("[ ]"); }

Action action_for(Key key) {
    // The kept keys are looked up first, so one of them never reaches a scene as a button's
    // hotkey.
    if (const KeptKey* k = kept(key)) return k->action;
    if (const char c = key_char(key)) return {.kind = ActionKind::button, .hotkey = c};
    return {};
}

bool free_for_buttons(char c) { return key_char(key_of(c)) != 0 && !kept(key_of(c)); }

void HeldAxis::press(int direction) {
    // Must be read before since_press_ is reset on the next line. A press the other way is never a
    // repeat, however quickly it comes.
    const bool repeat = direction == direction_ && since_press_ < kRepeatGap;
    since_press_ = 0;
    if (repeat) {
        // From now on the repeats say how long it lasts, not the tap before them.
        repeating_ = true;
        hold_ = kRepeatGap;
        return;
    }
    // A tap, or the first press of a hold: it cannot be told yet which. It never lowers what a
    // key pressed again the same way still has.
    const float kept = direction == direction_ ? std::fabs(value_) : 0.0f;
    direction_ = direction;
    repeating_ = false;
    hold_ = kRepeatDelay;
    // A press the same way at 0.6 stays at 0.6, while one the other way starts afresh at 0.25.
    value_ = static_cast<float>(direction) * std::max(kept, kTapValue);
}

void HeldAxis::hold(int direction) {
    if (direction == 0) return;
    down_[direction > 0 ? 1 : 0] = true;
    start(direction);
}

void HeldAxis::start(int direction) {
    // A key down again the same way (a keyboard's own repeat) keeps what it has grown to.
    const float kept = direction == direction_ ? std::fabs(value_) : 0.0f;
    direction_ = direction;
    value_ = static_cast<float>(direction) * std::max(kept, kTapValue);
    repeating_ = true;
    // The hold has no end of its own, so advance keeps growing the value to full and holding it
    // there until let_go sets the hold to zero.
    hold_ = std::numeric_limits<double>::infinity();
}

void HeldAxis::let_go(int direction) {
    // A key up with no key down on record is ignored, for instance one that arrives after
    // release() has cleared the state.
    if (direction == 0 || !down_[direction > 0 ? 1 : 0]) return;
    down_[direction > 0 ? 1 : 0] = false;
    // If the key let go was the earlier of the two, it was not steering, and the axis goes on
    // unchanged.
    if (down_[direction > 0 ? 0 : 1]) {
        // The opposite key is still down: it steers again.
        if (direction_ == direction) start(-direction);
        return;
    }
    // The value is left as it is; the next advance starts its decay.
    hold_ = 0;
    repeating_ = false;
}

// Lengthens the hold of a repeating key only, to at least 0.5 + 0.12 = 0.62 seconds. A lone tap
// gets no extension, and max leaves a keyboard's endless hold alone.
void HeldAxis::bridge() {
    // Until the other key's first repeat, and a repeat's gap after it.
    if (repeating_) hold_ = std::max(hold_, kRepeatDelay + kRepeatGap);
}

void HeldAxis::advance(double dt) {
    since_press_ += dt;
    if (hold_ > 0) {
        if (repeating_) {
            // Covers the 0.75 between a tap and full deflection in kRamp seconds: a frame of 0.05
            // adds 0.1875, taking 0.25 to 0.4375.
            const float grown = std::fabs(value_) + static_cast<float>(dt / kRamp) * (1.0f - kTapValue);
            value_ = static_cast<float>(direction_) * std::min(1.0f, grown);
        }
        // With 0.02 seconds of hold left and a frame of 0.05, hold_ becomes -0.03, which leaves
        // 0.03 seconds of decay for this frame.
        hold_ -= dt;
        if (hold_ > 0) return;
        // The part of the frame after the hold ended already decays.
        dt = -hold_;
        hold_ = 0;
        repeating_ = false;
    }
    const float step = static_cast<float>(dt / kDecay);
    // Clamped at zero from either side, so a long frame cannot carry the value over into the
    // opposite direction.
    value_ = value_ > 0 ? std::max(0.0f, value_ - step) : std::min(0.0f, value_ + step);
    if (value_ == 0) direction_ = 0;
}

void MoveState::apply(const Action& action) {
    if (action.kind == ActionKind::brake) {
        // The first press must last through the terminal's repeat delay or the brake would drop
        // out before the repeats begin. Later presses top the time up to at least 0.12 seconds and
        // never cut short what is left of the first 0.5.
        brake_held_ = brake_seen_ ? std::max(brake_held_, HeldAxis::kRepeatGap) : HeldAxis::kRepeatDelay;
        brake_seen_ = true;
        return;
    }
    if (action.kind != ActionKind::move) return;
    if (action.dx) {
        x_.press(action.dx);
        // The terminal now repeats only this newer key, so the other axis needs its hold stretched
        // to survive the silence.
        z_.bridge();
    }
    if (action.dz) {
        z_.press(action.dz);
        x_.bridge();
    }
}

void MoveState::hold(const Action& action) {
    if (action.kind == ActionKind::brake) brake_down_ = true;
    if (action.kind != ActionKind::move) return;
    // An action that moves along one axis has 0 for the other, which HeldAxis ignores.
    x_.hold(action.dx);
    z_.hold(action.dz);
}

void MoveState::let_go(const Action& action) {
    if (action.kind == ActionKind::brake) brake_down_ = false;
    if (action.kind != ActionKind::move) return;
    x_.let_go(action.dx);
    z_.let_go(action.dz);
}

void MoveState::advance(double dt) {
    x_.advance(dt);
    z_.advance(dt);
    if (brake_held_ > 0) brake_held_ -= dt;
    // Once the brake runs out, the next press counts as a first one again and gets the long hold.
    if (brake_held_ <= 0) brake_held_ = 0, brake_seen_ = false;
}

void MoveState::release() {
    x_.release();
    z_.release();
    brake_held_ = 0;
    brake_seen_ = false;
    brake_down_ = false;
}

}  // namespace furrow::app::core
