/*
 * Translates a numeric control choice into the vehicle settings' control mode.
 */
#include "game/controls_setting.h"

#include <string>

#include "platform/vehicle/vehicle.h"

namespace furrow {

void apply_controls_setting(engine::Engine& engine, int choice, std::string_view who) {
    // Tested before the lookup, so 0 or 3 returns silently even without vehicle settings.
    if (choice != 1 && choice != 2) return;
    auto* settings = engine.find_system<engine::VehicleSettings>();
    if (!settings) {
        engine.log().warning(std::string(who) + ": no vehicle settings; control mode unchanged");
        return;
    }
    settings->control_mode = choice == 1 ? engine::ControlMode::steering_wheel : engine::ControlMode::touch_buttons;
}

}  // namespace furrow
