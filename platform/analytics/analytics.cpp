/*
 * Maps each dependency status to the fixed spelling used in log lines, returned as a view of a
 * string literal, so it never dangles.
 */
#include "platform/analytics/analytics.h"

namespace furrow::engine {

std::string_view dependency_status_name(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::available: return "Available";
        case DependencyStatus::unavailable_disabled: return "UnavailableDisabled";
        case DependencyStatus::unavailable_invalid: return "UnavailableInvalid";
        case DependencyStatus::unavailable_missing: return "UnavailableMissing";
        case DependencyStatus::unavailable_permission: return "UnavailablePermission";
        case DependencyStatus::unavailable_updating: return "UnavailableUpdating";
        case DependencyStatus::unavailable_update_required: return "UnavailableUpdateRequired";
        case DependencyStatus::unavailable_other: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it then reads as
    // the last status.
    return "UnavailableOther";
}

}  // namespace furrow::engine
