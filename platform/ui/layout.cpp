/*
 * Works out a rectangle's size by climbing through stretching parents until one gives its own
 * size, then taking the margins off on the way back.
 */
#include "platform/ui/layout.h"

#include <algorithm>

namespace furrow::engine {

FURROW_NO_HANDLERS(StretchToParent)

Vec2 layout_size(const Object& object) {
    const auto* stretch = object.get_component<StretchToParent>();
    const Object* parent = object.parent();
    if (stretch && parent && (parent->get_component<RectTransform>() || parent->get_component<StretchToParent>())) {
        // A 400-wide parent with margins 20 and 30 leaves 350; margins wider than the parent leave
        // 0.
        const Vec2 outer = layout_size(*parent);
        return {std::max(0.0f, outer.x - stretch->left - stretch->right),
                std::max(0.0f, outer.y - stretch->top - stretch->bottom)};
    }
    if (const auto* rect = object.get_component<RectTransform>()) return rect->size;
    return {};
}

}  // namespace furrow::engine
