/*
 * Chooses the tracking plug-in for the device and, on ios, carries the player's answer from one
 * run to the next. The constructor restores a stored answer; without one, the first status()
 * raises the prompt, and answer_prompt() closes it, sets the status and writes the file. Saving
 * and loading both spell the answer through tracking_status_name, so changing a name there orphans
 * answers already stored.
 */
#include "platform/tracking/tracking.h"

#include <nlohmann/json.hpp>

#include "platform/prefs/atomic_file.h"

namespace furrow::engine {

std::string_view tracking_status_name(TrackingStatus status) {
    switch (status) {
        case TrackingStatus::not_determined: return "NOT_DETERMINED";
        case TrackingStatus::restricted: return "RESTRICTED";
        case TrackingStatus::denied: return "DENIED";
        case TrackingStatus::authorized: return "AUTHORIZED";
    }
    return "NOT_DETERMINED";
}

PromptTracking::PromptTracking(Log& log, const std::filesystem::path& data_dir)
    : log_(log), file_(data_dir / file_name) {
    const SmallFile stored = read_small_file(file_);
    // A file that is not found leaves the status undetermined without a warning; the warning below
    // is for one that holds no usable answer.
    if (!stored.found) return;
    // With exceptions off, malformed text gives a discarded value, which fails is_object() and so
    // ends at the warning.
    const auto json = nlohmann::json::parse(stored.text, nullptr, false);
    const std::string answer = json.is_object() ? json.value("status", "") : "";
    if (answer == tracking_status_name(TrackingStatus::authorized))
        status_ = TrackingStatus::authorized;
    else if (answer == tracking_status_name(TrackingStatus::denied))
        status_ = TrackingStatus::denied;
    else
        log_.warning("tracking: " + file_.string() + " holds no answer; the prompt will ask again");
}

TrackingStatus PromptTracking::status() {
    // The second test keeps later polls from logging again while the prompt is up.
    if (status_ == TrackingStatus::not_determined && !prompt_) {
        prompt_ = true;
        log_.info("tracking: the system asks whether this app may track you");
    }
    return status_;
}

bool PromptTracking::answer_prompt(bool allow) {
    if (!prompt_) return false;
    prompt_ = false;
    status_ = allow ? TrackingStatus::authorized : TrackingStatus::denied;
    log_.info("tracking: the player answered " + std::string(tracking_status_name(status_)));
    const nlohmann::json stored = {{"status", tracking_status_name(status_)}};
    if (const std::string error = replace_file(file_, stored.dump() + "\n"); !error.empty())
        log_.error("tracking: the answer could not be kept: " + error);
    return true;
}

TrackingAuthorization& install_tracking(Engine& engine, const Device& device) {
    if (device.platform() == Platform::ios)
        return engine.add_system_as<TrackingAuthorization, PromptTracking>(engine.log(), device.data_dir());
    return engine.add_system_as<TrackingAuthorization, PhoneTracking>();
}

}  // namespace furrow::engine
