// What the gameplay scene tells the terminal front end and the career bot about itself.

#include "scenes/description.h"
#include "scenes/gameplay/farm.h"
#include "scenes/gameplay/kinds.h"

namespace furrow::scenes::farm {

namespace {

// Keeps the list's order and length, so a null or repeated pointer still takes up an entry.
std::vector<engine::ObjectRef> refs(const std::vector<Object*>& objects) { return {objects.begin(), objects.end()}; }

// Entry i belongs to object i. Each pointer is dereferenced, so the list must hold no nulls.
std::vector<engine::Ref<engine::TriggerVolume>> volumes(const std::vector<Object*>& objects) {
    std::vector<engine::Ref<engine::TriggerVolume>> out;
    for (Object* o : objects)
        out.emplace_back(o->get_component<engine::TriggerVolume>());
    return out;
}

}  // namespace

// Runs last in build_gameplay_scene: it copies pointers and lists out of the builders' structs,
// which stay null or empty until their builder has run.
void publish_description(Engine& engine, const Environment& env, const Hud& hud, const Vehicles& vehicles,
                         const Levels& levels) {
    auto& d = point(engine, "SceneDescription", nullptr, {}).add_component<SceneDescription>();
    d.level_label = hud.LevelTxt;
    d.timer_label = hud.TimerTxt;
    d.coins_label = hud.CoinsTxt;
    d.pause_panel = hud.PausePanel;
    d.pause_button = hud.buttons.Pause;
    d.resume_button = hud.buttons.Resume;
    d.skip_button = hud.buttons.skipButton;
    d.engine_start_button = hud.buttons.EngineStart;
    d.next_level_button = hud.buttons.NextButton;
    d.menu_button = hud.buttons.completedMenu;
    // Resume serves twice, as the resume button and as the only way back.
    d.back_buttons = {hud.buttons.Resume};
    // The pairing must match the captions in hud.cpp: ControlsSetting1 reads "Steering wheel",
    // ControlsSetting2 "Touch buttons".
    d.steering_buttons = {{hud.buttons.ControlsSetting1, engine::ControlMode::steering_wheel},
                          {hud.buttons.ControlsSetting2, engine::ControlMode::touch_buttons}};

    d.completed_panel = hud.CompletedPanel;
    d.failed_panel = hud.FailedPanel;
    d.boarding_zones = refs(levels.boarding_zones);
    d.task_zones = refs(levels.task_zones);
    // Levels has no L5 marker, hence the jump from L4 to L6.
    d.direction_markers =
        refs({levels.L1Directon, levels.L2Directon, levels.L3Direction, levels.L4Directon, levels.L6Directon});
    d.counted_markers = volumes(levels.counted_markers);
    d.marker_counters = {vehicles.marker_counters.begin(), vehicles.marker_counters.end()};
    d.story_levels = levels.story_levels;

    // kinds::all() is listed by hand, so a new kind reaches the legend only once added there.
    d.legend = kinds::all();
    d.objectives = levels.objectives;
    d.progress_bar = hud.PloughprogImage;
    // These texts are separate from the panels' own titles, so rewording one leaves the other
    // unchanged.
    d.announcements = {
        {hud.CompletedPanel, "Level complete!"},
        {hud.FailedPanel, "Time is up: the level is lost."},
        {hud.PausePanel, "Paused."},
    };
    // The same corners place the fence and size the grass: 160 by 90 metres, from (-80, -35) to
    // (80, 55).
    d.farm_min = kFarmMin;
    d.farm_max = kFarmMax;
    d.home = env.Farmyard;
    d.home_name = "the farmyard";
    d.unlock_key = "UnlockedCareerLevel";
    d.coins_key = "CoinStatus";
}

}  // namespace furrow::scenes::farm
