/*
 * Keeps analytics events in memory and mirrors them to a file of JSON lines, gated by a dependency
 * check that must be asked for and answered first. The check's delayed answer sets the status that
 * log_event tests, followed by the collection switch and the name and count limits. An event that
 * passes them all is stamped with the wall clock, stored, and handed to the file writer. User
 * properties and the session timeout are held and logged, but they neither gate nor enter the
 * recorded events.
 */
#include "platform/analytics/sandbox_analytics.h"

#include <time.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

namespace furrow::engine {

namespace {

constexpr std::size_t kMaxNameLength = 40;
constexpr std::size_t kMaxParameters = 25;

// Compares ASCII ranges directly, so the result doesn't depend on the locale and any byte of a
// multi-byte UTF-8 character is refused. "ad_impression" passes; "_ad", "9lives" and a
// 41-character name fail.
bool valid_name(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(name.front())) return false;
    for (const char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    return true;
}

std::string utc_text(WallClock::TimePoint time) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    // Rounds down for times before 1970 too, because plain division rounds toward zero and would
    // leave negative milliseconds. For ms = -1, (-1 - 999) / 1000 gives second -1, and the
    // remainder is -1 + 1000 = 999.
    const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    const int millis = static_cast<int>(ms - static_cast<long long>(seconds) * 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return text;
}

std::string value_text(const AnalyticsValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
    // JSON formatting gives the shortest text that reads back as the same double: 0.0025 stays
    // "0.0025", where std::to_string would give "0.002500".
    return nlohmann::json(std::get<double>(value)).dump();
}

}  // namespace

SandboxAnalytics::SandboxAnalytics(Engine& engine, const Device& device)
    : engine_(engine), device_(device), queue_(engine, "analytics") {}

std::filesystem::path SandboxAnalytics::file() const { return device_.data_dir() / file_name; }

void SandboxAnalytics::check_and_fix_dependencies(BasicCallback<DependencyStatus> done) {
    engine_.log().info("analytics: check dependencies");
    // The answer is fixed when the check is asked, so a later change of the profile doesn't alter
    // a reply already queued.
    const DependencyStatus answer =
        device_.profile().analytics_unavailable ? DependencyStatus::unavailable_missing : DependencyStatus::available;
    // The counter lives in the predicate itself, so each check counts its own polls: 1, 2, then 3
    // reaches kCheckFrames.
    queue_.post_when([frames = 0]() mutable { return ++frames >= kCheckFrames; },
                     Callback::unowned("analytics dependency check", [this, answer, reply = done.with(answer)] {
                         // Set before the reply runs, so the caller's callback can already log
                         // events that get recorded.
                         status_ = answer;
                         const std::string line =
                             "analytics: dependencies " + std::string(dependency_status_name(answer));
                         if (answer == DependencyStatus::available)
                             engine_.log().info(line);
                         else
                             engine_.log().warning(line);
                         reply();
                     }));
}

void SandboxAnalytics::set_collection_enabled(bool enabled) {
    collection_ = enabled;
    engine_.log().info(std::string("analytics: collection ") + (enabled ? "on" : "off"));
}

void SandboxAnalytics::set_user_property(std::string_view name, std::string_view value) {
    engine_.log().info("analytics: user property " + std::string(name) + "=" + std::string(value));
    // A repeated name overwrites its value in place and keeps its first position, so names stay
    // unique in the list.
    for (auto& [key, existing] : properties_)
        if (key == name) {
            existing = value;
            return;
        }
    properties_.emplace_back(name, value);
}

void SandboxAnalytics::set_session_timeout(std::chrono::seconds timeout) {
    session_timeout_ = timeout;
    engine_.log().info("analytics: session timeout " + std::to_string(timeout.count()) + " s");
}

// The full event line is logged before any test, so even a dropped event shows its parameters.
// Recording is all or nothing: the first failed test ends the call.
void SandboxAnalytics::log_event(std::string_view name, std::span<const AnalyticsParameter> parameters) {
    std::string line = "analytics: event " + std::string(name);
    for (const AnalyticsParameter& p : parameters)
        line += " " + p.name + "=" + value_text(p.value);
    engine_.log().info(line);

    const std::string event(name);
    // An empty status also compares unequal to available, so events logged before the check has
    // answered are dropped here.
    if (status_ != DependencyStatus::available) {
        engine_.log().warning(
            "analytics: " +
            (status_ ? std::string(dependency_status_name(*status_)) : std::string("dependencies not checked yet")) +
            ": event " + event + " dropped");
        return;
    }
    if (!collection_) {
        engine_.log().info("analytics: collection is off: event " + event + " not recorded");
        return;
    }
    if (!valid_name(name)) {
        engine_.log().warning("analytics: event name \"" + event + "\" is not valid: dropped");
        return;
    }
    if (parameters.size() > kMaxParameters) {
        engine_.log().warning("analytics: event " + event + " has " + std::to_string(parameters.size()) +
                              " parameters, more than " + std::to_string(kMaxParameters) + ": dropped");
        return;
    }
    for (const AnalyticsParameter& p : parameters)
        if (!valid_name(p.name)) {
            engine_.log().warning("analytics: event " + event + " parameter name \"" + p.name +
                                  "\" is not valid: dropped");
            return;
        }
    // Stored before the write, so a failing file can't lose the event from memory.
    events_.push_back({event, {parameters.begin(), parameters.end()}, engine_.wall_clock().now()});
    append(events_.back());
}

std::string SandboxAnalytics::json_line(const RecordedEvent& event) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // A repeated parameter name keeps its first place but takes the last value in the JSON; the
    // event in memory still holds both.
    for (const AnalyticsParameter& p : event.parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    nlohmann::ordered_json line;
    line["name"] = event.name;
    line["params"] = std::move(params);
    line["time"] = utc_text(event.time);
    // Invalid UTF-8 in a text parameter is replaced, never written as a broken line.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void SandboxAnalytics::append(const RecordedEvent& event) {
    if (write_failed_) return;
    // The file is opened by the first recorded event, so a run that records none doesn't create
    // it.
    if (!out_.is_open()) {
        std::error_code ec;
        // The error code is not examined, since a missing directory shows up as a failed open just
        // below.
        std::filesystem::create_directories(device_.data_dir(), ec);
        if (!out_.open(file(), WriteMode::append_lines)) {
            write_failed_ = true;
            engine_.log().error("analytics: " + out_.error() + "; events are kept in memory only");
            return;
        }
    }
    out_ << json_line(event) << '\n';
    out_.flush();
    if (!out_) {
        // One failure ends file output for the life of this object, which also keeps the error
        // from being logged for each event.
        write_failed_ = true;
        engine_.log().error("analytics: cannot write " + file().string() + "; events are kept in memory only");
    }
}

}  // namespace furrow::engine
