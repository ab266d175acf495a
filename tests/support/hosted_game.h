#pragma once
// The whole game on a host of its own, with a fresh data directory, started at a build index and
// not yet stepped (so a test can set saved progress before any component runs). Objects are found
// by name, as scene tests read a scene. Tests using it link furrow_app.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "app/game_host.h"
#include "platform/ui/ui.h"
#include "tests/support/temp_dir.h"

namespace furrow::test_support {

class HostedGame {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    // `configure` sets the device profile (the platform, say) before the host is built.
    explicit HostedGame(int start_scene, const std::function<void(engine::DeviceProfile&)>& configure = {})
        : host_(options(start_scene, configure)) {}

    engine::Engine& engine() { return host_.engine(); }
    engine::PrefsStore& prefs() { return host_.prefs(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine().step(kFrame);
    }
    engine::Object& named(const std::string& name) {
        const auto found = engine().find_objects(name);
        if (found.empty()) throw std::runtime_error("no object " + name);
        return *found.front();
    }
    template <class T>
    T& component(const std::string& object) {
        T* c = named(object).get_component<T>();
        if (!c) throw std::runtime_error(object + " has no such component");
        return *c;
    }
    void click(const std::string& button) { ASSERT_TRUE(component<engine::Button>(button).click()) << button; }

private:
    app::HostOptions options(int start_scene, const std::function<void(engine::DeviceProfile&)>& configure) {
        app::HostOptions o;
        o.device.data_dir = dir_.path();
        if (configure) configure(o.device);
        o.start_scene = start_scene;
        return o;
    }
    TempDir dir_{"furrow-hosted"};
    app::GameHost host_;
};

}  // namespace furrow::test_support
