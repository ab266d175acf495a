#pragma once
// An engine with a device, the analytics stand-in and a tracking plug-in whose status the test
// sets, a subscriber component that notes the frame of each event it hears, and frames at 1/60 s.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/analytics/sandbox_analytics.h"
#include "platform/tracking/tracking.h"
#include "tests/platform/services/services_fixture.h"

namespace furrow::testing {

using engine::testing::kFrame;

// The plug-in's status as the test answers it; no prompt.
class ScriptedTracking final : public engine::TrackingAuthorization {
public:
    engine::TrackingStatus answer = engine::TrackingStatus::not_determined;
    engine::TrackingStatus status() override { return answer; }
    bool prompt_showing() const override { return false; }
    bool answer_prompt(bool) override { return false; }
};

class Subscriber : public engine::Component {
public:
    FURROW_COMPONENT(Subscriber)
    void Heard() { heard_at.push_back(engine().frame_count()); }
    // The frame of each event heard.
    std::vector<std::uint64_t> heard_at;
};

inline FURROW_HANDLER_TABLE(Subscriber, FURROW_HANDLER(Heard))

    struct ServicesScene : engine::testing::ServicesFixture {
    explicit ServicesScene(const std::function<void(engine::DeviceProfile&)>& configure = {})
        : ServicesFixture(configure) {}

    std::size_t events_named(std::string_view name) const {
        std::size_t n = 0;
        for (const engine::RecordedEvent& e : analytics.events())
            n += e.name == name;
        return n;
    }
    // An object built inactive, so that its components are created in the order they were added
    // once `activate` switches it on, as a scene's object is.
    engine::Object& inactive_object(std::string name) { return engine.create_object(std::move(name), nullptr, false); }
    Subscriber& subscriber(std::string name = "Subscriber") {
        return engine.create_object(std::move(name)).add_component<Subscriber>();
    }

    engine::SandboxAnalytics& analytics =
        engine.add_system_as<engine::Analytics, engine::SandboxAnalytics>(engine, *device);
    ScriptedTracking& tracking = engine.add_system_as<engine::TrackingAuthorization, ScriptedTracking>();
};

}  // namespace furrow::testing
