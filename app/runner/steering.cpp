#include "app/runner/steering.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace furrow::app::runner {

using engine::Vec3;

namespace {

float lock(float error_degrees) { return std::clamp(error_degrees / Steering::kFullLockError, -1.0f, 1.0f); }

bool walking(const engine::Object& body) {
    const auto* walker = body.get_component<engine::WalkingController>();
    return walker && walker->is_active_and_enabled();
}

}  // namespace

Vec3 aim_point(const engine::Object& target) {
    if (const auto* volume = target.get_component_in_children<engine::TriggerVolume>())
        return volume->object().to_world(volume->centre);
    return target.position();
}

void Steering::reset() {
    reversing_ = false;
    unstick_left_ = 0;
    since_sample_ = 0;
    sampled_ = false;
}

SteerCommand Steering::steer(const engine::Object& body, Vec3 target) {
    Vec3 offset = target - body.position();
    offset.y = 0;
    if (walking(body)) {
        // Walking is not tracked for headway: the farmer has nothing to get stuck on but the
        // edge of the farm, and a vehicle's sample would only mislead the next drive.
        sampled_ = false;
        const float distance = offset.flat_length();
        if (distance < 1e-4f) return {};
        return {offset.x / distance, offset.z / distance};
    }
    return drive(body, offset);
}

SteerCommand Steering::drive(const engine::Object& body, Vec3 offset) {
    const float distance = offset.flat_length();
    const float error = engine::wrap_degrees(engine::yaw_of(offset) - body.yaw());

    // Hysteresis on both angle and distance, or a target near the switch point would have the
    // gearbox flapping every frame.
    if (reversing_)
        reversing_ = std::abs(error) > 80.0f && distance < kBackUpDistance * 1.5f;
    else
        reversing_ = std::abs(error) > 100.0f && distance < kBackUpDistance;

    SteerCommand command;
    if (reversing_) {
        // Backing up, the tail leads: steer it toward the target, which needs the wheel the
        // other way round.
        command.x = -lock(engine::wrap_degrees(error - 180.0f));
        command.z = -1.0f;
    } else {
        command.x = lock(error);
        // A wide turn toward a target far behind goes easier without full throttle.
        command.z = std::abs(error) > 90.0f ? 0.6f : 1.0f;
    }

    const Vec3 position = body.position();
    if (!sampled_) {
        sample_ = position;
        since_sample_ = 0;
        sampled_ = true;
    }
    if (++since_sample_ >= kStuckFrames) {
        if (unstick_left_ == 0 && (position - sample_).flat_length() < kStuckDistance) unstick_left_ = kUnstickFrames;
        sample_ = position;
        since_sample_ = 0;
    }
    if (unstick_left_ > 0) {
        --unstick_left_;
        // The other gear with the wheel mirrored still turns the nose toward the target.
        command.x = -command.x;
        command.z = -command.z;
    }
    return command;
}

}  // namespace furrow::app::runner
