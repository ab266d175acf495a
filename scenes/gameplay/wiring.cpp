// The managers and what they are wired to: the level manager, the cutscene director, the farmer's
// boarding component, and every button bound to its handler (checked when compiled; the handler
// keeps its name for scripts and help screens).

#include "ads/widgets/RewardReadyCheck.h"
#include "ads/widgets/showinterwin.h"
#include "game/AudioManager.h"
#include "game/CharacterPlayer.h"
#include "game/GameManager.h"
#include "game/TimeLinesManager.h"
#include "scenes/gameplay/farm.h"

namespace furrow::scenes::farm {

namespace {

// Binds each button to its target component when the scene is built. The pause panel is opened and
// closed by the buttons' own bindings, since GameManager is never handed that panel in this
// wiring; a pause started any other way would not show it through these bindings.
void bind_buttons(GameManager& game, AudioManager& audio, const Hud& h) {
    const auto& b = h.buttons;
    b.Pause->on_click.bind<&GameManager::Pause>(game);
    b.Pause->on_click.bind_set_active(*h.PausePanel, true);
    b.Resume->on_click.bind<&GameManager::Resume>(game);
    b.Resume->on_click.bind_set_active(*h.PausePanel, false);
    // The pause, completed and failed screens each have their own button for the same action, and
    // the handler receives nothing that tells them apart.
    for (engine::Button* restart : {b.Restart, b.completedRestart, b.failRestart})
        restart->on_click.bind<&GameManager::Restart>(game);
    for (engine::Button* menu : {b.Menu, b.completedMenu, b.failMenu})
        menu->on_click.bind<&GameManager::Menu>(game);
    b.NextButton->on_click.bind<&GameManager::NextButton>(game);
    b.skipads->on_click.bind<&GameManager::skipads>(game);
    // The failed panel's video waits, disabled, until a rewarded advert is ready.
    b.skipads->object().add_component<RewardReadyCheck>();
    // Both buttons share one handler, and the number fixed at binding time is what tells it which
    // was clicked.
    b.ControlsSetting1->on_click.bind<&GameManager::ControlsSetting>(game, 1);
    b.ControlsSetting2->on_click.bind<&GameManager::ControlsSetting>(game, 2);
    b.changeController->on_click.bind<&GameManager::changeController>(game);
    b.EngineStart->on_click.bind<&GameManager::EngineStart>(game);
    // This button works by being held: pressing it calls both the manager and the sound, and
    // letting go calls only the manager. A plain click binding would lose the release.
    b.Wheeling->on_press.bind<&GameManager::WheelButtonClicked>(game);
    b.Wheeling->on_press.bind<&AudioManager::WheelingSound>(audio);
    b.Wheeling->on_release.bind<&GameManager::WheelButtonexit>(game);
    b.HornSound->on_click.bind<&AudioManager::HornSound>(audio);
    b.skipButton->on_click.bind<&GameManager::SkipTimeline>(game);
}

}  // namespace

// Runs after the builders, because it copies out pointers they have filled in. The farmer's rig
// must already carry CharacterPlayer and the audio object AudioManager, as both are dereferenced
// unchecked.
void wire_managers(Engine& engine, const Environment& env, const Sound& sound, const Hud& hud, const Farmer& farmer,
                   const Vehicles& vehicles, const Levels& levels) {
    Object& root = point(engine, "Managers", nullptr, {});

    auto& game = point(engine, "GameManager", &root, {}).add_component<GameManager>();
    // refs turns the plain pointers into the engine's reference type and keeps their order, so an
    // index into game.tractor still matches the tractor catalogue.
    game.tractor = refs(vehicles.tractor);
    game.Level = refs(levels.Level);
    // The director below gets this same harvester, so both managers act on one shared object and a
    // change made by either is seen by the other.
    game.Harvester = vehicles.Harvester;
    game.RccCamera = hud.RccCamera;
    game.RccCanvas = hud.RccCanvas;
    game.CompletedPanel = hud.CompletedPanel;
    game.completedCoins = hud.completedCoins;
    game.completedTime = hud.completedTime;
    game.completedTotall = hud.completedTotall;
    game.FailedPanel = hud.FailedPanel;
    game.failCoins = hud.failCoins;
    game.failTime = hud.failTime;
    game.failTotall = hud.failTotall;
    game.LoadingPanel = hud.LoadingPanel;
    game.skipButton = hud.skipButton;
    game.LevelTxt = hud.LevelTxt;
    game.TimerTxt = hud.TimerTxt;
    game.CoinsTxt = hud.CoinsTxt;
    game.Env = env.Env;

    auto& director = point(engine, "TimeLinesManager", &root, {}).add_component<TimeLinesManager>();
    director.CharacterActivationObjects = refs(env.CharacterActivationObjects);
    director.TractorActivationObjects = refs(env.TractorActivationObjects);
    // Evening for the resting farmer, then the morning after.
    director.skyboxes = {engine::make_material("EveningSky", "red"), engine::make_material("MorningSky", "cyan")};
    director.RccCamera = hud.RccCamera;
    // The same start button also goes to the boarding component, which calls it RCStartButton.
    director.RccStartButton = hud.RccStartButton;
    // The director's RccController is the very canvas that GameManager holds as RccCanvas. Hiding
    // it through one hides it for the other.
    director.RccController = hud.RccCanvas;
    director.RccDashBoard = hud.RccDashBoard;
    director.TPController = farmer.TPController;
    // The members from here to JuicePointTM come from the level builder, apart from the trolley,
    // which comes from the vehicles.
    director.TubewellTrig = levels.TubewellTrig;
    director.TubewellDirection = levels.TubewellDirection;
    director.Harvester = vehicles.Harvester;
    director.TractorPickL1 = levels.TractorPickL1;
    director.Trolly = vehicles.Trolly;
    director.fireWorksTM = levels.fireWorksTM;
    director.PlayerRestingTM = levels.PlayerRestingTM;
    director.PlantsSadTM = levels.PlantsSadTM;
    director.CropReadyTM = levels.CropReadyTM;
    director.HarvestingTM = levels.HarvestingTM;
    director.CollectWheatTM = levels.CollectWheatTM;
    director.TubewelStartedTM = levels.TubewelStartedTM;
    director.BuyHarvesterTM = levels.BuyHarvesterTM;
    director.CollectingWheatTM = levels.CollectingWheatTM;
    director.SabziRehriTM = levels.SabziRehriTM;
    director.JuicePointTM = levels.JuicePointTM;

    // The component was added when the farmer was built and is only completed here, so its
    // references are not set before this point.
    auto& boarding = *farmer.playerRig->get_component<CharacterPlayer>();
    boarding.L1Directon = levels.L1Directon;
    boarding.L2Directon = levels.L2Directon;
    boarding.L3Direction = levels.L3Direction;
    boarding.L4Directon = levels.L4Directon;
    boarding.L6Directon = levels.L6Directon;
    // This is the root above both the rig and the camera, so it covers the whole walking farmer,
    // while playerRig and TPCCamera give separate control over the two parts.
    boarding.thirdPersonController = farmer.TPController;
    boarding.playerRig = farmer.playerRig;
    boarding.TPCCamera = farmer.TPCCamera;
    boarding.RCStartButton = hud.RccStartButton;
    boarding.CharacterBody = farmer.CharacterBody;
    boarding.PickTractoranim = levels.PickTractoranim;
    // The director holds this same timeline object, so either of the two can reach it.
    boarding.TubewelStartedTM = levels.TubewelStartedTM;

    // Comes after both managers exist, since the bindings need the component to call and not just
    // its name.
    bind_buttons(game, *sound.audio_manager->get_component<AudioManager>(), hud);
    // Each completed level brings an interstitial, after the countdown, as its panel comes up.
    hud.CompletedPanel->add_component<showinterwin>();
}

}  // namespace furrow::scenes::farm
