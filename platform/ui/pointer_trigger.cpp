#include "platform/ui/pointer_trigger.h"

#include <algorithm>

namespace furrow::engine {

FURROW_NO_HANDLERS(PointerEventTrigger)

bool PointerEventTrigger::tap() {
    if (!is_active_and_enabled()) return false;
    // A callback may clear the list or hide the object, or destroy this trigger at the end of the frame.
    const std::vector<PointerEntry> snapshot = entries;
    for (PointerEvent kind : {PointerEvent::down, PointerEvent::up, PointerEvent::click})
        for (const PointerEntry& entry : snapshot)
            if (entry.event == kind) entry.callback();
    return true;
}

bool PointerEventTrigger::handles(PointerEvent event) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const PointerEntry& e) { return e.event == event && e.callback.live(); });
}

}  // namespace furrow::engine
