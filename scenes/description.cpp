#include "scenes/description.h"

namespace furrow::scenes {

FURROW_NO_HANDLERS(SceneDescription)

const SceneDescription* published(const engine::Engine& engine) {
    const SceneDescription* latest = nullptr;
    for (const SceneDescription* d : engine.find_components<SceneDescription>())
        if (d->is_active_and_enabled() && (!latest || d->object().sequence() > latest->object().sequence())) latest = d;
    return latest;
}

}  // namespace furrow::scenes
