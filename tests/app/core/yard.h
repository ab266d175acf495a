#pragma once
// The play core's test scene, "Yard" at build index 0: a tractor whose engine runs (the player's
// body), a horn (a plain button), a wheelie (a button that acts while held), a shed button opening
// a panel, and a logbook that writes into the saved progress where the tractor stands, which way
// it points and what the buttons saw: a replay that drove or pressed differently saves differently.

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace furrow::app::core::testing {

class Logbook : public engine::Component {
public:
    FURROW_COMPONENT(Logbook)
    engine::Ref<engine::Object> tractor;
    engine::Ref<engine::Object> shed;
    int horns = 0, wheelies = 0, wheelie_clicks = 0, wheelie_frames = 0;
    bool wheelie_up = false;

    void on_update() override;
    void Horn();
    void WheelieDown();
    void WheelieUp();
    void WheelieClick();
    void OpenShed();
    void CloseShed();
};

engine::BuildList yard_build_list();

}  // namespace furrow::app::core::testing
