#pragma once
// Steers the body the player controls toward a point through the input layer, as a player holding
// the stick would: on foot straight at it (the walking controller takes world-relative axes);
// driving, throttle with steering by the heading error, backing up to a target close behind, and
// reversing a little when the vehicle stops making headway.

#include <cstdint>

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace furrow::app::runner {

struct SteerCommand {
    float x = 0;  // input horizontal: walking east-west, driving the steering
    float z = 0;  // input vertical: walking north-south, driving the throttle (negative reverses)
};

class Steering {
public:
    // Steering angle error that asks for full lock, degrees.
    static constexpr float kFullLockError = 30.0f;
    // A target behind and within this distance is backed up to rather than turned around for.
    static constexpr float kBackUpDistance = 10.0f;
    // Less progress than this over a second of throttle counts as stuck.
    static constexpr float kStuckDistance = 0.3f;
    static constexpr int kStuckFrames = 60;
    static constexpr int kUnstickFrames = 60;

    // What to hold this frame to bring `body` toward `target`.
    SteerCommand steer(const engine::Object& body, engine::Vec3 target);
    void apply(engine::Input& input, const engine::Object& body, engine::Vec3 target) {
        const SteerCommand c = steer(body, target);
        input.set_move(c.x, c.z);
    }
    // Forgets the last journey's progress; call before steering toward a new target.
    void reset();

private:
    SteerCommand drive(const engine::Object& body, engine::Vec3 offset);

    bool reversing_ = false;
    int unstick_left_ = 0;
    int since_sample_ = 0;
    engine::Vec3 sample_;
    bool sampled_ = false;
};

// Where to aim for an object: the centre of its trigger volume when it has one, else its position.
engine::Vec3 aim_point(const engine::Object& target);

}  // namespace furrow::app::runner
