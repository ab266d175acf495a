/*
 * Moves animators between named states and runs cutscene clocks, where enabling a timeline
 * restarts it and the latest one enabled counts as current.
 */
#include "platform/animation/animation.h"

namespace furrow::engine {

FURROW_NO_HANDLERS(Animator)
FURROW_NO_HANDLERS(TimelinePlayer)

void Animator::set_trigger(std::string_view trigger) {
    last_trigger_.assign(trigger);
    ++trigger_count_;
    // A transition into the state already playing is ignored, so its time runs on.
    if (const auto it = transitions.find(trigger); it != transitions.end() && it->second != state_) {
        state_ = it->second;
        state_time_ = 0;
    }
}

void TimelinePlayer::on_enable() {
    time_ = 0;
    // The shared counter gives a start order even within one frame.
    started_at_ = ++counter_;
    for (const auto& o : hide_while_playing)
        if (o) o->set_active(false);
}

void TimelinePlayer::on_update() {
    if (time_ < length) time_ += engine().delta_time();
}

const std::string& TimelinePlayer::current_line() const {
    static const std::string none;
    const std::string* line = &none;
    // The last listed match wins, so narration must be in rising time order: with lines at 0, 2
    // and 5, time 3 gives the second.
    for (const auto& l : narration)
        if (l.at <= time_) line = &l.text;
    return *line;
}

TimelinePlayer* TimelinePlayer::current(Engine& engine) {
    TimelinePlayer* best = nullptr;
    for (TimelinePlayer* t : engine.find_components<TimelinePlayer>())
        if (t->is_active_and_enabled() && (!best || t->started_at_ > best->started_at_)) best = t;
    return best;
}

}  // namespace furrow::engine
