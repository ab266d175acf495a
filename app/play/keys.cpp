/*
 * Maps keys to actions through one table, and turns press-only input into held movement. A key
 * becomes an action in action_for; MoveState::apply feeds move and brake actions into timers, and
 * advance runs those down by the elapsed seconds. Presses must keep arriving before the hold runs
 * out, or the axis decays to zero.
 */
#include "app/play/keys.h"

#include <algorithm>
#include <cmath>

namespace furrow::app::play {

char key_char(Key key) {
    const auto code = static_cast<std::int32_t>(key);
    // The range is tested before narrowing to char; space and DEL fall outside it, so space acts
    // through the table alone.
    return code > ' ' && code < 127 ? static_cast<char>(code) : 0;
}

namespace {

constexpr Action move(int dx, int dz) { return {.kind = ActionKind::move, .dx = dx, .dz = dz}; }
constexpr Action act(ActionKind kind) { return {.kind = kind}; }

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

Action action_for(Key key) {
    // The table goes first: 'w' moves, while 'e' falls through to a button with hotkey 'e'.
    if (const KeptKey* k = kept(key)) return k->action;
    if (const char c = key_char(key)) return {.kind = ActionKind::button, .hotkey = c};
    return {};
}

bool free_for_buttons(char c) { return key_char(key_of(c)) != 0 && !kept(key_of(c)); }

void HeldAxis::press(int direction) {
    const bool repeat = held_ > 0 && direction == direction_;
    direction_ = direction;
    // A repeat never shortens the hold: 0.40 s after a first press 0.15 is left and stays; with
    // 0.05 left it rises to 0.12. A change of direction counts as a first press.
    held_ = repeat ? std::max(held_, kRepeatHold) : kFirstHold;
    value_ = static_cast<float>(direction);
}

void HeldAxis::advance(double dt) {
    if (held_ > 0) {
        held_ -= dt;
        if (held_ > 0) return;
        // The part of the frame after the hold ended already decays.
        dt = -held_;
        held_ = 0;
    }
    // With 0.02 s held and a 0.05 s frame, 0.03 s decays: a step of 0.2, so 1 becomes 0.8.
    const float step = static_cast<float>(dt / kDecay);
    value_ = value_ > 0 ? std::max(0.0f, value_ - step) : std::min(0.0f, value_ + step);
    if (value_ == 0) direction_ = 0;
}

void MoveState::apply(const Action& action) {
    if (action.kind == ActionKind::brake) {
        brake_held_ = brake_seen_ ? std::max(brake_held_, HeldAxis::kRepeatHold) : HeldAxis::kFirstHold;
        brake_seen_ = true;
        return;
    }
    if (action.kind != ActionKind::move) return;
    // Zero says nothing about this axis; pressing it with 0 would stop a direction still held
    // there.
    if (action.dx) x_.press(action.dx);
    if (action.dz) z_.press(action.dz);
}

void MoveState::advance(double dt) {
    x_.advance(dt);
    z_.advance(dt);
    if (brake_held_ > 0) brake_held_ -= dt;
    // Once the hold lapses, the next brake press gets the long first hold again.
    if (brake_held_ <= 0) brake_held_ = 0, brake_seen_ = false;
}

void MoveState::release() {
    x_.release();
    z_.release();
    brake_held_ = 0;
    brake_seen_ = false;
}

}  // namespace furrow::app::play
