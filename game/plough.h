#pragma once
// On the plough implement: lowered and drawing furrows while inside a field, raised outside.

#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/render.h"

namespace furrow {

class plough : public engine::Component {
public:
    FURROW_COMPONENT(plough)

    std::vector<engine::Ref<engine::TrailEffect>> PloghRenderer;
    bool InPloghArea = false;

    void on_physics_step() override;
    void on_contact_enter(engine::Object& other) override;
    void on_contact_leave(engine::Object& other) override;

    void Ploughing();
    void StopPloughing();
};

}  // namespace furrow
