/*
 * Turns player input into motion for vehicles and for a farmer on foot, and points the camera at
 * whichever of them is in control. On a physics step a controller reads the Input system, works
 * out a velocity and hands it to its object's Body, or moves the object itself when there is no
 * usable body. Controllers enrol in VehicleSettings as they are created; player_body() searches
 * those lists, and FollowPlayer asks it in the late update.
 */
#include "platform/vehicle/vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/portable_math.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace furrow::engine {

FURROW_HANDLER_TABLE(VehicleController, FURROW_HANDLER(start_engine), FURROW_HANDLER(kill_engine))
FURROW_NO_HANDLERS(WalkingController)
FURROW_NO_HANDLERS(FollowPlayer)

namespace {

// Stops at 0 instead of crossing it: 0.1 less 0.16 gives 0, not -0.06, so braking cannot start
// motion the other way. `by` must not be negative.
float toward_zero(float v, float by) { return v > 0 ? std::max(0.0f, v - by) : std::min(0.0f, v + by); }

float dot_flat(Vec3 a, Vec3 b) { return a.x * b.x + a.z * b.z; }

Body* live_body(const Component& c) {
    Body* b = c.get_component<Body>();
    return b && b->is_active_and_enabled() ? b : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- vehicles

void VehicleController::start_engine() { engine_running_ = true; }

// The speed is kept, so the vehicle rolls out under kRollingDeceleration. Clearing gaining_ here
// ends a wheelie now rather than at the next physics step.
void VehicleController::kill_engine() {
    engine_running_ = false;
    throttle_ = 0;
    gaining_ = false;
}

float VehicleController::speed_kmh() const { return speed_ * 3.6f; }

bool VehicleController::wheelie() const {
    const Object* com = centre_of_mass.get();
    if (!com || !gaining_) return false;
    return object().to_local(com->position()).z < -0.5f * wheelbase;
}

VehicleController* VehicleController::current(Engine& engine) {
    auto* settings = engine.find_system<VehicleSettings>();
    return settings ? settings->current_vehicle.get() : nullptr;
}

namespace {

// Drops the entries whose controllers were destroyed, then adds `c`.
template <class T>
void enrol(std::vector<Ref<T>>& list, T& c) {
    // The lists outlive a scene, as scene_unloading() resets only the current vehicle; dropping
    // dead entries first lets new ones reuse the reserved room.
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    list.emplace_back(&c);
}

}  // namespace

void VehicleController::on_create() {
    auto* settings = engine().find_system<VehicleSettings>();
    if (!settings) return;
    // Null after a scene unloads, and also once the vehicle it named is destroyed: the next
    // controller created then takes its place.
    if (!settings->current_vehicle) settings->current_vehicle = this;
    enrol(settings->vehicles, *this);
}

void WalkingController::on_create() {
    if (auto* settings = engine().find_system<VehicleSettings>()) enrol(settings->walkers, *this);
}

void VehicleController::on_disable() {
    // Switched off, the vehicle stops where it is rather than coasting on its body.
    speed_ = 0;
    throttle_ = 0;
    gaining_ = false;
    if (Body* body = live_body(*this)) {
        body->velocity = {0, body->velocity.y, 0};
        body->yaw_rate = 0;
    }
}

void VehicleController::on_physics_step() {
    Object& o = object();
    const float dt = static_cast<float>(engine().delta_time());
    Body* body = live_body(*this);
    if (body && body->kinematic) {
        // Frozen by code: forget the motion so releasing it does not lurch.
        speed_ = 0;
        throttle_ = 0;
        gaining_ = false;
        return;
    }
    const Vec3 forward = o.forward();
    // The body's velocity carries what physics did since (damping), so read it back.
    if (body) speed_ = dot_flat(body->velocity, forward);

    const Input* input = engine().find_system<Input>();
    // A stopped engine only removes the throttle; steering and brake still act on a rolling
    // vehicle.
    const float throttle = engine_running_ && input ? input->vertical() : 0.0f;
    const float steer = input ? input->horizontal() : 0.0f;
    const bool brake = input && input->brake();

    const float before = speed_;
    float v = speed_;
    // The brake beats the throttle, and throttle against the motion brakes before it drives. At 2
    // m/s with throttle -1 and a 0.02 s step, v loses 0.16 a step until it is exactly 0; the v ==
    // 0 test then lets the next step accelerate in reverse.
    if (brake)
        v = toward_zero(v, kBrakeDeceleration * dt);
    else if (throttle != 0 && (v == 0 || (throttle > 0) == (v > 0)))
        v += throttle * acceleration() * dt;
    else if (throttle != 0)
        v = toward_zero(v, kBrakeDeceleration * std::fabs(throttle) * dt);
    else
        v = toward_zero(v, kRollingDeceleration * dt);
    // 50 km/h gives 13.9 m/s forward and 4.6 in reverse. A negative max_speed becomes 0, since
    // std::clamp needs its lower bound no higher than its upper.
    const float top = std::max(0.0f, max_speed) / 3.6f;
    v = std::clamp(v, -top * kReverseFraction, top);

    throttle_ = throttle;
    gaining_ = throttle > 0 && v > before;
    speed_ = v;

    // Bicycle model: the heading turns at speed / wheelbase * tan(steer angle).
    const float yaw_rate =
        wheelbase > 0 ? degrees(v / wheelbase * portable::tan(radians(steer * max_steer_angle))) : 0.0f;
    // At 10 m/s, steer 1 and the defaults, the rate is 10 / 3 * tan(35 degrees) = 2.33 rad/s,
    // about 134 degrees per second; reversing flips its sign. The body keeps its vertical
    // velocity, so a fall goes on.
    if (body) {
        body->velocity = {forward.x * v, body->velocity.y, forward.z * v};
        body->yaw_rate = yaw_rate;
    } else if (v != 0) {
        o.set_position_and_yaw(o.position() + forward * (v * dt), o.yaw() + yaw_rate * dt);
    }
}

// ---------------------------------------------------------------- walking

void WalkingController::on_physics_step() {
    Object& o = object();
    const float dt = static_cast<float>(engine().delta_time());
    const Input* input = engine().find_system<Input>();
    Vec3 dir = input ? Vec3{input->horizontal(), 0, input->vertical()} : Vec3{};
    const float len = dir.flat_length();
    // Input (1, 1) has length 1.41 and is scaled to (0.71, 0.71), so diagonals are no faster;
    // shorter input is kept and walks slower.
    if (len > 1) dir = dir * (1 / len);
    const Vec3 velocity = dir * walk_speed;

    Body* body = live_body(*this);
    if (body && !body->kinematic) {
        body->velocity = {velocity.x, body->velocity.y, velocity.z};
        body->yaw_rate = 0;
    } else if (len > 0) {
        o.set_position(o.position() + velocity * dt);
    }
    if (len > 0.01f) {
        const float yaw = o.yaw();
        const float limit = turn_speed * dt;
        // At the default turn speed a 0.02 s step turns at most 10.8 degrees, so facing a
        // direction 90 degrees away takes nine steps.
        o.set_yaw(yaw + std::clamp(wrap_degrees(yaw_of(dir) - yaw), -limit, limit));
    }
}

void WalkingController::on_disable() {
    if (Body* body = live_body(*this)) body->velocity = {0, body->velocity.y, 0};
}

// ---------------------------------------------------------------- camera and player

void FollowPlayer::on_late_update() {
    Camera* camera = get_component<Camera>();
    if (!camera) camera = Camera::current(engine());
    if (!camera) return;
    // During a boarding shot nobody is in control: the camera stays on its last target.
    if (Object* target = player_body(engine())) camera->follow = target;
}

Object* player_body(Engine& engine) {
    if (auto* settings = engine.find_system<VehicleSettings>()) {
        for (const auto& w : settings->walkers)
            if (WalkingController* walker = w.get(); walker && walker->is_active_and_enabled())
                return &walker->object();
        Object* enabled = nullptr;
        for (const auto& r : settings->vehicles) {
            VehicleController* v = r.get();
            if (!v || !v->is_active_and_enabled()) continue;
            if (v->engine_running()) return &v->object();
            // Only a fallback: the search goes on, as a later vehicle may have its engine running.
            if (!enabled) enabled = &v->object();
        }
        return enabled;
    }
    // Without the package's settings nobody enrolled: look at every object.
    Object* running = nullptr;
    Object* enabled = nullptr;
    for (const auto& o : engine.objects()) {
        if (!o->active_in_hierarchy()) continue;
        for (const auto& c : o->components()) {
            if (!c->is_active_and_enabled()) continue;
            // A walker wins at once, even over a running vehicle already found; vehicles are
            // settled only after the whole scan.
            if (component_cast<WalkingController>(c.get())) return o.get();
            if (auto* v = component_cast<VehicleController>(c.get())) {
                if (!running && v->engine_running()) running = o.get();
                if (!enabled) enabled = o.get();
            }
        }
    }
    return running ? running : enabled;
}

}  // namespace furrow::engine
