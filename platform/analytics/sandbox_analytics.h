#pragma once
// The analytics stand-in: a real recorder, not a mock. Every recorded event is kept in memory and
// appended as one JSON line to DATA_DIR/analytics.jsonl, flushed at once so a killed game loses
// nothing:
//
//     {"name":"ad_impression","params":{"ad_platform":"AdMob","value":0.0025},"time":"2025-05-01T09:30:00.016Z"}
//
// Parameters keep their order and their type (text as a JSON string, numbers as JSON numbers);
// "time" is the engine's wall clock in UTC, to the millisecond. The file follows the rules of every
// file the game writes (platform/prefs/file_rules.h): a regular file only, opened without
// blocking, each event on a line of its own. A file that cannot be written is reported once as an
// error; events are still kept in memory.
//
// The dependency check answers `available` three frames after it was asked, or, when the device
// profile says analytics is unavailable, `unavailable_missing` (as on a device without the SDK's
// services).

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/analytics.h"
#include "platform/device/device.h"
#include "platform/engine/service_queue.h"
#include "platform/prefs/data_dir_files.h"
#include "platform/prefs/output_file.h"

namespace furrow::engine {

struct RecordedEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    WallClock::TimePoint time;
};

class SandboxAnalytics final : public Analytics {
public:
    static constexpr std::string_view file_name = data_files::analytics;
    static constexpr int kCheckFrames = 3;

    SandboxAnalytics(Engine& engine, const Device& device);

    void check_and_fix_dependencies(BasicCallback<DependencyStatus> done) override;
    void set_collection_enabled(bool enabled) override;
    void set_user_property(std::string_view name, std::string_view value) override;
    void set_session_timeout(std::chrono::seconds timeout) override;
    void log_event(std::string_view name, std::span<const AnalyticsParameter> parameters) override;
    using Analytics::log_event;

    // What was recorded, for tests and the front ends.
    const std::vector<RecordedEvent>& events() const { return events_; }
    bool collection_enabled() const { return collection_; }
    std::optional<DependencyStatus> dependency_status() const { return status_; }
    const std::vector<std::pair<std::string, std::string>>& user_properties() const { return properties_; }
    std::chrono::seconds session_timeout() const { return session_timeout_; }
    std::filesystem::path file() const;

    // One JSON line, without its line break.
    static std::string json_line(const RecordedEvent& event);

private:
    void append(const RecordedEvent& event);

    Engine& engine_;
    const Device& device_;
    ServiceQueue queue_;
    std::optional<DependencyStatus> status_;
    bool collection_ = true;
    std::chrono::seconds session_timeout_{30 * 60};
    std::vector<std::pair<std::string, std::string>> properties_;
    std::vector<RecordedEvent> events_;
    OutputFile out_;
    bool write_failed_ = false;
};

}  // namespace furrow::engine
