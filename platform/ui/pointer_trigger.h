#pragma once
// Pointer events on an object that is no button: a tap on an alert's backdrop, say. The trigger
// holds entries, each an event kind and a callback; a tap runs the entries of pointer down, then
// up, then click, each kind in the order its entries were added. An entry whose target is gone
// is skipped (callback.h), and entries added or cleared by a callback take effect from the next
// tap.

#include <vector>

#include "platform/engine/callback.h"
#include "platform/engine/engine.h"

namespace furrow::engine {

enum class PointerEvent { down, up, click };

struct PointerEntry {
    PointerEvent event = PointerEvent::click;
    Callback callback;
};

class PointerEventTrigger : public Component {
public:
    FURROW_COMPONENT(PointerEventTrigger)

    std::vector<PointerEntry> entries;

    // A tap reaches the trigger only while it is enabled on an object shown; returns whether it did.
    bool tap();
    // Whether a tap would run anything of that kind.
    bool handles(PointerEvent event) const;
};

}  // namespace furrow::engine
