#pragma once
// One run of the game: an engine with every platform service the game expects, the saved progress
// store opened from the data directory, the build list set and the start scene requested, so the
// first frame loads it. The headless runner, the terminal game and the autoplayer all start here.
//
//     GameHost host(options);             // throws HostError: a start scene it cannot load, a data
//                                         // directory in use or unusable
//     while (...) host.engine().step(dt);
//     host.shutdown();                    // quit callbacks; the store saves
//
// The host holds the data directory's lock from before the store is read until after its last
// save, so no other game or tool writes there meanwhile; a second one is refused, not run read-only,
// since progress it made could not be kept. The directory is checked before the first frame: a run
// whose progress could not be saved does not start.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/prefs/prefs_lock.h"
#include "platform/prefs/prefs_store.h"

namespace furrow::engine {
class Input;
}

namespace furrow::app {

// A scene named by build index or by name.
using SceneRef = std::variant<int, std::string>;

// "2" is build index 2; anything else is a scene name.
SceneRef parse_scene_ref(const std::string& text);
std::string describe(const SceneRef& scene);

class HostError : public std::runtime_error {
public:
    enum class Kind { start_scene, saved_progress };
    HostError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

struct HostOptions {
    // Platform, network, memory, seed and data directory of the run.
    engine::DeviceProfile device;
    // Empty: the game's own build list for the device's platform.
    std::optional<engine::BuildList> build_list;
    SceneRef start_scene = 0;
    // Not owned; null means the system clock.
    const engine::WallClock* wall_clock = nullptr;
    // Added before the store opens, so its warnings reach them. Not owned; they must outlive the host.
    std::vector<engine::LogSink*> log_sinks;
    // The phone's services (ads, consent, analytics, tracking, web). Only a benchmark that measures
    // what they cost leaves them out.
    bool phone_services = true;
};

// The phone's services as the stand-ins of `device`'s profile, each found by its interface:
// WebClient, AdNetwork, ConsentInformation, Analytics, TrackingAuthorization.
void install_phone_services(engine::Engine& engine, const engine::Device& device);

// The start scene's build index in `list`, or an error naming what the list holds.
struct StartScene {
    int index = -1;
    std::string error;
};
StartScene resolve_start_scene(const engine::BuildList& list, const SceneRef& scene);

class GameHost {
public:
    explicit GameHost(HostOptions options);
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    engine::Engine& engine() { return engine_; }
    engine::Device& device() { return *device_; }
    engine::Input& input() { return *input_; }
    engine::PrefsStore& prefs();
    int start_scene_index() const { return start_index_; }

    // Quit callbacks, the systems' quit hooks (the store saves), teardown. Runs once.
    void shutdown() { engine_.shutdown(); }
    // After shutdown: whether the store holds writes that no save reached.
    bool unsaved_progress();

private:
    // Takes the lock, reads the store (setting a damaged one aside), clears what killed saves left
    // and checks a save can succeed; throws HostError when it cannot.
    engine::PrefsStore open_store(const std::filesystem::path& data_dir);

    // Before the engine, so it is released only after the engine's last save.
    std::optional<engine::PrefsLock> lock_;
    engine::Engine engine_;
    engine::Device* device_ = nullptr;
    engine::Input* input_ = nullptr;
    int start_index_ = -1;
};

}  // namespace furrow::app
