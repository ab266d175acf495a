/*
 * Turns a scroll position into the index of the first item shown, counting the content's active
 * children afresh on each call.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

namespace furrow::engine {

FURROW_NO_HANDLERS(ScrollView)

void ScrollView::set_horizontal_normalized_position(float position) {
    // NaN from a careless division would otherwise stick.
    horizontal_ = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
}

std::vector<Object*> ScrollView::items() const {
    std::vector<Object*> out;
    if (const Object* list = content.get())
        for (Object* child : list->children())
            if (child->active_self()) out.push_back(child);
    return out;
}

std::size_t ScrollView::first_visible() const {
    const std::size_t count = items().size();
    // This test must precede the subtraction, which is unsigned and would wrap. With 7 items, 3
    // visible and position 0.5, the range is 4 and the index 2.
    if (count <= visible_items) return 0;
    const auto range = static_cast<float>(count - visible_items);
    return static_cast<std::size_t>(std::lround(horizontal_ * range));
}

}  // namespace furrow::engine
