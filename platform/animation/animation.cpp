/*
 * Tracks state time for trigger-driven animators and playback time for cutscenes. An animator
 * reads the engine clock on demand, adding finished stretches to the one under way, while a
 * cutscene adds up frame deltas. Cutscenes also share one list, updated on enable and disable,
 * from which the current one is found.
 */
#include "platform/animation/animation.h"

namespace furrow::engine {

FURROW_NO_HANDLERS(Animator)
FURROW_NO_HANDLERS(TimelinePlayer)

void Animator::set_trigger(std::string_view trigger) {
    last_trigger_.assign(trigger);
    ++trigger_count_;
    // A trigger leading to the state already playing doesn't restart its time.
    if (const auto it = transitions.find(trigger); it != transitions.end() && it->second != state_) {
        state_ = it->second;
        played_ = 0;
        playing_since_ = engine().time();
    }
}

double Animator::state_time() const {
    return played_ + (is_active_and_enabled() ? engine().time() - playing_since_ : 0.0);
}

void Animator::on_enable() { playing_since_ = engine().time(); }

void Animator::on_disable() { played_ += engine().time() - playing_since_; }

void TimelinePlayer::on_enable() {
    time_ = 0;
    // Removing the old entry first keeps the list free of duplicates and moves a restarted
    // cutscene to the end; dead references go too.
    std::erase_if(enabled_, [this](const Ref<TimelinePlayer>& t) { return !t || t.get() == this; });
    enabled_.emplace_back(this);
    for (const auto& o : hide_while_playing)
        if (o) o->set_active(false);
}

void TimelinePlayer::on_disable() {
    std::erase_if(enabled_, [this](const Ref<TimelinePlayer>& t) { return !t || t.get() == this; });
}

void TimelinePlayer::on_update() {
    if (time_ < length) time_ += engine().delta_time();
}

const std::string& TimelinePlayer::current_line() const {
    static const std::string none;
    const std::string* line = &none;
    // The last match in list order wins, so narration must be sorted by time.
    for (const auto& l : narration)
        if (l.at <= time_) line = &l.text;
    return *line;
}

TimelinePlayer* TimelinePlayer::current(Engine& engine) {
    for (auto it = enabled_.rbegin(); it != enabled_.rend(); ++it)
        if (TimelinePlayer* t = it->get(); t && &t->engine() == &engine && t->is_active_and_enabled()) return t;
    return nullptr;
}

}  // namespace furrow::engine
