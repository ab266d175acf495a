// The tracking gate scene. Objects, by name:
//   ATTAcess      the gate (`ATTAcess`): polls the tracking status, opens "Splash" on an answer
//   GateCanvas    the screen behind the phone's prompt: Title, Tagline

#include "scenes/gate/gate_scene.h"

#include "scenes/kit.h"
#include "services/ATTAcess.h"

namespace furrow::scenes {

void build_gate_scene(Engine& engine) {
    point(engine, "ATTAcess", nullptr, {}).add_component<ATTAcess>();

    Object& screen = point(engine, "GateCanvas", nullptr, {});
    label(engine, "Title", &screen, "FURROW", {560, 240});
    label(engine, "Tagline", &screen, "A season on the farm", {510, 300});
}

}  // namespace furrow::scenes
