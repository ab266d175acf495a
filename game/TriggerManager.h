#pragma once
// On each tractor: field dust and seeds, the two roadside cutscenes, the harvester purchase and
// the wheat hand-over, the last two ending the level after a fixed delay.

#include "platform/engine/engine.h"
#include "platform/render/render.h"

namespace furrow {

class TriggerManager : public engine::Component {
public:
    FURROW_COMPONENT(TriggerManager)

    engine::Ref<engine::Object> SeedParticles;
    engine::Ref<engine::ParticleEffect> DustParticles;

    static inline engine::Ref<TriggerManager> instance;

    void on_first_frame() override;
    void on_contact_enter(engine::Object& other) override;
    void on_contact_leave(engine::Object& other) override;

    // Run by name after their delays.
    void buyharvester();
    void harvesterDelay();
    void CollectWheat();

    // Deactivates obj after seconds of scaled time.
    engine::Routine DisableDelay(double seconds, engine::Ref<engine::Object> obj);
};

}  // namespace furrow
