#include "app/play/keys.h"

#include <algorithm>
#include <cmath>

namespace furrow::app::play {

char key_char(Key key) {
    const auto code = static_cast<std::int32_t>(key);
    return code > ' ' && code < 127 ? static_cast<char>(code) : 0;
}

Action action_for(Key key) {
    switch (key) {
        case Key::up: return {.kind = ActionKind::move, .dz = 1};
        case Key::down: return {.kind = ActionKind::move, .dz = -1};
        case Key::left: return {.kind = ActionKind::move, .dx = -1};
        case Key::right: return {.kind = ActionKind::move, .dx = 1};
        case Key::space: return {.kind = ActionKind::brake};
        case Key::resize: return {.kind = ActionKind::resize};
        default: break;
    }
    const char c = key_char(key);
    switch (c) {
        case 'w':
        case 'W': return {.kind = ActionKind::move, .dz = 1};
        case 's':
        case 'S': return {.kind = ActionKind::move, .dz = -1};
        case 'a':
        case 'A': return {.kind = ActionKind::move, .dx = -1};
        case 'd':
        case 'D': return {.kind = ActionKind::move, .dx = 1};
        case '?': return {.kind = ActionKind::help};
        case 'q':
        case 'Q': return {.kind = ActionKind::quit};
        case 'l':
        case 'L': return {.kind = ActionKind::log};
        case '+':
        case '=': return {.kind = ActionKind::zoom_in};
        case '-':
        case '_': return {.kind = ActionKind::zoom_out};
        case 0: return {};
        default: return {.kind = ActionKind::button, .hotkey = c};
    }
}

bool free_for_buttons(char c) { return action_for(key_of(c)).kind == ActionKind::button; }

void HeldAxis::press(int direction) {
    const bool repeat = held_ > 0 && direction == direction_;
    direction_ = direction;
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
    if (action.dx) x_.press(action.dx);
    if (action.dz) z_.press(action.dz);
}

void MoveState::advance(double dt) {
    x_.advance(dt);
    z_.advance(dt);
    if (brake_held_ > 0) brake_held_ -= dt;
    if (brake_held_ <= 0) brake_held_ = 0, brake_seen_ = false;
}

void MoveState::release() {
    x_.release();
    z_.release();
    brake_held_ = 0;
    brake_seen_ = false;
}

}  // namespace furrow::app::play
