/*
 * Builds a small farm scene in code, together with the component its buttons drive. The builder
 * binds every button that has a click action to a Farmhouse handler by the handler's name, and the
 * handlers in turn look up the objects they change by object name at the moment of the click. Both
 * sets of strings therefore have to stay in step: renaming "Hint", "PausePanel", "Intro" or "Skip"
 * in the builder alone turns the matching step into a silent no-op.
 */
#include "tiny_farm.h"

#include "platform/animation/animation.h"
#include "platform/prefs/prefs_system.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/description.h"

namespace furrow::app::play::testing {

// The strings given to on_click.bind below are these handler names, so a new button action needs
// an entry here too.
FURROW_HANDLER_TABLE(Farmhouse, FURROW_HANDLER(Ring), FURROW_HANDLER(Pause), FURROW_HANDLER(Resume),
                     FURROW_HANDLER(SkipIntro))

namespace {
engine::Object* find(engine::Engine& e, const char* name) {
    // With several objects of one name the first is used; with none the result is null, which the
    // handlers test before use.
    auto found = e.find_objects(name);
    return found.empty() ? nullptr : found.front();
}
}  // namespace

void Farmhouse::Ring() {
    ++rings;
    // The object named "Hint" must carry a Text, as the component is used unchecked. The first
    // ring writes "The bell rang 1 time(s)", which the terminal tests wait for word for word.
    if (engine::Object* hint = find(engine(), "Hint"))
        hint->get_component<engine::Text>()->text = "The bell rang " + std::to_string(rings) + " time(s)";
    log().warning("Bell rang");
    // Progress to keep, where the game has a store: the terminal tests look for it after a stop.
    if (auto* prefs = engine().find_system<engine::PrefsSystem>()) prefs->store().add_int("BellRings", 1);
}

void Farmhouse::Pause() {
    engine().set_time_scale(0);
    if (engine::Object* panel = find(engine(), "PausePanel")) panel->set_active(true);
}

void Farmhouse::Resume() {
    // Sets normal speed outright instead of restoring whatever scale was in force before Pause.
    engine().set_time_scale(1);
    if (engine::Object* panel = find(engine(), "PausePanel")) panel->set_active(false);
}

void Farmhouse::SkipIntro() {
    if (engine::Object* intro = find(engine(), "Intro")) intro->set_active(false);
    if (engine::Object* skip = find(engine(), "Skip")) skip->set_active(false);
}

void build_tiny_farm(engine::Engine& e) {
    auto& ground = e.create_object("Ground");
    auto& ground_r = ground.add_component<engine::Renderer>(",", engine::Vec2{30, 30},
                                                            std::vector{engine::make_material("Grass", "green")});
    // Ground at -1 and farmer at 2 leave the field, on the default layer, between them.
    ground_r.layer = -1;

    auto& field = e.create_object("Field");
    field.set_position({8, 0, 6});
    field.add_component<engine::Renderer>("=", engine::Vec2{7, 3}, std::vector{engine::make_material("Soil", "brown")});

    auto& farmer = e.create_object("Farmer");
    farmer.add_component<engine::Renderer>("F", engine::Vec2{0.8f, 0.8f});
    farmer.get_component<engine::Renderer>()->layer = 2;
    farmer.add_component<engine::WalkingController>();

    auto& camera = e.create_object("Camera");
    camera.add_component<engine::Camera>().follow = &farmer;

    auto& house = e.create_object("Farmhouse");
    // Created ahead of the HUD because the buttons bind to this instance.
    auto& farmhouse = house.add_component<Farmhouse>();

    auto& hud = e.create_object("HUD");
    auto& timer = e.create_object("TimerTxt", &hud).add_component<engine::Text>(" 01:30");
    e.create_object("Hint", &hud).add_component<engine::Text>("Ring the bell");
    auto& bell = e.create_object("Bell", &hud).add_component<engine::Button>("Ring bell");
    bell.hotkey = 'n';
    bell.on_click.bind(farmhouse, "Ring");
    auto& pause = e.create_object("Pause", &hud).add_component<engine::Button>();
    pause.on_click.bind(farmhouse, "Pause");
    auto& progress = e.create_object("Progress", &hud).add_component<engine::Image>();
    progress.filled = true;
    progress.fill_amount = 0.5f;

    // Starts inactive, with its text and Resume button as children, until Pause activates it.
    auto& pause_panel = e.create_object("PausePanel", &hud, false);
    pause_panel.add_component<engine::Panel>("Paused");
    e.create_object("PauseTxt", &pause_panel).add_component<engine::Text>("Take a breath");
    auto& resume = e.create_object("Resume", &pause_panel).add_component<engine::Button>("Resume");
    resume.on_click.bind(farmhouse, "Resume");

    auto& intro = e.create_object("Intro");
    auto& cut = intro.add_component<engine::TimelinePlayer>();
    cut.title = "Morning";
    cut.length = 3;
    cut.narration = {{0, "The rooster crows."}, {1.5, "Time to work."}};
    auto& skip = e.create_object("Skip", &hud).add_component<engine::Button>("Skip");
    skip.on_click.bind(farmhouse, "SkipIntro");

    // Comes last because it stores pointers to the objects and components made above.
    auto& published = e.create_object("SceneDescription").add_component<scenes::SceneDescription>();
    published.timer_label = &timer;
    published.pause_panel = &pause_panel;
    published.pause_button = &pause;
    published.resume_button = &resume;
    published.back_buttons = {&resume};
    published.skip_button = &skip;
}

engine::BuildList tiny_farm_build_list() {
    engine::BuildList list;
    list.add_at(2, kTinyFarm, build_tiny_farm);
    return list;
}

}  // namespace furrow::app::play::testing
