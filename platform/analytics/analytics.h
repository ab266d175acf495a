#pragma once
// The analytics SDK, as the game's analytics start-up and the ad-revenue event use it.
//
//     auto& analytics = engine.system<Analytics>();
//     analytics.check_and_fix_dependencies(BasicCallback<DependencyStatus>::to<&C::on_checked>(*this));
//     // later, in on_checked(DependencyStatus::available):
//     analytics.set_collection_enabled(true);
//     analytics.set_user_property("sign_up_method", "Google");
//     analytics.set_session_timeout(std::chrono::minutes(30));
//     analytics.log_event("app_open");
//     analytics.log_event("ad_impression", {{"ad_platform", "AdMob"}, {"value", 0.0025}});
//
// Guarantees:
// - The dependency check never answers in the frame it was asked: its status arrives through the
//   "analytics" service queue (service_queue.h) a few frames later, on the main thread.
// - Events are recorded only after a check answered `available` and while collection is on;
//   any other event is dropped with a log line saying why. Nothing is queued for later.
// - An event name or parameter name must be 1 to 40 letters, digits and underscores, starting
//   with a letter, with at most 25 parameters; an event that breaks this is dropped with a
//   warning, as the real SDK drops it.
//
// Log lines: "analytics: check dependencies", "analytics: dependencies Available",
// "analytics: collection on", "analytics: user property sign_up_method=Google",
// "analytics: session timeout 1800 s", "analytics: event ad_impression ad_platform=AdMob value=0.0025".

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/callback.h"
#include "platform/engine/engine.h"

namespace furrow::engine {

enum class DependencyStatus {
    available,
    unavailable_disabled,
    unavailable_invalid,
    unavailable_missing,
    unavailable_permission,
    unavailable_updating,
    unavailable_update_required,
    unavailable_other,
};

// The status's name as the SDK spells it: "Available", "UnavailableMissing", ...
std::string_view dependency_status_name(DependencyStatus status);

// Text, whole number or floating point, each kept as its own type.
using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

struct AnalyticsParameter {
    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, std::int64_t v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(std::int64_t{v}) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}

    std::string name;
    AnalyticsValue value;

    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

class Analytics : public EngineSystem {
public:
    // Asks once whether the SDK can run here; `done` receives the status a few frames later.
    virtual void check_and_fix_dependencies(BasicCallback<DependencyStatus> done) = 0;
    virtual void set_collection_enabled(bool enabled) = 0;
    virtual void set_user_property(std::string_view name, std::string_view value) = 0;
    // Inactivity after which the next event starts a new session.
    virtual void set_session_timeout(std::chrono::seconds timeout) = 0;
    // Parameters keep their order.
    virtual void log_event(std::string_view name, std::span<const AnalyticsParameter> parameters) = 0;

    void log_event(std::string_view name) { log_event(name, std::span<const AnalyticsParameter>{}); }
    void log_event(std::string_view name, std::initializer_list<AnalyticsParameter> parameters) {
        log_event(name, std::span<const AnalyticsParameter>(parameters.begin(), parameters.size()));
    }
};

}  // namespace furrow::engine
