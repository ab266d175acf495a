#pragma once
// Delayed calls by name: a component's handler, run after seconds of scaled time.
//
// Calls sit in one list sorted by due time, so a frame looks only at the front and a thousand
// calls not yet due cost nothing. Firing is the hot path and touches only the entry and its
// component; cancelling and asking whether a call is pending walk the queued entries, which
// the game does a few times per level over a handful of calls.

#include <cstdint>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace furrow::engine {

class Component;
class Log;

class DelayedCalls {
public:
    DelayedCalls(const FrameClock& clock, Log& log) : clock_(clock), log_(log) {}

    void schedule(Component& target, std::size_t handler_index, double seconds);
    void cancel(Component& target, std::size_t handler_index);
    void cancel_all(Component& target);
    bool pending(const Component& target, std::size_t handler_index) const;

    // The delayed-call phase of a frame: run every call that is due.
    void fire_due();
    std::size_t queued() const { return timeline_.size() - head_; }

private:
    struct Entry;
    template <class Match>
    void cancel_where(Component& target, Match&& match);

    // 32 bytes, so the firing walk indexes without a multiply.
    struct Entry {
        double due;
        Handle<Component> target;  // null once cancelled
        // Copied from the handler table so that firing does not walk back to it.
        void (*call)(Component& self, int argument);
        std::uint32_t handler;
        // Low bits of the first frame it may run in; compared wrap-safe.
        std::uint32_t not_before_frame;
    };

    const FrameClock& clock_;
    Log& log_;
    std::vector<Entry> timeline_;
    std::size_t head_ = 0;
};

}  // namespace furrow::engine
