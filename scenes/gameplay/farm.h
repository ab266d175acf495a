#pragma once
// The gameplay scene's parts, built concern by concern and wired together at the end. Each builder
// fills in the objects it places; `wire_managers` hands them to the components that need them.
//
// The farm, seen from above (x east, z north, one unit a metre):
//
//                      tubewell, canal  [ north field: ploughed, sown, harvested ]
//   grain market == juice stall ===== farmyard (0,0) ===== vegetable cart == harvester dealer
//   (-60,-8)                                                                  (60,-8)
//
// The farmyard holds the tractor shed and the farmer's house; the main road runs east-west just
// south of it at z = -8.

#include <vector>

#include "scenes/description.h"
#include "scenes/kit.h"

namespace furrow::scenes::farm {

// Where things stand at the start of a level; cutscene end steps move them to the placement points.
inline constexpr Vec3 kTractorStart{0, 0, 0};
inline constexpr Vec3 kFarmerStart{-4, 0, -3};
inline constexpr Vec3 kHarvesterStart{-12, 0, 14};
inline constexpr Vec3 kTrolleyStart{4, 0, -4};
inline constexpr Vec3 kShedTractor{12, 0, 0};        // TractorActivationObjects[0]
inline constexpr Vec3 kShedFarmer{8, 0, -4};         // CharacterActivationObjects[0]
inline constexpr Vec3 kFieldEdgeFarmer{-12, 0, 14};  // CharacterActivationObjects[1]
// Just past their zones on the road, so a tractor driving in stops beyond the gate.
inline constexpr Vec3 kDealerParking{66, 0, -8};   // TractorActivationObjects[1]
inline constexpr Vec3 kMarketParking{-66, 0, -8};  // TractorActivationObjects[2]
// The north field, where every story level's crop stands.
inline constexpr Vec3 kFieldCentre{0, 0, 34};
inline constexpr Vec3 kFieldSize{30, 3, 32};
inline constexpr Vec3 kTubewell{-22, 0, 22};
inline constexpr Vec3 kDealer{60, 0, -8};
inline constexpr Vec3 kMarket{-60, 0, -8};
inline constexpr Vec3 kVegetableCart{28, 0, -8};
inline constexpr Vec3 kJuiceStall{-30, 0, -8};
// The farm's fence, corner to corner (x, z): the grass inside, open country beyond.
inline constexpr Vec2 kFarmMin{-80, -35};
inline constexpr Vec2 kFarmMax{80, 55};
// The driver's-side step of a tractor standing at a point, where its boarding zone goes.
inline Vec3 boarding_step(Vec3 tractor) { return tractor + Vec3{-3, 0, 0}; }

struct Environment {
    Object* Env = nullptr;
    Object* Farmyard = nullptr;  // home, where the view points when the player is far off
    Object* JuiceShop = nullptr;
    std::vector<Object*> CharacterActivationObjects;
    std::vector<Object*> TractorActivationObjects;
};

struct Sound {
    Object* audio_manager = nullptr;
    engine::AudioSource* LoopAudioSource = nullptr;
    engine::AudioSource* SfxAudioSource = nullptr;
    engine::AudioSource* gymGuysSound = nullptr;
};

struct Hud {
    engine::Text* LevelTxt = nullptr;
    engine::Text* TimerTxt = nullptr;
    engine::Text* CoinsTxt = nullptr;
    Object* RccCamera = nullptr;
    // The driving controls, also the cutscene director's RccController.
    Object* RccCanvas = nullptr;
    Object* RccStartButton = nullptr;
    Object* RccDashBoard = nullptr;
    Object* Wheeling = nullptr;  // the wheelie button; the harvester hides it
    engine::Button* skipButton = nullptr;
    engine::Image* PloughprogImage = nullptr;
    engine::RectTransform* progress_icon = nullptr;  // ProgressImage.Tractor
    Object* CompletedPanel = nullptr;
    engine::Text* completedCoins = nullptr;
    engine::Text* completedTime = nullptr;
    engine::Text* completedTotall = nullptr;
    Object* FailedPanel = nullptr;
    engine::Text* failCoins = nullptr;
    engine::Text* failTime = nullptr;
    engine::Text* failTotall = nullptr;
    Object* LoadingPanel = nullptr;
    Object* PausePanel = nullptr;
    // Buttons bound once the managers exist.
    struct Bindings {
        engine::Button *Pause, *Resume, *Restart, *Menu, *NextButton, *completedMenu, *completedRestart, *failRestart,
            *failMenu, *skipads, *ControlsSetting1, *ControlsSetting2, *changeController, *HornSound, *EngineStart,
            *Wheeling, *skipButton;
    } buttons{};
};

struct Farmer {
    Object* TPController = nullptr;  // also CharacterPlayer.thirdPersonController
    Object* playerRig = nullptr;
    Object* CharacterBody = nullptr;
    Object* TPCCamera = nullptr;
};

struct Vehicles {
    std::vector<Object*> tractor;
    Object* Harvester = nullptr;
    Object* Trolly = nullptr;
    // The volumes that count field markers: every tractor's plough blade and seeder, the harvester.
    std::vector<engine::TriggerVolume*> marker_counters;
};

// What the levels hold that components outside them are wired to.
struct Levels {
    std::vector<Object*> Level;
    Object* TractorPickL1 = nullptr;
    Object* PickTractoranim = nullptr;
    Object* TubewellTrig = nullptr;
    Object* TubewellDirection = nullptr;
    Object *L1Directon = nullptr, *L2Directon = nullptr, *L3Direction = nullptr, *L4Directon = nullptr,
           *L6Directon = nullptr;
    Object *fireWorksTM = nullptr, *PlayerRestingTM = nullptr, *PlantsSadTM = nullptr, *CropReadyTM = nullptr,
           *HarvestingTM = nullptr, *CollectWheatTM = nullptr;
    Object *TubewelStartedTM = nullptr, *BuyHarvesterTM = nullptr, *CollectingWheatTM = nullptr;
    Object *SabziRehriTM = nullptr, *JuicePointTM = nullptr;

    // Gathered as the levels are placed, for the scene's description.
    std::vector<Object*> boarding_zones, task_zones, counted_markers;
    std::vector<Objective> objectives;
    int story_levels = 0;
};

Environment build_environment(Engine& engine);
Sound build_sound(Engine& engine);
Hud build_hud(Engine& engine);
Vehicles build_vehicles(Engine& engine, const Hud& hud, const Environment& env);
Farmer build_farmer(Engine& engine);
Levels build_levels(Engine& engine, const Farmer& farmer, const Vehicles& vehicles);
void wire_managers(Engine& engine, const Environment& env, const Sound& sound, const Hud& hud, const Farmer& farmer,
                   const Vehicles& vehicles, const Levels& levels);
// What the front ends and the bot read of the scene (scenes/description.h).
void publish_description(Engine& engine, const Environment& env, const Hud& hud, const Vehicles& vehicles,
                         const Levels& levels);

}  // namespace furrow::scenes::farm
