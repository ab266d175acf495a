#pragma once
// What the front ends draw: renderers with materials, the sky, cameras, particle and trail
// effects. Headless there is nothing to rasterise; these keep the state a renderer would read.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine {

// A material asset. Renderers hand out their own instances, so changing one object's material
// (a scrolling texture) leaves others that share the asset alone.
struct Material {
    std::string name;
    std::string colour = "white";  // a named colour the terminal maps to its palette
    std::map<std::string, Vec2, std::less<>> texture_offsets;

    Vec2 texture_offset(std::string_view property) const;
    void set_texture_offset(std::string_view property, Vec2 offset) {
        texture_offsets.insert_or_assign(std::string(property), offset);
    }
};

using MaterialAsset = std::shared_ptr<const Material>;

inline MaterialAsset make_material(std::string name, std::string colour = "white") {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->colour = std::move(colour);
    return m;
}

// How an object looks from above: a glyph over a footprint, and its materials.
class Renderer : public Component {
public:
    FURROW_COMPONENT(Renderer)
    Renderer() = default;
    Renderer(std::string glyph_, Vec2 footprint_ = {1, 1}, std::vector<MaterialAsset> materials = {})
        : glyph(std::move(glyph_)), footprint(footprint_), shared_materials(std::move(materials)) {}

    std::string glyph = "#";
    Vec2 footprint{1, 1};  // width (x) and depth (z) in world units
    int layer = 0;         // higher layers draw over lower ones
    std::vector<MaterialAsset> shared_materials;
    // What the object looks like while an enabled animator on it plays (a cut plant, say): drawn
    // instead of `glyph` in that colour; empty for no change.
    std::string playing_glyph;
    std::string playing_colour;

    // This renderer's own copies of its materials, made on first use.
    std::vector<std::shared_ptr<Material>>& materials();

private:
    std::vector<std::shared_ptr<Material>> instances_;
};

// Scene-wide render settings; the sky material is the one the game switches with the time of day.
class RenderSettings : public EngineSystem {
public:
    MaterialAsset skybox;
};

// A view the front ends follow. The most recently enabled active camera is the one shown.
class Camera : public Component {
public:
    FURROW_COMPONENT(Camera)
    Ref<Object> follow;  // what to centre on; absent: the camera's own object
    float zoom = 1.0f;   // world units per terminal cell
    void on_enable() override;
    std::uint64_t enabled_at() const { return enabled_at_; }
    // The camera the player sees, or null.
    static Camera* current(Engine& engine);
    Vec3 focus() const;

private:
    std::uint64_t enabled_at_ = 0;
    static inline std::uint64_t counter_ = 0;
};

class ParticleEffect : public Component {
public:
    FURROW_COMPONENT(ParticleEffect)
    bool play_on_enable = true;
    void on_enable() override {
        if (play_on_enable) playing_ = true;
    }
    void on_disable() override { playing_ = false; }
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    bool is_playing() const { return playing_ && is_active_and_enabled(); }

private:
    bool playing_ = false;
};

// Leaves a mark behind its object while emitting: the furrows a plough draws.
class TrailEffect : public Component {
public:
    FURROW_COMPONENT(TrailEffect)
    static constexpr std::size_t kMaxPoints = 4096;
    // Room for every mark from the start: a furrow grows in the middle of play.
    TrailEffect() { points_.reserve(kMaxPoints); }
    float min_spacing = 0.5f;
    bool emitting = false;
    // How its marks look from above, and the renderer layer they lie on (over the ground they
    // were made in, under what stands on it).
    std::string glyph = ":";
    std::string colour = "yellow";
    int layer = 0;
    void on_late_update() override;
    const std::vector<Vec3>& points() const { return points_; }

private:
    std::vector<Vec3> points_;
};

}  // namespace furrow::engine
