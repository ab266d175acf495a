#include "platform/engine/delayed_calls.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/log.h"

namespace furrow::engine {

void DelayedCalls::schedule(Component& target, std::size_t handler_index, double seconds) {
    const Entry entry{clock_.scaled_now + std::max(seconds, 0.0), target.handle(),
                      target.handlers().entries()[handler_index].call, static_cast<std::uint32_t>(handler_index),
                      static_cast<std::uint32_t>(clock_.frame + 1)};
    // Calls with equal due times run in the order they were scheduled.
    auto pos = std::upper_bound(timeline_.begin() + static_cast<std::ptrdiff_t>(head_), timeline_.end(), entry.due,
                                [](double due, const Entry& e) { return due < e.due; });
    timeline_.insert(pos, entry);
}

template <class Match>
void DelayedCalls::cancel_where(Component& target, Match&& match) {
    for (std::size_t i = head_; i < timeline_.size(); ++i) {
        Entry& e = timeline_[i];
        if (e.target == target.handle() && match(e)) e.target = {};
    }
}

void DelayedCalls::cancel(Component& target, std::size_t handler_index) {
    cancel_where(target, [&](const Entry& e) { return e.handler == handler_index; });
}

void DelayedCalls::cancel_all(Component& target) {
    cancel_where(target, [](const Entry&) { return true; });
}

bool DelayedCalls::pending(const Component& target, std::size_t handler_index) const {
    for (std::size_t i = head_; i < timeline_.size(); ++i)
        if (timeline_[i].target == target.handle() && timeline_[i].handler == handler_index) return true;
    return false;
}

void DelayedCalls::fire_due() {
    const double now = clock_.scaled_now + kTimeSlack;
    const auto frame = static_cast<std::uint32_t>(clock_.frame);
    while (head_ < timeline_.size()) {
        // Copied: the call may schedule more and move the list.
        const Entry e = timeline_[head_];
        const auto frames_early = static_cast<std::int32_t>(e.not_before_frame - frame);
        if (e.due > now || frames_early > 0) break;
        ++head_;
        Component* target = e.target.get();
        if (!target) continue;
        try {
            e.call(*target, 0);
        } catch (const std::exception& ex) {
            const HandlerEntry& handler = target->handlers().entries()[e.handler];
            log_.error(std::string(target->type_name()) + "." + std::string(handler.name) + ": " + ex.what());
        }
    }
    if (head_ > 256 && head_ * 2 > timeline_.size()) {
        timeline_.erase(timeline_.begin(), timeline_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

}  // namespace furrow::engine
