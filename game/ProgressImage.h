#pragma once
// On a vehicle or implement: counts the markers it passes, fills the progress bar, moves the
// tractor icon along it and completes the level at the threshold.

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace furrow {

class ProgressImage : public engine::Component {
public:
    FURROW_COMPONENT(ProgressImage)

    // Filled image; its parent object is the whole bar.
    engine::Ref<engine::Image> PloughprogImage;
    // The icon on the bar.
    engine::Ref<engine::RectTransform> Tractor;
    // One per counted marker, whatever its kind.
    float count = 0;

    void on_contact_enter(engine::Object& other) override;
};

}  // namespace furrow
