#pragma once
// An engine with a device and whichever phone services a test installs, a listener component
// that writes every answer it receives into a journal, and frames driven at 1/60 s.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "tests/support/temp_dir.h"

namespace furrow::engine::testing {

inline constexpr double kFrame = 1.0 / 60;

// Receives service answers; each one adds a line to the journal.
class Listener : public Component {
public:
    FURROW_COMPONENT(Listener)
    void note(std::string line) { journal.push_back(std::move(line)); }
    std::vector<std::string> journal;
};

inline FURROW_NO_HANDLERS(Listener)

    struct ServicesFixture {
    explicit ServicesFixture(const std::function<void(DeviceProfile&)>& configure = {}, std::uint64_t seed = 7)
        : engine(EngineOptions{.seed = seed, .wall_clock = &clock}) {
        engine.log().add_sink(&log);
        DeviceProfile profile;
        profile.seed = seed;
        profile.data_dir = dir.path();
        if (configure) configure(profile);
        device = &engine.add_system<Device>(profile);
    }
    ~ServicesFixture() { engine.log().remove_sink(&log); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.step(kFrame);
            clock.advance(std::chrono::microseconds(16'667));
        }
    }
    void seconds(double s) { frames(static_cast<int>(std::lround(s / kFrame))); }

    // A callback into the listener that notes `format(args...)`.
    template <class... Args, class F>
    BasicCallback<Args...> note(F format) {
        Listener* l = &listener;
        return BasicCallback<Args...>::owned_by(listener, "Listener.note",
                                                [l, format](Args... args) { l->note(format(args...)); });
    }

    test_support::TempDir dir;
    CaptureSink log;
    ManualClock clock{WallClock::TimePoint(std::chrono::hours(24 * 365 * 55))};
    Engine engine;
    Device* device = nullptr;
    Object& holder = engine.create_object("Holder");
    Listener& listener = holder.add_component<Listener>();
};

}  // namespace furrow::engine::testing
