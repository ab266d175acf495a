#pragma once
// Animators (a small state machine moved by named triggers) and cutscene timelines.

#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine {

// Plays its current state while enabled. Triggers move it along the transitions the scene gave
// it; a trigger with no transition from the current state is remembered but changes nothing.
class Animator : public Component {
public:
    FURROW_COMPONENT(Animator)
    Animator() = default;
    explicit Animator(std::string initial_state) : state_(std::move(initial_state)) {}

    // trigger -> state, from any state
    std::map<std::string, std::string, std::less<>> transitions;

    void set_trigger(std::string_view trigger);
    const std::string& state() const { return state_; }
    const std::string& last_trigger() const { return last_trigger_; }
    int trigger_count() const { return trigger_count_; }
    // Seconds of scaled time the current state has played while enabled, read off the engine's
    // clock so that an animator costs a frame nothing.
    double state_time() const;
    void on_enable() override;
    void on_disable() override;

private:
    std::string state_ = "Idle";
    std::string last_trigger_;
    int trigger_count_ = 0;
    double played_ = 0;         // before the stretch under way
    double playing_since_ = 0;  // engine time the stretch began, while enabled
};

// A cutscene: plays from its start each time its object becomes active, for `length` seconds of
// scaled time, then holds its last frame. Narration lines are what the front ends show.
class TimelinePlayer : public Component {
public:
    FURROW_COMPONENT(TimelinePlayer)
    struct Line {
        double at = 0;  // seconds into the cutscene
        std::string text;
    };

    std::string title;
    double length = 0;
    std::vector<Line> narration;
    // Objects the cutscene hides while it plays, as an activation track would.
    std::vector<Ref<Object>> hide_while_playing;
    // Where the cutscene's camera looks; absent: the timeline's object.
    Ref<Object> focus;

    void on_enable() override;
    void on_update() override;

    void on_disable() override;

    double time() const { return time_; }
    bool playing() const { return is_active_and_enabled() && time_ < length; }
    bool finished() const { return time_ >= length; }
    // The narration line for the current time, or empty.
    const std::string& current_line() const;
    // The enabled cutscene of that engine that started last, or null.
    static TimelinePlayer* current(Engine& engine);

private:
    double time_ = 0;
    // Enabled cutscenes of every engine, in the order they started; kept so that finding the
    // current one looks at those alone.
    static inline std::vector<Ref<TimelinePlayer>> enabled_;
};

}  // namespace furrow::engine
