#include "scenes/description.h"

namespace furrow::scenes {

FURROW_NO_HANDLERS(SceneDescription)
FURROW_NO_HANDLERS(OverlayDescription)

const SceneDescription* published(const engine::Engine& engine) {
    const SceneDescription* latest = nullptr;
    for (const SceneDescription* d : engine.find_components<SceneDescription>())
        if (d->is_active_and_enabled() && (!latest || d->object().sequence() > latest->object().sequence())) latest = d;
    return latest;
}

const OverlayDescription* published_overlays(const engine::Engine& engine) {
    for (const OverlayDescription* d : engine.find_components<OverlayDescription>())
        if (d->is_active_and_enabled() && !d->object().destroy_pending()) return d;
    return nullptr;
}

}  // namespace furrow::scenes
