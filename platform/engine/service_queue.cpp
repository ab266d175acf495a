/*
 * Entries wait in posting order until deliver() splits them into due and kept, then runs the due
 * batch. Posting, clearing, delivery and destruction each adjust an entry count on the engine,
 * which must stay equal to what its queues hold.
 */
#include "platform/engine/service_queue.h"

#include <utility>

#include "platform/engine/engine.h"

namespace furrow::engine {

ServiceQueue::ServiceQueue(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {
    engine_.register_service_queue(*this);
}

ServiceQueue::~ServiceQueue() {
    // Undelivered entries die with the queue, so their share of the engine's count goes too.
    engine_.service_entries_ -= entries_.size();
    engine_.unregister_service_queue(*this);
}

void ServiceQueue::clear() {
    engine_.service_entries_ -= entries_.size();
    entries_.clear();
}

void ServiceQueue::post(Callback callback, double delay) {
    // A negative delay counts as zero. Posted in frame 10, an entry waits for frame 11 even
    // without delay.
    entries_.push_back(
        {std::move(callback), {}, engine_.unscaled_time() + (delay > 0 ? delay : 0), engine_.frame_count() + 1});
    ++engine_.service_entries_;
}

void ServiceQueue::post_when(std::function<bool()> ready, Callback callback) {
    entries_.push_back({std::move(callback), std::move(ready), 0, engine_.frame_count() + 1});
    ++engine_.service_entries_;
}

void ServiceQueue::deliver() {
    if (entries_.empty()) return;
    const std::uint64_t frame = engine_.frame_count();
    const double now = engine_.unscaled_time() + kTimeSlack;
    // Taken out first: a delivery may post to this queue, or clear it.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // The frame test comes first, so ready is not polled in the posting frame.
        const bool due = frame >= e.not_before_frame && (e.ready ? e.ready() : now >= e.due);
        if (due)
            due_.push_back(std::move(e));
        else if (kept != i)
            entries_[kept++] = std::move(e);
        else
            ++kept;
    }
    // With A, B, C and only B due, C moves to slot 1, kept is 2 and the count drops by one.
    engine_.service_entries_ -= entries_.size() - kept;
    entries_.resize(kept);
    if (due_.empty()) return;
    auto batch = std::move(due_);
    due_.clear();
    for (Entry& e : batch)
        e.callback();
    // Keep the storage for the next batch unless a delivery refilled it.
    if (due_.empty()) {
        batch.clear();
        due_ = std::move(batch);
    }
}

}  // namespace furrow::engine
