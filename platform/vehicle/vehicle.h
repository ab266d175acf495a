#pragma once
// The vehicle package: tractors and the harvester driven from the input layer with simple arcade
// handling, and the walking controller of the farmer on foot.

#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine {

// How the phone's on-screen driving controls look.
enum class ControlMode { touch_buttons, steering_wheel };

class VehicleController;
class WalkingController;

// Package-wide settings: the mobile control mode and the current vehicle (the first vehicle
// controller created since the scene loaded).
class VehicleSettings : public EngineSystem {
public:
    ControlMode control_mode = ControlMode::touch_buttons;
    Ref<VehicleController> current_vehicle;

    // Every controller created, in creation order, so that finding the body under the player's
    // control each frame looks at a handful of controllers, not at every object in the scene.
    // A destroyed one reads null until the next enrolment drops it.
    std::vector<Ref<WalkingController>> walkers;
    std::vector<Ref<VehicleController>> vehicles;

    // Room for a farm's bodies, so that one coming into play mid-level allocates nothing.
    VehicleSettings() {
        walkers.reserve(8);
        vehicles.reserve(16);
    }

    void scene_unloading() override { current_vehicle.reset(); }
};

class VehicleController : public Component {
public:
    FURROW_COMPONENT(VehicleController)

    float max_engine_torque = 300.0f;  // newton metres; more torque, harder acceleration
    float max_speed = 50.0f;           // km/h
    float max_steer_angle = 35.0f;     // degrees at the front wheels
    float wheelbase = 3.0f;            // metres
    // The centre-of-mass point; a point set far back lifts the front under throttle (a wheelie).
    Ref<Object> centre_of_mass;

    void start_engine();
    void kill_engine();
    bool engine_running() const { return engine_running_; }
    // Signed along the vehicle's heading: negative while reversing.
    float speed_kmh() const;
    // The centre of mass sits behind the rear axle (half the wheelbase back from the object's
    // origin) while the throttle is gaining forward speed.
    bool wheelie() const;

    // Forward acceleration at full throttle, metres per second squared: torque over a fixed
    // effective mass times wheel radius, so the default 300 N m gives 3 m/s^2.
    float acceleration() const { return max_engine_torque / 100.0f; }
    static constexpr float kBrakeDeceleration = 8.0f;       // m/s^2, brake held or throttle against motion
    static constexpr float kRollingDeceleration = 1.5f;     // m/s^2, no throttle
    static constexpr float kReverseFraction = 1.0f / 3.0f;  // of max_speed

    // The first vehicle controller created in the current scene, or null.
    static VehicleController* current(Engine& engine);

    void on_create() override;
    void on_disable() override;
    void on_physics_step() override;

private:
    bool engine_running_ = false;
    float throttle_ = 0;
    float speed_ = 0;  // m/s along the heading
    bool gaining_ = false;
};

// Moves the farmer from the input layer while active: world-relative (up on the map is north),
// turning to face where he walks. Uses the object's body when it has one.
class WalkingController : public Component {
public:
    FURROW_COMPONENT(WalkingController)
    float walk_speed = 4.0f;    // metres per second
    float turn_speed = 540.0f;  // degrees per second

    void on_create() override;
    void on_physics_step() override;
    void on_disable() override;
};

// Keeps a camera on whatever the player controls: the vehicle being driven, else the farmer.
class FollowPlayer : public Component {
public:
    FURROW_COMPONENT(FollowPlayer)
    void on_late_update() override;
};

// The body the player controls now: an active walking controller's object, else the object of an
// enabled vehicle controller whose engine runs, else of any enabled vehicle controller; null
// while neither (during a boarding shot or a cutscene).
Object* player_body(Engine& engine);

}  // namespace furrow::engine
