#pragma once
// Delayed calls: a Callback run after seconds of scaled time, on behalf of the component that
// scheduled it (its owner).
//
// Rules:
// - A call runs in the delayed-call phase of the first frame whose scaled time reaches its due
//   time, never in the frame it was scheduled in: a call that schedules itself at 0 s runs once
//   a frame, it does not loop.
// - Calls due in the same frame run in due order, equal due times in scheduling order.
// - A pending call survives its owner's object being deactivated or its owner disabled; only
//   cancelling it or destroying the owner ends it, without a word. A call whose target is another
//   component that has gone since is dropped with a log line, as every Callback is.
// - Cancelling by name ends every pending call of the owner that binds that handler, however it
//   was bound (by name or at compile time).
// - A delay that is not a number counts as 0 s; an infinite one never comes.
//
// Calls sit in one list sorted by due time, so a frame looks only at the front and a thousand
// calls not yet due cost nothing. Calls of 0 s wait in a short list of their own until the next
// frame, so they never stand in front of calls that are due now. Firing is the hot path: an entry
// is 32 bytes and calls its owner's member directly when the callback is a member of the owner;
// other callbacks are kept aside and called through the general path.

#include <cstdint>
#include <vector>

#include "platform/engine/callback.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace furrow::engine {

class Component;
class Log;

class DelayedCalls {
public:
    DelayedCalls(const FrameClock& clock, Log& log) : clock_(clock), log_(log) {}

    void schedule(Component& owner, Callback callback, double seconds);
    // Every pending call of `owner` whose callback binds `binding` (detail::binding_of).
    void cancel(const Component& owner, detail::BindingId binding);
    void cancel_all(const Component& owner);
    bool pending(const Component& owner, detail::BindingId binding) const;

    // The delayed-call phase of a frame: run every call that is due.
    void fire_due();
    std::size_t queued() const;

private:
    // 32 bytes, so the firing walk indexes without a multiply.
    struct Entry {
        double due;
        Handle<Component> owner;  // null once cancelled
        // The owner's member, called with `argument`; or run_kept, with the index of a kept callback.
        Callback::Direct call;
        std::int32_t argument;
        // Low bits of the first frame it may run in; compared wrap-safe.
        std::uint32_t not_before_frame;
    };

    static void run_kept(Component& owner, int index);
    void admit_waiting();
    void insert(const Entry& entry);
    template <class Match>
    void cancel_where(const Component& owner, Match&& match);
    bool matches(const Entry& e, detail::BindingId binding) const;
    void forget(Entry& e);
    [[gnu::noinline]] void report(Component& owner, const Entry& e, const std::exception& error);

    const FrameClock& clock_;
    Log& log_;
    std::vector<Entry> timeline_;
    std::size_t head_ = 0;
    // Calls of 0 s (due at once), in scheduling order, until the frame after they were made.
    std::vector<Entry> waiting_;
    // Callbacks that are not a member of their owner, by index; free slots are empty.
    std::vector<Callback> kept_;
    std::vector<std::int32_t> free_kept_;
};

}  // namespace furrow::engine
