#pragma once
// Physics for a flat farm: bodies that move by velocity, and trigger volumes that report when
// they start and stop overlapping.
//
// Contacts must be found every physics step, in a deterministic order, without testing every
// volume against every other. Volumes under a body (on the body's object or below it) move with
// it and are the only ones that query the broad phase; volumes with no body are static and sit in
// a uniform grid. Which body a volume moves with is decided again only where a body was enabled or
// disabled or an object changed parent; a static volume is put in its new cells when it or an
// ancestor moved, so a frame in which only bodies move walks no static volume. Enter and leave
// events come from diffing this step's sorted overlap set with the last one's. A contact is
// delivered to the object of each volume and, when different, to the object of the body that
// volume belongs to; the `other` of each delivery is the object of the other volume (the one whose
// tag the receiver checks). A volume that is disabled, deactivated or destroyed leaves its
// contacts at the next step; the leave reaches the side still active, and is skipped when the
// departed object no longer exists. Within a step every leave is delivered before any enter, so a
// volume switched off and on again between two steps leaves and enters again, in that order, and
// ends inside, as touching() says.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine {

class PhysicsWorld;

class Body : public Component {
public:
    FURROW_COMPONENT(Body)

    // A kinematic body is moved only by code (placement), never by its velocity.
    bool kinematic = false;
    // Velocity lost per second, as a fraction: v *= max(0, 1 - damping * dt) each step.
    float linear_damping = 0.0f;
    Vec3 velocity;
    float yaw_rate = 0.0f;  // degrees per second, clockwise seen from above

    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsWorld;
    std::uint32_t index_ = 0;
};

enum class VolumeShape { box, sphere };

class TriggerVolume : public Component {
public:
    FURROW_COMPONENT(TriggerVolume)
    TriggerVolume() = default;
    // For add_component: obj.add_component<TriggerVolume>(Vec3{2, 1, 4}) is a box,
    // obj.add_component<TriggerVolume>(1.5f) a sphere.
    explicit TriggerVolume(Vec3 box_size, Vec3 centre = {}) : size(box_size), centre(centre) {}
    explicit TriggerVolume(float sphere_radius, Vec3 centre = {})
        : shape(VolumeShape::sphere), radius(sphere_radius), centre(centre) {}
    static TriggerVolume box(Vec3 size, Vec3 centre = {});
    static TriggerVolume sphere(float radius, Vec3 centre = {});

    VolumeShape shape = VolumeShape::box;
    Vec3 size{1, 1, 1};   // box: full extents along the object's right, up and forward
    float radius = 0.5f;  // sphere
    Vec3 centre;          // offset from the object, in its local frame

    // The body this volume moves with, or null for a static volume.
    Body* body() const;

    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsWorld;
    std::uint32_t index_ = 0;
};

struct PhysicsStats {
    std::uint64_t steps = 0;
    std::uint64_t narrow_tests = 0;  // shape tests in the last step
    std::size_t overlaps = 0;        // pairs overlapping after the last step
};

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine, float cell_size = 4.0f);
    ~PhysicsWorld() override;

    void physics_step(double dt) override;
    void frame_start() override;
    void scene_unloading() override;

    // Bodies are kept inside these ground bounds (x and z) when set.
    void set_bounds(Vec3 min, Vec3 max);

    // True when any active volume in a's subtree overlaps any active volume in b's subtree now.
    bool touching(const Object& a, const Object& b) const;
    // Objects of the volumes overlapping this volume after the last step.
    std::vector<Object*> overlapping(const TriggerVolume& volume) const;
    const PhysicsStats& stats() const { return stats_; }
    // True when, in this frame's physics steps, a volume at or under `a` started overlapping one
    // at or under `b`. Still true after a callback of that step switched `b` off or destroyed it
    // (a zone that removes itself on contact), which `touching` can no longer see.
    bool entered_this_frame(const Object& a, Handle<Object> b) const;

    // Called by the components.
    void add(Body& body);
    void remove(Body& body);
    void add(TriggerVolume& volume);
    void remove(TriggerVolume& volume);

    // Every candidate pair tested with the shape test, no grid: the reference the broad phase
    // is measured against.
    void set_brute_force(bool on) { brute_force_ = on; }

private:
    struct Impl;
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    PhysicsStats stats_;
    bool brute_force_ = false;
};

}  // namespace furrow::engine
