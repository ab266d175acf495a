#pragma once
// On every tractor: names its implements, its two centre-of-mass points and its two seated-driver
// poses for the components that board, drive and stop it. The tractor active at level start runs
// its first frame first and so owns `instance`; inactive tractors never claim it.

#include "platform/engine/engine.h"

namespace furrow {

class PlayerController : public engine::Component {
public:
    FURROW_COMPONENT(PlayerController)

    // Implements, hidden until their task starts.
    engine::Ref<engine::Object> Seeder;
    engine::Ref<engine::Object> Plougher;
    // Centre-of-mass points: normal, and far back for the wheelie.
    engine::Ref<engine::Object> Com;
    engine::Ref<engine::Object> Com2;
    // The seated driver and the seated-camera boarding shot.
    engine::Ref<engine::Object> characterSitTm;
    engine::Ref<engine::Object> characterCamSitTm;

    static inline engine::Ref<PlayerController> instance;

    void on_first_frame() override;

    // Freezes this tractor: its body becomes kinematic.
    void tractorStop();
};

}  // namespace furrow
