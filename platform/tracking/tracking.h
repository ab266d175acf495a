#pragma once
// The tracking-authorisation plug-in: whether the player lets adverts use the device's
// advertising identifier.
//
//     TrackingStatus s = engine.system<TrackingAuthorization>().status();   // cheap; poll it per frame
//
// The phone profile answers not determined to every query, for ever: the phone has no such
// prompt. The ios profile starts at not determined and raises the system's prompt the first time
// the status is read; the player's answer (allow or deny) becomes the status and is kept in the
// data directory, so the prompt is asked once per install. A status query writes no log line;
// the prompt and the answer do ("tracking: the system asks whether this app may track you",
// "tracking: the player answered AUTHORIZED").
//
// The prompt is the phone's own dialog: front ends show it (prompt_showing) and answer it
// (answer_prompt) for the player.

#include <string_view>

#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/prefs/data_dir_files.h"

namespace furrow::engine {

enum class TrackingStatus { not_determined = 0, restricted = 1, denied = 2, authorized = 3 };

// As the plug-in spells it: "NOT_DETERMINED", "RESTRICTED", "DENIED", "AUTHORIZED".
std::string_view tracking_status_name(TrackingStatus status);

class TrackingAuthorization : public EngineSystem {
public:
    virtual TrackingStatus status() = 0;

    // --- the phone's own dialog, for front ends ---
    virtual bool prompt_showing() const = 0;
    // The player's answer; false when no prompt is showing.
    virtual bool answer_prompt(bool allow) = 0;
};

// The phone profile.
class PhoneTracking final : public TrackingAuthorization {
public:
    TrackingStatus status() override { return TrackingStatus::not_determined; }
    bool prompt_showing() const override { return false; }
    bool answer_prompt(bool) override { return false; }
};

// The ios profile. The answer lives in DATA_DIR/tracking.json.
class PromptTracking final : public TrackingAuthorization {
public:
    static constexpr std::string_view file_name = data_files::tracking;

    PromptTracking(Log& log, const std::filesystem::path& data_dir);

    TrackingStatus status() override;
    bool prompt_showing() const override { return prompt_; }
    bool answer_prompt(bool allow) override;

private:
    Log& log_;
    std::filesystem::path file_;
    TrackingStatus status_ = TrackingStatus::not_determined;
    bool prompt_ = false;
};

// Adds the plug-in of the device's platform profile to the engine, as TrackingAuthorization.
TrackingAuthorization& install_tracking(Engine& engine, const Device& device);

}  // namespace furrow::engine
