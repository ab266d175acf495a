#pragma once
// On the harvester vehicle: cutters and crop intake run while it is in a field; the machine is
// stopped when the last plant is in.

#include "platform/animation/animation.h"
#include "platform/engine/engine.h"

namespace furrow {

class Harvester : public engine::Component {
public:
    FURROW_COMPONENT(Harvester)

    engine::Ref<engine::Object> JuiceShop;
    engine::Ref<engine::Object> particleAffect;
    engine::Ref<engine::Animator> InnerCutter;
    engine::Ref<engine::Animator> outerCutter;
    engine::Ref<engine::Animator> Wheat;
    engine::Ref<engine::Object> Wheeling;

    static inline engine::Ref<Harvester> instance;

    void on_first_frame() override;
    void on_contact_enter(engine::Object& other) override;
    void on_contact_leave(engine::Object& other) override;

    // Freezes the body and kills the engine.
    void HarvesterStop();

private:
    void SetCutting(bool on);
};

}  // namespace furrow
