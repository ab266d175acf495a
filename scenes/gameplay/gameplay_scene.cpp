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
    const Levels levels = build_levels(engine, farmer);
    wire_managers(engine, env, sound, hud, farmer, vehicles, levels);
    publish_description(engine, hud, vehicles, levels);
}

}  // namespace furrow::scenes
