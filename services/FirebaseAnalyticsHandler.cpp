/*
 * Stands between the game and the analytics system, with isInitialized as the gate that the
 * logging methods share. Creation claims the instance, subscribes to the initializer and catches
 * up if that has already finished; both routes lead to InitializeFirebase_Analytics, which opens
 * the gate. The logging overloads then differ only in how they build the parameter list.
 */
#include "services/FirebaseAnalyticsHandler.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/analytics/analytics.h"
#include "platform/engine/fields.h"
#include "services/FirebaseInitializer.h"
#include "services/instance_policy.h"

namespace furrow {

FURROW_HANDLER_TABLE(FirebaseAnalyticsHandler, FURROW_HANDLER(InitializeFirebase_Analytics))
FURROW_FIELD_TABLE(FirebaseAnalyticsHandler, FURROW_FIELD(isInitialized))

namespace {

constexpr auto kSessionTimeout = std::chrono::minutes(30);

}  // namespace

void FirebaseAnalyticsHandler::on_create() {
    // A duplicate stops here, so it never subscribes and cannot configure analytics a second time.
    if (!engine::claim_single_instance(*this, Instance, kFirstServiceInCharge)) return;
    // Subscribing comes before the readiness check, so the start is caught whether it has happened
    // or is still to come. If both routes fire, the second call finds isInitialized set and
    // returns.
    FirebaseInitializer::OnInitialized.connect<&FirebaseAnalyticsHandler::InitializeFirebase_Analytics>(*this);
    // The SDK may have become usable before this handler existed.
    if (FirebaseInitializer::Instance && FirebaseInitializer::Instance->FirebaseInitialized())
        InitializeFirebase_Analytics();
}

void FirebaseAnalyticsHandler::on_destroy() {
    if (FirebaseInitializer::Instance)
        FirebaseInitializer::OnInitialized.disconnect<&FirebaseAnalyticsHandler::InitializeFirebase_Analytics>(*this);
}

void FirebaseAnalyticsHandler::InitializeFirebase_Analytics() {
    if (isInitialized) return;
    log().info("Initializing Firebase Analytics...");
    engine::Analytics& analytics = engine().system<engine::Analytics>();
    analytics.set_collection_enabled(true);
    analytics.set_user_property("sign_up_method", "Google");
    analytics.set_session_timeout(kSessionTimeout);
    // Opened before the listeners run, so events they log from OnInitialized or onInitialized are
    // accepted. Such events reach the SDK ahead of app_open, which is logged after both rounds.
    isInitialized = true;
    OnInitialized.emit();
    onInitialized.invoke();
    analytics.log_event("app_open");
    log().info("Firebase Analytics initialized.");
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(std::string_view eventName) {
    if (!isInitialized) return;
    engine().system<engine::Analytics>().log_event(eventName);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(std::string_view eventName, std::string_view parameterName,
                                                std::string_view parameterValue) {
    if (!isInitialized) return;
    engine().system<engine::Analytics>().log_event(
        eventName, {engine::AnalyticsParameter(std::string(parameterName), std::string(parameterValue))});
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(std::string_view eventName,
                                                const std::map<std::string, std::string>& parameters) {
    if (!isInitialized) return;
    std::vector<engine::AnalyticsParameter> list;
    list.reserve(parameters.size());
    for (const auto& [name, value] : parameters)
        list.emplace_back(name, value);
    engine().system<engine::Analytics>().log_event(eventName, list);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent_Group(std::string_view eventName, int n,
                                                      std::span<const std::string> names,
                                                      std::span<const std::string> values) {
    if (!isInitialized) return;
    // A negative n must become 0 before the cast, since converting -1 to std::size_t gives a huge
    // count.
    std::size_t count = n < 1 ? 0 : static_cast<std::size_t>(n);
    // The shorter list sets the limit, which keeps both index reads in range: with n = 5, three
    // names and two values, held is 2, a warning is logged and two pairs are sent.
    const std::size_t held = std::min(names.size(), values.size());
    if (count > held) {
        log().warning("FirebaseAnalyticsHandler: " + std::string(eventName) + " asked for " + std::to_string(n) +
                      " parameters, the lists hold " + std::to_string(names.size()) + " names and " +
                      std::to_string(values.size()) + " values; logging " + std::to_string(held));
        count = held;
    }
    std::vector<engine::AnalyticsParameter> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        list.emplace_back(names[i], values[i]);
    engine().system<engine::Analytics>().log_event(eventName, list);
}

}  // namespace furrow
