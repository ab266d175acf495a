/*
 * Builds a complete run inside one constructor. Scene text becomes a build index or a name and is
 * resolved against the build list; then the systems are added, the device first and the store
 * last, and the engine gets the list and the request for the scene. Opening the store takes the
 * data directory's lock, which the host keeps as a member. A refused scene, a lock that cannot be
 * had or a failed save check ends construction with a HostError.
 */
#include "app/game_host.h"

#include <charconv>
#include <utility>

#include "app/in_quotes.h"
#include "platform/ads/sandbox_ad_network.h"
#include "platform/analytics/sandbox_analytics.h"
#include "platform/audio/audio.h"
#include "platform/consent/sandbox_consent.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"
#include "platform/render/render.h"
#include "platform/tracking/tracking.h"
#include "platform/vehicle/vehicle.h"
#include "platform/web/web_client.h"
#include "scenes/build_list.h"

namespace furrow::app {

SceneRef parse_scene_ref(const std::string& text) {
    int index = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, index);
    // The whole text must be a number: "2" gives 2, while "2b", "-1", "+2" and a number too large
    // for an int stay names.
    if (!text.empty() && ec == std::errc() && ptr == end && index >= 0) return index;
    return text;
}

std::string describe(const SceneRef& scene) {
    if (const int* index = std::get_if<int>(&scene)) return "build index " + std::to_string(*index);
    return in_quotes(std::get<std::string>(scene));
}

namespace {

std::string list_contents(const engine::BuildList& list) {
    const std::vector<int> indices = list.indices();
    if (indices.empty()) return "the build list holds no scenes";
    std::string out = "the build list holds ";
    for (std::size_t n = 0; n < indices.size(); ++n) {
        if (n) out += ", ";
        out += std::to_string(indices[n]) + " " + list.name_of(indices[n]);
    }
    return out;
}

}  // namespace

StartScene resolve_start_scene(const engine::BuildList& list, const SceneRef& scene) {
    StartScene result;
    if (const int* index = std::get_if<int>(&scene)) {
        if (list.contains(*index)) result.index = *index;
    } else if (const auto found = list.index_of(std::get<std::string>(scene))) {
        result.index = *found;
    }
    // Both branches leave index at -1 on a miss, so one test covers them. The message reads like
    // "no scene with build index 7: the build list holds 0 Menu, 1 Farm".
    if (result.index < 0) result.error = "no scene with " + describe(scene) + ": " + list_contents(list);
    return result;
}

void install_phone_services(engine::Engine& engine, const engine::Device& device) {
    engine::install_web_client(engine, device);
    engine.add_system_as<engine::AdNetwork, engine::SandboxAdNetwork>(engine, device);
    engine.add_system_as<engine::ConsentInformation, engine::SandboxConsent>(engine, device);
    engine.add_system_as<engine::Analytics, engine::SandboxAnalytics>(engine, device);
    engine::install_tracking(engine, device);
}

GameHost::GameHost(HostOptions options)
    : engine_(engine::EngineOptions{.seed = options.device.seed, .wall_clock = options.wall_clock}) {
    for (engine::LogSink* sink : options.log_sinks)
        engine_.log().add_sink(sink);

    // The default list is made from options.device, so this has to come before the profile is
    // moved into the engine below.
    engine::BuildList list =
        options.build_list ? std::move(*options.build_list) : scenes::make_build_list(options.device);
    const StartScene start = resolve_start_scene(list, options.start_scene);
    // Refused before the store opens: a run that cannot start must not move or write anything.
    if (start.index < 0) throw HostError(HostError::Kind::start_scene, start.error);
    start_index_ = start.index;

    // A copy, since the next line moves the profile away and the store is opened only later.
    const std::filesystem::path data_dir = options.device.data_dir;
    device_ = &engine_.add_system<engine::Device>(std::move(options.device));
    input_ = &engine_.add_system<engine::Input>();
    engine_.add_system<engine::AudioSystem>();
    engine_.add_system<engine::RenderSettings>();
    engine_.add_system<engine::PhysicsWorld>(engine_);
    engine_.add_system<engine::VehicleSettings>();
    // The services take the device system itself, so device_ must be set by now.
    if (options.phone_services) install_phone_services(engine_, *device_);
    // Last, so its quit hook saves after every other system has had its say.
    engine_.add_system<engine::PrefsSystem>(open_store(data_dir));

    // The list moves only now because resolving the scene needed it; start_index_ was checked
    // against this same list.
    engine_.set_build_list(std::move(list));
    engine_.load_scene(start_index_);
}

engine::PrefsStore GameHost::open_store(const std::filesystem::path& data_dir) {
    engine::PrefsLockResult locked = engine::PrefsLock::acquire(data_dir, engine::kPrefsLockWait);
    if (!locked.lock) {
        throw HostError(HostError::Kind::saved_progress,
                        locked.error + (locked.held_elsewhere ? "; quit that game first, or pass --data DIR to play on "
                                                                "another store"
                                                              : "; nothing was played"));
    }
    // Kept in the member before the store is read, so the lock stays held once this function
    // returns, and a throw below releases it along with the host's other members.
    lock_ = std::move(locked.lock);
    engine::PrefsStore store = engine::PrefsStore::open(data_dir, engine_.log());
    store.keep_to(lock_->guarded_file());
    // Runs under the lock, so it cannot take a temporary file from a save another game is still
    // writing.
    store.remove_leftover_temp_files();
    // An empty answer means a save can succeed; any text is the reason it cannot.
    if (const std::string why = store.check_save(); !why.empty())
        throw HostError(HostError::Kind::saved_progress,
                        "progress could not be saved in " + data_dir.string() + ": " + why + "; nothing was played");
    return store;
}

engine::PrefsStore& GameHost::prefs() { return engine::prefs(engine_); }

bool GameHost::unsaved_progress() { return prefs().dirty(); }

}  // namespace furrow::app
