/*
 * Keeps pending calls in due order and runs them from a moving front. schedule() puts a call in
 * waiting_ or straight into timeline_; once a frame fire_due() merges the waiting calls whose
 * frame has come, then moves head_ over everything due. Entries before head_ are spent, so
 * searches begin at head_. Cancelling blanks an entry where it sits instead of erasing it, so
 * positions hold while a call is running.
 */
#include "platform/engine/delayed_calls.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/engine/engine.h"

namespace furrow::engine {

void DelayedCalls::schedule(Component& owner, Callback callback, double seconds) {
    if (!callback) return;
    // Infinity passes this test and sorts behind every finite due time.
    if (std::isnan(seconds) || seconds < 0) seconds = 0;
    Entry entry{clock_.scaled_now + seconds, owner.handle(), callback.direct(), callback.argument(),
                static_cast<std::uint32_t>(clock_.frame + 1)};
    // The direct form calls a member on the owner, so it fits only a callback that targets the
    // owner. Others go to kept_, and the entry's argument becomes their index there.
    if (!entry.call || callback.target_handle() != owner.handle()) {
        std::int32_t index;
        if (!free_kept_.empty()) {
            index = free_kept_.back();
            free_kept_.pop_back();
            kept_[static_cast<std::size_t>(index)] = std::move(callback);
        } else {
            index = static_cast<std::int32_t>(kept_.size());
            kept_.push_back(std::move(callback));
        }
        entry.call = &run_kept;
        entry.argument = index;
    }
    // Due already: it waits for the next frame without blocking the calls that are due now.
    if (seconds <= kTimeSlack)
        waiting_.push_back(entry);
    else
        insert(entry);
}

// With 1, 2, 2, 3 pending, a new call due at 2 lands just before the 3.
void DelayedCalls::insert(const Entry& entry) {
    // Calls with equal due times run in the order they were scheduled.
    auto pos = std::upper_bound(timeline_.begin() + static_cast<std::ptrdiff_t>(head_), timeline_.end(), entry.due,
                                [](double due, const Entry& e) { return due < e.due; });
    timeline_.insert(pos, entry);
}

void DelayedCalls::admit_waiting() {
    const auto frame = static_cast<std::uint32_t>(clock_.frame);
    // The signed difference survives the 32-bit wrap: a call for frame 4294967295 tested at frame
    // 0 gives -1, so it is ready.
    auto ready = [frame](const Entry& e) { return static_cast<std::int32_t>(e.not_before_frame - frame) <= 0; };
    // In scheduling order, so the ready ones come first; usually they are all ready.
    std::size_t n = waiting_.size();
    // waiting_ must not be empty here. A call made in on_update of this frame is not ready yet;
    // since the last entry failed the test, the loop below stops before the end.
    if (!ready(waiting_.back())) {
        n = 0;
        while (ready(waiting_[n]))
            ++n;
    }
    if (n == 0) return;
    // No sorting is needed: scaled time does not run backwards, so each waiting call is within
    // kTimeSlack of now and runs in this phase.
    if (head_ == timeline_.size() && n == waiting_.size()) {
        // Nothing else pending: the waiting calls become the timeline (the usual case).
        timeline_.swap(waiting_);
        waiting_.clear();
        head_ = 0;
        return;
    }
    if (head_ == timeline_.size()) {
        timeline_.assign(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(n));
        head_ = 0;
    } else {
        for (std::size_t i = 0; i < n; ++i)
            insert(waiting_[i]);
    }
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(n));
}

void DelayedCalls::run_kept(Component& owner, int index) {
    DelayedCalls& calls = owner.engine().delayed_calls();
    // Moved out and its slot freed before it runs, so the callback can schedule another kept call,
    // which may reuse the slot or reallocate kept_.
    const Callback callback = std::move(calls.kept_[static_cast<std::size_t>(index)]);
    calls.kept_[static_cast<std::size_t>(index)] = {};
    calls.free_kept_.push_back(index);
    try {
        callback();
    } catch (const std::exception& ex) {
        // Only a callback without a target lets its exception out.
        calls.log_.error(callback.description() + ": " + ex.what());
    }
}

bool DelayedCalls::matches(const Entry& e, detail::BindingId binding) const {
    if (e.call == &run_kept) return kept_[static_cast<std::size_t>(e.argument)].binding() == binding;
    return detail::binding_of(e.call) == binding;
}

void DelayedCalls::forget(Entry& e) {
    if (e.call == &run_kept) {
        kept_[static_cast<std::size_t>(e.argument)] = {};
        free_kept_.push_back(e.argument);
    }
    // due and not_before_frame stay as they were, because the sorted search and the readiness test
    // still read them.
    e.owner = {};
    e.call = nullptr;
}

template <class Match>
void DelayedCalls::cancel_where(const Component& owner, Match&& match) {
    for (std::size_t i = head_; i < timeline_.size(); ++i)
        if (Entry& e = timeline_[i]; e.owner == owner.handle() && match(e)) forget(e);
    for (Entry& e : waiting_)
        if (e.owner == owner.handle() && match(e)) forget(e);
}

void DelayedCalls::cancel(const Component& owner, detail::BindingId binding) {
    cancel_where(owner, [&](const Entry& e) { return matches(e, binding); });
}

void DelayedCalls::cancel_all(const Component& owner) {
    cancel_where(owner, [](const Entry&) { return true; });
}

// A call that is running is already behind head_, so a handler asking about itself gets false
// unless it has been scheduled again.
bool DelayedCalls::pending(const Component& owner, detail::BindingId binding) const {
    auto is = [&](const Entry& e) { return e.owner == owner.handle() && matches(e, binding); };
    return std::any_of(timeline_.begin() + static_cast<std::ptrdiff_t>(head_), timeline_.end(), is) ||
           std::any_of(waiting_.begin(), waiting_.end(), is);
}

std::size_t DelayedCalls::queued() const {
    auto live = [](const Entry& e) { return static_cast<bool>(e.owner); };
    return static_cast<std::size_t>(
        std::count_if(timeline_.begin() + static_cast<std::ptrdiff_t>(head_), timeline_.end(), live) +
        std::count_if(waiting_.begin(), waiting_.end(), live));
}

void DelayedCalls::report(Component& owner, const Entry& e, const std::exception& error) {
    const HandlerEntry* handler = detail::handler_with(owner.handlers(), detail::binding_of(e.call));
    log_.error(std::string(owner.type_name()) + "." + (handler ? std::string(handler->name) : "(member)") + ": " +
               error.what());
}

void DelayedCalls::fire_due() {
    if (!waiting_.empty()) admit_waiting();
    const double now = clock_.scaled_now + kTimeSlack;
    while (head_ < timeline_.size()) {
        // Copied: the call may schedule more and move the list.
        Entry e = timeline_[head_];
        if (e.due > now) break;
        // Stepped past before the call, so cancelling from inside it leaves the running entry
        // alone and an exception does not bring it round again.
        ++head_;
        Component* owner = e.owner.get();
        if (!owner) {
            // A cancelled entry has a null handle and was cleaned up then; one whose owner died
            // may still hold a kept_ slot.
            if (e.owner) forget(e);  // its owner was destroyed
            continue;
        }
        try {
            e.call(*owner, e.argument);
        } catch (const std::exception& ex) {
            report(*owner, e, ex);
        }
    }
    // Spent entries go once they outnumber the rest: 300 of 500 are erased, 300 of 700 stay, so
    // the cost of shifting is spread over many calls.
    if (head_ > 256 && head_ * 2 > timeline_.size()) {
        timeline_.erase(timeline_.begin(), timeline_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

}  // namespace furrow::engine
