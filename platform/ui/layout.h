#pragma once
// Layout beyond a rectangle's own size: a rectangle that stretches across its parent's, less
// margins, so a message follows the size of the box it sits in. The laid-out size is read when
// asked, so a box resized this frame is seen at once by what stretches inside it.

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace furrow::engine {

class StretchToParent : public Component {
public:
    FURROW_COMPONENT(StretchToParent)
    float left = 0, right = 0, top = 0, bottom = 0;  // canvas units kept free inside the parent
};

// The object's size on the canvas: its parent's less the margins when it stretches and the parent
// is laid out, else its own rectangle's size; (0, 0) without a rectangle.
Vec2 layout_size(const Object& object);

}  // namespace furrow::engine
