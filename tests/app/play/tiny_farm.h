#pragma once
// A tiny farm for the terminal game's tests: ground, a field, the farmer who walks, a camera, the
// timer label, a hint label, a bell button with its own hotkey, a pause button opening a panel, a
// filled progress image and an opening cutscene with a skip button. It publishes its timer, its
// pause panel and its pause, resume and skip buttons, as the game's scenes do.

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace furrow::app::play::testing {

class Farmhouse : public engine::Component {
public:
    FURROW_COMPONENT(Farmhouse)
    int rings = 0;
    void Ring();
    void Pause();
    void Resume();
    void SkipIntro();
};

inline constexpr const char* kTinyFarm = "TinyFarm";

// Builds the scene into the engine, as a build list entry does.
void build_tiny_farm(engine::Engine& engine);
// A build list with the tiny farm at build index 2 and nothing below it.
engine::BuildList tiny_farm_build_list();

}  // namespace furrow::app::play::testing
