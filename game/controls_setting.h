#pragma once
// The driving control scheme the level's pause panel and the menu both set: choice 1 is the
// steering wheel, 2 the on-screen buttons, anything else changes nothing. The choice is not
// stored: every launch starts on the vehicle package's default.

#include <string_view>

#include "platform/engine/engine.h"

namespace furrow {

// `who` names the caller in the warning logged when the engine has no vehicle settings.
void apply_controls_setting(engine::Engine& engine, int choice, std::string_view who);

}  // namespace furrow
