/*
 * Ends the permission step along two paths that meet in CompleteATT: an answer already present on
 * the first frame, or the time-out routine begun at creation. The _hasCompleted flag settles which
 * comes first, and the routine also reads it to stop early.
 */
#include "services/AttPermissionRequest.h"

#include "platform/device/device.h"
#include "platform/tracking/tracking.h"

namespace furrow {

FURROW_NO_HANDLERS(AttPermissionRequest)

bool AttPermissionRequest::asks_for_tracking() const {
    const auto* device = engine().find_system<engine::Device>();
    return device && device->platform() == engine::Platform::ios;
}

void AttPermissionRequest::on_create() {
    if (asks_for_tracking()) start_routine("WaitForATTTimeout", WaitForATTTimeout());
}

void AttPermissionRequest::on_first_frame() {
    if (!asks_for_tracking()) return;
    const engine::TrackingStatus s = engine().system<engine::TrackingAuthorization>().status();
    if (s == engine::TrackingStatus::authorized || s == engine::TrackingStatus::denied) CompleteATT();
}

engine::Routine AttPermissionRequest::WaitForATTTimeout() {
    float t = 0;
    for (;;) {
        // The limit is tested before the frame's time is added: with frames of 0.5 s, t reaches
        // 3.0 after six additions and the seventh pass completes the step.
        if (t >= TIMEOUT_LIMIT) {
            if (!_hasCompleted) CompleteATT();
            co_return;
        }
        if (_hasCompleted) co_return;
        t += static_cast<float>(engine().delta_time());
        co_await engine::next_frame();
    }
}

void AttPermissionRequest::CompleteATT() {
    if (_hasCompleted) return;
    // Set before the event goes out, so a listener that calls CompleteATT again returns at once
    // instead of raising it twice.
    _hasCompleted = true;
    OnAttCompleted.emit();
}

}  // namespace furrow
