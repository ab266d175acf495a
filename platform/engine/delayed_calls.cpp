#include "platform/engine/delayed_calls.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/log.h"

namespace furrow::engine {

void DelayedCalls::schedule(Component& target, std::size_t handler_index, double seconds) {
    Component::InvokeSlot* slot = target.invoke_slot(handler_index);
    ++slot->pending;
    const Entry entry{clock_.scaled_now + std::max(seconds, 0.0), clock_.frame + 1, target.handle(),
                      slot->epoch, static_cast<std::uint32_t>(handler_index)};
    // Calls with equal due times run in the order they were scheduled.
    auto pos = std::upper_bound(timeline_.begin() + static_cast<std::ptrdiff_t>(head_), timeline_.end(),
                                entry.due, [](double due, const Entry& e) { return due < e.due; });
    timeline_.insert(pos, entry);
}

void DelayedCalls::cancel(Component& target, std::size_t handler_index) {
    if (!target.invoke_slots_ || handler_index >= target.handlers().size()) return;
    auto& slot = target.invoke_slots_[handler_index];
    ++slot.epoch;
    slot.pending = 0;
}

void DelayedCalls::cancel_all(Component& target) {
    if (!target.invoke_slots_) return;
    for (std::size_t i = 0; i < target.handlers().size(); ++i) cancel(target, i);
}

bool DelayedCalls::pending(const Component& target, std::size_t handler_index) const {
    return target.invoke_slots_ && handler_index < target.handlers().size() &&
           target.invoke_slots_[handler_index].pending > 0;
}

void DelayedCalls::fire_due() {
    const double now = clock_.scaled_now + kTimeSlack;
    while (head_ < timeline_.size()) {
        // Copied: the call may schedule more and move the list.
        const Entry e = timeline_[head_];
        if (e.due > now || e.not_before_frame > clock_.frame) break;
        ++head_;
        auto* target = static_cast<Component*>(HandleTable::resolve(e.target));
        if (!target) continue;
        auto& slot = target->invoke_slots_[e.handler];
        if (slot.epoch != e.epoch) continue;
        --slot.pending;
        const HandlerEntry& handler = target->handlers_->entries()[e.handler];
        try {
            handler.call(*target, 0);
        } catch (const std::exception& ex) {
            log_.error(std::string(target->type_name()) + "." + std::string(handler.name) + ": " + ex.what());
        }
    }
    if (head_ > 256 && head_ * 2 > timeline_.size()) {
        timeline_.erase(timeline_.begin(), timeline_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

}  // namespace furrow::engine
