#pragma once
// The engine: one thread, frame-stepped, nothing locks.
//
// One frame, step(dt):
//   1. apply a pending scene load (tear down all that is not kept alive, build the next scene,
//      run its creation and enable callbacks)
//   2. first-frame callbacks due
//   3. physics steps owed by accumulated scaled time: physics-step callbacks, then the systems
//      (bodies move, contacts are found and delivered)
//   4. per-frame updates
//   5. services: each platform service's queue delivers its due results (service_queue.h)
//   6. routines, then delayed calls, whose wait is over
//   7. late updates
//   8. destroy what was marked for destruction this frame
// Lists are never changed while walked: additions wait for the next walk, removals leave a hole
// that is swept afterwards.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/delayed_calls.h"
#include "platform/engine/handle.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/service_queue.h"
#include "platform/engine/signal.h"

namespace furrow::engine {

// A per-engine service stepped with the frame: physics, input, audio, the store's save points.
// Only systems that override frame_start, physics_step or frame_end are walked for that hook, so
// a system with nothing to do per frame costs a frame nothing.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void physics_step(double /*fixed_dt*/) {}
    virtual void frame_start() {}
    virtual void frame_end() {}
    virtual void scene_unloading() {}
    virtual void scene_loaded() {}
    virtual void on_quit() {}
    virtual void on_background(bool /*background*/) {}
};

struct EngineOptions {
    std::uint64_t seed = 0;
    const WallClock* wall_clock = nullptr;  // default: the system clock
    int async_load_frames = 20;             // frames a background load takes to reach 0.9
};

class Engine {
public:
    static constexpr double kFixedDeltaTime = 0.02;
    static constexpr int kMaxPhysicsStepsPerFrame = 16;

    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- the frame ---
    void step(double dt);
    std::uint64_t frame_count() const { return clock_.frame; }

    // --- time ---
    // Scaled frame time; inside physics-step callbacks, the fixed step.
    double delta_time() const { return in_physics_ ? kFixedDeltaTime : delta_; }
    double unscaled_delta_time() const { return unscaled_delta_; }
    double time() const { return clock_.scaled_now; }
    double unscaled_time() const { return clock_.unscaled_now; }
    double time_scale() const { return time_scale_; }
    void set_time_scale(double scale) { time_scale_ = scale < 0 ? 0 : scale; }
    const FrameClock& frame_clock() const { return clock_; }

    // --- objects ---
    Object& create_object(std::string name, Object* parent = nullptr, bool active = true);
    // Marks the object and its children; they are destroyed at the end of the frame.
    void destroy(Object& object);
    // Marks one component; at the end of the frame it is disabled, destroyed and taken off its
    // object, which keeps its other components. Until then it is still found on its object.
    void destroy(Component& component);
    // The object's root survives scene loads until the application ends.
    void keep_alive(Object& object);
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
    // Live objects with that name, active ones first, each group in creation order.
    std::vector<Object*> find_objects(std::string_view name) const;
    template <class T>
    T* find_component(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> find_components(bool include_inactive = false) const;
    // The first component of that class name on an active object, else on any object.
    Component* find_component_by_class(std::string_view class_name) const;

    // --- scenes ---
    void set_build_list(BuildList list) { build_list_ = std::move(list); }
    const BuildList& build_list() const { return build_list_; }
    // The load happens at the start of the next frame. A scene the build list does not hold is
    // an error in the log and the current scene stays; the call then returns false.
    bool load_scene(int build_index);
    bool load_scene(std::string_view name);
    std::shared_ptr<AsyncSceneLoad> load_scene_async(int build_index);
    std::shared_ptr<AsyncSceneLoad> load_scene_async(std::string_view name);
    const SceneInfo& active_scene() const { return active_scene_; }
    bool scene_load_pending() const { return pending_load_ >= 0; }
    std::uint64_t scene_loads() const { return scene_loads_; }
    void set_async_load_frames(int frames) { async_load_frames_ = frames < 1 ? 1 : frames; }

    // --- services ---
    Log& log() { return log_; }
    Random& random() { return random_; }
    const WallClock& wall_clock() const { return *wall_clock_; }
    void set_wall_clock(const WallClock& clock) { wall_clock_ = &clock; }
    RoutineScheduler& routines() { return routines_; }
    DelayedCalls& delayed_calls() { return delayed_; }

    // Queues register themselves for their lifetime (service_queue.h).
    void register_service_queue(ServiceQueue& queue) { service_queues_.push_back(&queue); }
    void unregister_service_queue(ServiceQueue& queue);
    // Entries waiting in all service queues together, kept by the queues, so that an idle frame
    // looks at one number instead of every queue.
    std::size_t service_entries() const { return service_entries_; }

    template <class S, class... Args>
    S& add_system(Args&&... args);
    // A system found by the interface it implements: `add_system_as<AdNetwork, SandboxAdNetwork>(...)`
    // is reached as `system<AdNetwork>()`, so callers never name the stand-in behind it.
    template <class Interface, class S, class... Args>
    S& add_system_as(Args&&... args);
    template <class S>
    S* find_system() const;
    // Throws MissingReference when the system was never added.
    template <class S>
    S& system() const;

    // --- application ---
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    // Quit callbacks and the systems' quit hooks, then everything is torn down. Runs once.
    void shutdown();
    void set_background(bool background);
    bool in_background() const { return background_; }

    // --- for engine systems ---
    // Delivers a trigger contact to every created component of `self`, disabled ones included.
    void dispatch_contact(Object& self, Object& other, bool entered);
    // Objects whose transform changed since the last call (their subtrees moved with them).
    void take_moved(std::vector<Handle>& out);
    void track_moves(bool on) { track_moves_ = on; }

    // Runs fn, logging instead of propagating an exception: one failing callback must not stop
    // the frame, the way a scripting error in a real engine fails just that callback.
    template <class F>
    void guarded(const Component& c, std::string_view what, F&& fn);

private:
    friend class Object;
    friend class Component;
    friend class ServiceQueue;

    struct HookList {
        std::vector<Component*> items;
        std::size_t holes = 0;
        bool unsorted = false;
    };

    template <class F>
    void walk(int hook, F&& fn);
    void sweep(HookList& list, bool sort);
    void add_hooks(Component& c);
    void remove_hooks(Component& c);

    void attached(Component& c);
    void activation_changed(Object& object, bool now_active);
    void activate_tree(Object& object);
    void deactivate_tree(Object& object);
    void component_became_active(Component& c);
    void enable(Component& c);
    void disable(Component& c);
    void set_enabled(Component& c, bool enabled);
    void run_first_frames();
    void physics_phase();
    void apply_scene_load(int index);
    void destroy_now(Object& object);
    void destroy_now(Component& component);
    // A component's last steps: routines end, its destroy callback, its handle released.
    void end_component(Component& component);
    void sweep_dead_objects();
    void tear_down(bool everything);
    void note_moved(Object& object);
    bool validate_scene(int index, std::string_view what);
    template <class S>
    void enrol_system(EngineSystem& system);

    Log log_;
    Random random_;
    SystemClock system_clock_;
    const WallClock* wall_clock_;
    FrameClock clock_;
    RoutineScheduler routines_{clock_, log_};
    DelayedCalls delayed_{clock_, log_};
    std::vector<std::pair<const void*, std::unique_ptr<EngineSystem>>> systems_;
    std::vector<ServiceQueue*> service_queues_;
    std::size_t service_entries_ = 0;
    // The systems that override each per-frame hook, in the order they were added.
    std::vector<EngineSystem*> frame_start_systems_;
    std::vector<EngineSystem*> physics_systems_;
    std::vector<EngineSystem*> frame_end_systems_;

    std::vector<std::unique_ptr<Object>> objects_;
    std::uint64_t next_sequence_ = 1;
    HookList hooks_[kHookCount];
    std::vector<Handle> start_queue_;
    std::vector<Handle> destroy_queue_;
    std::vector<Handle> component_destroy_queue_;
    std::vector<Handle> moved_;
    bool track_moves_ = false;
    bool building_ = false;
    bool in_physics_ = false;

    double delta_ = 0;
    double unscaled_delta_ = 0;
    double time_scale_ = 1;
    double physics_accumulator_ = 0;

    BuildList build_list_;
    SceneInfo active_scene_;
    int pending_load_ = -1;
    std::shared_ptr<AsyncSceneLoad> async_load_;
    int async_load_frames_;
    std::uint64_t scene_loads_ = 0;

    bool quit_requested_ = false;
    bool shut_down_ = false;
    bool background_ = false;
};

namespace detail {
template <class S>
const void* system_key() {
    static const char key = 0;
    return &key;
}
}  // namespace detail

template <class S, class... Args>
S& Engine::add_system(Args&&... args) {
    static_assert(std::is_base_of_v<EngineSystem, S>);
    auto system = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *system;
    systems_.emplace_back(detail::system_key<S>(), std::move(system));
    enrol_system<S>(ref);
    return ref;
}

template <class Interface, class S, class... Args>
S& Engine::add_system_as(Args&&... args) {
    static_assert(std::is_base_of_v<EngineSystem, Interface> && std::is_base_of_v<Interface, S>);
    auto system = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *system;
    // Stored as the interface, so the cast back in find_system<Interface> is exact.
    std::unique_ptr<EngineSystem> as_base(static_cast<Interface*>(system.release()));
    systems_.emplace_back(detail::system_key<Interface>(), std::move(as_base));
    enrol_system<S>(ref);
    return ref;
}

template <class S>
void Engine::enrol_system(EngineSystem& system) {
    if constexpr (!std::is_same_v<decltype(&S::frame_start), void (EngineSystem::*)()>)
        frame_start_systems_.push_back(&system);
    if constexpr (!std::is_same_v<decltype(&S::physics_step), void (EngineSystem::*)(double)>)
        physics_systems_.push_back(&system);
    if constexpr (!std::is_same_v<decltype(&S::frame_end), void (EngineSystem::*)()>)
        frame_end_systems_.push_back(&system);
}

template <class S>
S* Engine::find_system() const {
    for (const auto& [key, system] : systems_)
        if (key == detail::system_key<S>()) return static_cast<S*>(system.get());
    return nullptr;
}

template <class S>
S& Engine::system() const {
    if (S* s = find_system<S>()) return *s;
    throw MissingReference("engine system not installed");
}

template <class T>
T* Engine::find_component(bool include_inactive) const {
    for (const auto& o : objects_) {
        if (o->dead_ || (!include_inactive && !o->active_in_hierarchy())) continue;
        if (T* t = o->get_component<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::find_components(bool include_inactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (o->dead_ || (!include_inactive && !o->active_in_hierarchy())) continue;
        for (const auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class F>
void Engine::guarded(const Component& c, std::string_view what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& ex) {
        log_.error(std::string(c.type_name()) + "." + std::string(what) + ": " + ex.what());
    }
}

}  // namespace furrow::engine
