#pragma once
// The game's guarded way to log analytics events. It waits for the SDK to become usable
// (FirebaseInitializer::OnInitialized, or at once when it already is), then configures collection,
// the "sign_up_method" user property and a 30-minute session timeout, logs "app_open" and from
// then on passes events to the SDK. Until then every logging call is dropped, not queued.
//
// The first handler is in charge (`Instance`, which the ad-revenue event reads); a later one
// destroys its own object. Event parameters are always text.

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace furrow {

class FirebaseAnalyticsHandler : public engine::Component {
public:
    FURROW_COMPONENT(FirebaseAnalyticsHandler)

    static inline engine::Ref<FirebaseAnalyticsHandler> Instance;
    // Raised when analytics is configured.
    static inline engine::Signal<> OnInitialized;
    // The scene's own listeners, invoked right after OnInitialized.
    engine::UiEvent onInitialized;

    // Analytics is configured; every logging call checks it.
    bool isInitialized = false;

    void on_create() override;
    void on_destroy() override;

    // Configures analytics, once per handler.
    void InitializeFirebase_Analytics();

    void LogFirebaseEvent(std::string_view eventName);
    void LogFirebaseEvent(std::string_view eventName, std::string_view parameterName, std::string_view parameterValue);
    // One text parameter per entry, in the map's order.
    void LogFirebaseEvent(std::string_view eventName, const std::map<std::string, std::string>& parameters);
    // The first n pairs (names[i], values[i]); n below 1 logs the event without parameters. Lists
    // shorter than n give as many pairs as both hold, with a warning.
    void LogFirebaseEvent_Group(std::string_view eventName, int n, std::span<const std::string> names,
                                std::span<const std::string> values);
};

}  // namespace furrow
