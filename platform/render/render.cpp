/*
 * Holds the runtime state behind rendering components: per-renderer material copies, the choice of
 * the current camera and the points of a trail.
 */
#include "platform/render/render.h"

namespace furrow::engine {

FURROW_NO_HANDLERS(Renderer)
FURROW_NO_HANDLERS(Camera)
FURROW_NO_HANDLERS(ParticleEffect)
FURROW_NO_HANDLERS(TrailEffect)

Vec2 Material::texture_offset(std::string_view property) const {
    const auto it = texture_offsets.find(property);
    return it == texture_offsets.end() ? Vec2{} : it->second;
}

std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    // A changed count rebuilds all copies and drops edits made to them; a null shared material
    // becomes a default one.
    if (instances_.size() != shared_materials.size()) {
        instances_.clear();
        for (const auto& m : shared_materials)
            instances_.push_back(std::make_shared<Material>(m ? *m : Material{}));
    }
    return instances_;
}

// The latest camera enabled gets the highest number, which current() looks for.
void Camera::on_enable() { enabled_at_ = ++counter_; }

Camera* Camera::current(Engine& engine) {
    Camera* best = nullptr;
    for (Camera* c : engine.find_components<Camera>())
        if (c->is_active_and_enabled() && (!best || c->enabled_at_ > best->enabled_at_)) best = c;
    return best;
}

Vec3 Camera::focus() const {
    // A target that is gone or inactive falls back to the camera's own position.
    if (Object* target = follow.get(); target && target->active_in_hierarchy()) return target->position();
    return object().position();
}

void TrailEffect::on_late_update() {
    if (!emitting) return;
    const Vec3 p = object().position();
    // Points closer than min_spacing to the last one are skipped, so standing still adds none.
    if (!points_.empty() && (p - points_.back()).flat_length() < min_spacing) return;
    // A long drive keeps the newest marks.
    if (points_.size() >= kMaxPoints) points_.erase(points_.begin(), points_.begin() + kMaxPoints / 4);
    points_.push_back(p);
}

}  // namespace furrow::engine
