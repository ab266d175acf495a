#pragma once
// The farmer on foot and his boarding of the level's tractor. Walking into a tagged zone hides
// the walking farmer and shows the seated driver and a boarding shot; a delayed step by name then
// hands control to the tractor, shows its implement and the task's direction marker and starts
// the level timer. The "Tubewell" zone instead plays the irrigation cutscene and completes the
// level after its length.
//
// The delayed steps are delayed calls, not routines, because they must still run after the
// farmer's own object has been switched off (the hand-over itself does that).

#include <string_view>

#include "platform/engine/engine.h"
#include "platform/vehicle/vehicle.h"

namespace furrow {

class CharacterPlayer : public engine::Component {
public:
    FURROW_COMPONENT(CharacterPlayer)

    // Direction markers: ploughing, sowing, the tubewell, the harvester dealer, wheat collection.
    engine::Ref<engine::Object> L1Directon;
    engine::Ref<engine::Object> L2Directon;
    engine::Ref<engine::Object> L3Direction;
    engine::Ref<engine::Object> L4Directon;
    engine::Ref<engine::Object> L6Directon;

    engine::Ref<engine::Object> thirdPersonController;
    engine::Ref<engine::Object> playerRig;
    engine::Ref<engine::Object> TPCCamera;
    engine::Ref<engine::Object> RCStartButton;
    engine::Ref<engine::Object> CharacterBody;
    engine::Ref<engine::Object> PickTractoranim;
    engine::Ref<engine::Object> TubewelStartedTM;

    // Set by code at the first frame, from the tractor the level manager chose.
    engine::Ref<engine::VehicleController> CurrentTractor;
    engine::Ref<engine::Object> characterSitTM;
    engine::Ref<engine::Object> characterCamSitTM;

    static inline engine::Ref<CharacterPlayer> instance;

    // Boarding delays, seconds of scaled time.
    static constexpr double kPloughPickerDelay = 5.25;
    static constexpr double kTractorPickDelay = 4.4;
    static constexpr double kTubeWellDelay = 19.5;

    void on_first_frame() override;
    void on_contact_enter(engine::Object& other) override;

    // Delayed steps, run by name after their boarding delay.
    void PloughPickerDelay();
    void TractorPickDelay();
    void PickTractor();
    void PickTractorL6();
    void TubeWelldelay();

    // Steps shared by the above.
    void AccessingObjects();
    void CommonTriggerActivations();
    void delayCommonCalling();

private:
    void SetActive(const engine::Ref<engine::Object>& object, bool active, std::string_view field);
};

}  // namespace furrow
