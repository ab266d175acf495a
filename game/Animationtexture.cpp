/*
 * Builds up a texture offset from speed and frame time, then writes it to the first material.
 */
#include "game/Animationtexture.h"

#include "platform/render/render.h"

namespace furrow {

FURROW_NO_HANDLERS(Animationtexture)

void Animationtexture::on_late_update() {
    // Grows even while the renderer is disabled, so the scroll keeps its pace unseen. At -0.5 per
    // second, a 0.1 s frame adds -0.05.
    uvOffset += Animationspeed * static_cast<float>(engine().delta_time());
    engine::Renderer* renderer = get_component<engine::Renderer>();
    if (!renderer || !renderer->enabled()) return;
    auto& materials = renderer->materials();
    if (materials.empty()) return;
    materials.front()->set_texture_offset("_MainTex", uvOffset);
}

}  // namespace furrow
