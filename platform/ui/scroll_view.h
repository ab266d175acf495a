#pragma once
// A scroll view: a content object whose active children are the items, seen through a viewport
// that holds `visible_items` of them side by side. The horizontal normalised position runs from 0
// (the first items in view) to 1 (the last ones); a value set outside that range is held at the
// nearer end, as a list without elastic overscroll does.

#include <cstddef>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine {

class ScrollView : public Component {
public:
    FURROW_COMPONENT(ScrollView)

    Ref<Object> content;
    std::size_t visible_items = 3;

    float horizontal_normalized_position() const { return horizontal_; }
    void set_horizontal_normalized_position(float position);

    // The content's active children, in order.
    std::vector<Object*> items() const;
    // Index into items() of the first one in view at the current position.
    std::size_t first_visible() const;

private:
    float horizontal_ = 0;
};

}  // namespace furrow::engine
