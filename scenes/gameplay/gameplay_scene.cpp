// The gameplay scene. Objects, by name (N: a list entry's or a marker's number):
//   Env                  the farm: Grass, FenceNorth/South/West/East, Farmyard, MainRoad, FieldTrack, NorthField,
//   FarmHouse, TractorShed,
//                        Tubewell, Canal, HarvesterDealer, GrainMarket, VegetableCart, JuiceShop,
//                        TreeN, WelcomeBoard, Sky (CloudN), PlacementPoints
//                        (CharacterActivationObjectsN, TractorActivationObjectsN, TrollyPoint)
//   Audio                AudioManager, LoopAudioSource, SfxAudioSource, FarmHands/gymGuysSound
//   RccCamera            the vehicle-follow camera
//   Canvas               LevelTxt, TimerTxt, CoinsTxt, Pause, skipButton, RccStartButton,
//                        RccCanvas (Wheeling, HornSound), RccDashBoard (changeController),
//                        ProgressBar (PloughprogImage, Tractor),
//                        PausePanel (Resume, Restart, Menu, ControlsSetting1, ControlsSetting2),
//                        CompletedPanel (completedCoins, completedTime, completedTotall and their
//                        -Caption labels, NextButton, completedRestart, completedMenu; an
//                        interstitial after the countdown each time it shows: showinterwin),
//                        FailedPanel (failCoins, failTime, failTotall and -Caption, failRestart,
//                        failMenu, skipads, enabled once a rewarded advert is ready),
//                        LoadingPanel (LoadingTxt)
//   TPController         the farmer: playerRig (CharacterBody), TPCCamera
//   tractorN             one per catalogue tractor: Com, Com2, characterSitTm, characterCamSitTm,
//                        Plougher (PloughShares, PloughRig/PloughArm/PloughBlade/FurrowTrailN),
//                        Seeder, SeedParticles, DustParticles
//   Harvester            InnerCutter, outerCutter, Wheat, particleAffect
//   Trolly
//   LevelN               one per career level (N 0..6), with its opening cutscene (fireWorksTM,
//                        PlayerRestingTM, PlantsSadTM, CropReadyTM, HarvestingTM, CollectWheatTM),
//                        boarding zones (TractorPickL1, TractorPickTrig, PicktractorLN), direction
//                        markers (L1Directon, L2Directon, L3Direction, L4Directon, L6Directon),
//                        fields and their markers (PloughField/PloughSoil, FurrowN;
//                        SowingField/SeedN; WheatField/WheatN; WiltedPlantN, RipeWheatN), task
//                        zones and cutscenes (PickTractoranim, TubewellTrig, TubewellDirection,
//                        TubewelStartedTM, BuyHarvester, BuyHarvesterTM, SabziWala, SabziRehriTM,
//                        JuicePoint, JuicePointTM, Wheatcollection, CollectingWheatTM), BonusSign
//   Managers             GameManager, TimeLinesManager
//   SceneDescription     what the terminal and the bot read of the level

#include "scenes/gameplay/gameplay_scene.h"

#include "platform/render/render.h"
#include "scenes/gameplay/farm.h"

namespace furrow::scenes {

void build_gameplay_scene(engine::Engine& engine) {
    using namespace farm;
    // A clear day; the resting cutscene's evening and morning skies replace it in its level.
    if (auto* render = engine.find_system<engine::RenderSettings>())
        render->skybox = engine::make_material("DaySky", "blue");
    const Environment env = build_environment(engine);
    const Sound sound = build_sound(engine);
    const Hud hud = build_hud(engine);
    const Farmer farmer = build_farmer(engine);
    const Vehicles vehicles = build_vehicles(engine, hud, env);
    const Levels levels = build_levels(engine, farmer, vehicles);
    wire_managers(engine, env, sound, hud, farmer, vehicles, levels);
    publish_description(engine, env, hud, vehicles, levels);
}

}  // namespace furrow::scenes
