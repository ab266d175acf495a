/*
 * Turns consent statuses and debug geographies into the fixed names used for them as text.
 */
#include "platform/consent/consent.h"

namespace furrow::engine {

std::string_view consent_status_name(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::undetermined: return "Unknown";
        case ConsentStatus::not_required: return "NotRequired";
        case ConsentStatus::required: return "Required";
        case ConsentStatus::obtained: return "Obtained";
    }
    // An out-of-range value reads the same as undetermined, so the text alone cannot tell them
    // apart.
    return "Unknown";
}

std::string_view debug_geography_name(DebugGeography geography) {
    switch (geography) {
        case DebugGeography::eea: return "EEA";
        case DebugGeography::regulated_us_state: return "RegulatedUSState";
        case DebugGeography::other: return "Other";
    }
    // Any value outside the enumerators is named like the unregulated geography.
    return "Other";
}

}  // namespace furrow::engine
