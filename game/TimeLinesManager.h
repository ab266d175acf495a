#pragma once
// Directs the level's cutscenes. At the level's first frame it finds the opening cutscene the
// level object switched on, records its skip step in the store and schedules its end step after
// the cutscene's length; the end steps hand the farm back to the player. It also places the
// farmer and the vehicles for the cutscenes the trigger zones start, and skips any of them.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/render.h"

namespace furrow {

class TimeLinesManager : public engine::Component {
public:
    FURROW_COMPONENT(TimeLinesManager)

    // Farmer placement points: [0] after the resting and crop-ready cutscenes, [1] after the
    // sad-plants cutscene.
    std::vector<engine::Ref<engine::Object>> CharacterActivationObjects;
    // Tractor placement points: [0] after resting and crop-ready, [1] at the harvester dealer,
    // [2] at the wheat hand-over; the first child of [2] is the trolley's point.
    std::vector<engine::Ref<engine::Object>> TractorActivationObjects;
    // [0] at the start of career level index 1, [1] from the resting cutscene's sky change.
    std::vector<engine::MaterialAsset> skyboxes;

    engine::Ref<engine::Object> RccCamera;
    engine::Ref<engine::Object> RccStartButton;
    engine::Ref<engine::Object> RccController;
    engine::Ref<engine::Object> RccDashBoard;
    engine::Ref<engine::Object> TPController;
    engine::Ref<engine::Object> TubewellTrig;
    engine::Ref<engine::Object> TubewellDirection;
    engine::Ref<engine::Object> Harvester;
    engine::Ref<engine::Object> TractorPickL1;
    engine::Ref<engine::Object> Trolly;

    // Opening cutscenes, one of which the level object activates.
    engine::Ref<engine::Object> fireWorksTM;
    engine::Ref<engine::Object> PlayerRestingTM;
    engine::Ref<engine::Object> PlantsSadTM;
    engine::Ref<engine::Object> CropReadyTM;
    engine::Ref<engine::Object> HarvestingTM;
    engine::Ref<engine::Object> CollectWheatTM;
    // Cutscenes started by trigger zones.
    engine::Ref<engine::Object> TubewelStartedTM;
    engine::Ref<engine::Object> BuyHarvesterTM;
    engine::Ref<engine::Object> CollectingWheatTM;
    // Roadside cutscenes.
    engine::Ref<engine::Object> SabziRehriTM;
    engine::Ref<engine::Object> JuicePointTM;

    static inline engine::Ref<TimeLinesManager> instance;

    void on_first_frame() override;

    // End steps, run by name after their cutscene's length or at once by the skip.
    void Firework();
    void Skyboxchange();
    void playerResting();
    void PlantSad();
    void CropReady();
    void CropReadyForharvesting();
    void CollectWheat();

    // The skip button: acts on the step stored under "SkipTimeline".
    void SkipTimelines();

    // Placement: the current tractor (left kinematic) or the farmer model to a point.
    void TractorActivation(engine::Object& placement);
    void CharacterActivation(engine::Object& placement);
    void HarvesterTractorActivation();

    // Starts the wheat hand-over cutscene.
    void CollectingWheat();

private:
    void CheckingWhichTMActive();
    void CommonInialActivation();
    void CommonTimelineActivations();
    void CompleteLevelNow();
    void SetSky(std::size_t index);
    // The list entry, or null with an error naming the list when the index is outside it.
    engine::Object* PlacementAt(const std::vector<engine::Ref<engine::Object>>& list, std::string_view list_name,
                                std::size_t index);
};

}  // namespace furrow
