// The screen: level, timer and coin labels, the driving controls, the progress bar, the skip
// button and the pause, completed, failed and loading panels. Buttons are placed here and bound to
// their handlers in wiring.cpp, once the components exist. Hotkeys avoid the keys the terminal keeps
// for itself (movement, b, l, q, x and the like).

#include "platform/vehicle/vehicle.h"
#include "scenes/gameplay/farm.h"

namespace furrow::scenes::farm {

namespace {

// A caption and the label the level manager fills in beside it.
engine::Text& figure(Engine& engine, Object& panel, const std::string& name, std::string caption, float y) {
    label(engine, name + "Caption", &panel, std::move(caption), {300, y});
    return label(engine, name, &panel, "", {620, y});
}

}  // namespace

Hud build_hud(Engine& engine) {
    Hud h;
    auto& b = h.buttons;

    // The vehicle-follow camera; its animator is the engine-start shake.
    Object& camera = point(engine, "RccCamera", nullptr, kTractorStart + Vec3{0, 12, -10}, 0, false);
    camera.add_component<engine::Camera>();
    camera.add_component<engine::FollowPlayer>();
    camera.add_component<engine::Animator>("Shake").set_enabled(false);
    h.RccCamera = &camera;

    Object& canvas = point(engine, "Canvas", nullptr, {});
    h.LevelTxt = &label(engine, "LevelTxt", &canvas, "", {40, 30});
    h.TimerTxt = &label(engine, "TimerTxt", &canvas, "", {600, 30});
    h.CoinsTxt = &label(engine, "CoinsTxt", &canvas, "", {1140, 30});
    b.Pause = &button(engine, "Pause", &canvas, "Pause", 'p', {1220, 90});
    b.skipButton = &button(engine, "skipButton", &canvas, "Skip", 'k', {1180, 660}, false);
    h.skipButton = b.skipButton;
    b.EngineStart = &button(engine, "RccStartButton", &canvas, "Start engine", 'e', {1100, 560}, false);
    h.RccStartButton = &b.EngineStart->object();

    // The on-screen driving controls, shown once the engine runs.
    Object& controls = point(engine, "RccCanvas", &canvas, {}, 0, false);
    h.RccCanvas = &controls;
    b.Wheeling = &button(engine, "Wheeling", &controls, "Wheelie", 'g', {1000, 640});
    h.Wheeling = &b.Wheeling->object();
    b.HornSound = &button(engine, "HornSound", &controls, "Horn", 'h', {860, 640});

    Object& dash = point(engine, "RccDashBoard", &canvas, {});
    h.RccDashBoard = &dash;
    b.changeController = &button(engine, "changeController", &dash, "Steering: wheel/buttons", 'o', {60, 640});

    // The progress bar appears with the first counted marker.
    Object& bar = point(engine, "ProgressBar", &canvas, {}, 0, false);
    bar.add_component<engine::RectTransform>().anchored_position = {220, 80};
    Object& fill = point(engine, "PloughprogImage", &bar, {});
    fill.add_component<engine::RectTransform>().size = {850, 24};
    h.PloughprogImage = &fill.add_component<engine::Image>();
    h.PloughprogImage->filled = true;
    h.PloughprogImage->fill_amount = 0;
    h.PloughprogImage->sprite = "ProgressFill";
    Object& icon = point(engine, "Tractor", &bar, {});
    h.progress_icon = &icon.add_component<engine::RectTransform>();
    h.progress_icon->anchored_position = {0, 12};
    h.progress_icon->size = {40, 40};
    icon.add_component<engine::Image>().sprite = "TractorIcon";

    engine::Panel& pause = panel(engine, "PausePanel", &canvas, "Paused");
    h.PausePanel = &pause.object();
    b.Resume = &button(engine, "Resume", h.PausePanel, "Resume", 'c', {540, 260});
    b.Restart = &button(engine, "Restart", h.PausePanel, "Restart", 'r', {540, 330});
    b.Menu = &button(engine, "Menu", h.PausePanel, "Main menu", 'm', {540, 400});
    b.ControlsSetting1 = &button(engine, "ControlsSetting1", h.PausePanel, "Steering wheel", '1', {400, 480});
    b.ControlsSetting2 = &button(engine, "ControlsSetting2", h.PausePanel, "Touch buttons", '2', {680, 480});

    engine::Panel& completed = panel(engine, "CompletedPanel", &canvas, "Level Completed!");
    h.CompletedPanel = &completed.object();
    h.completedCoins = &figure(engine, *h.CompletedPanel, "completedCoins", "Coins earned", 220);
    h.completedTime = &figure(engine, *h.CompletedPanel, "completedTime", "Time", 280);
    h.completedTotall = &figure(engine, *h.CompletedPanel, "completedTotall", "Total coins", 340);
    b.NextButton = &button(engine, "NextButton", h.CompletedPanel, "Next level", 'n', {760, 440});
    b.completedRestart = &button(engine, "completedRestart", h.CompletedPanel, "Play again", 'y', {540, 440});
    b.completedMenu = &button(engine, "completedMenu", h.CompletedPanel, "Main menu", 'i', {320, 440});

    engine::Panel& failed = panel(engine, "FailedPanel", &canvas, "Time Up! Level Failed");
    h.FailedPanel = &failed.object();
    h.failCoins = &figure(engine, *h.FailedPanel, "failCoins", "Coins earned", 220);
    h.failTime = &figure(engine, *h.FailedPanel, "failTime", "Time", 280);
    h.failTotall = &figure(engine, *h.FailedPanel, "failTotall", "Total coins", 340);
    b.failRestart = &button(engine, "failRestart", h.FailedPanel, "Try again", 't', {540, 440});
    b.failMenu = &button(engine, "failMenu", h.FailedPanel, "Main menu", 'u', {320, 440});
    b.skipads = &button(engine, "skipads", h.FailedPanel, "Watch a video", 'v', {760, 440});

    engine::Panel& loading = panel(engine, "LoadingPanel", &canvas, "Loading");
    h.LoadingPanel = &loading.object();
    label(engine, "LoadingTxt", h.LoadingPanel, "Loading...", {560, 340});
    return h;
}

}  // namespace furrow::scenes::farm
