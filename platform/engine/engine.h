#pragma once
// The engine: one thread, frame-stepped, nothing locks.
//
// One frame, step(dt):
//   1. scene load: at most one per frame; the oldest request applies (tear down all that is not
//      kept alive, build the next scene, run its creation and enable callbacks)
//   2. first frames: components that became enabled since the last first-frame phase
//   3. physics steps owed by accumulated scaled time: physics-step callbacks, then the systems
//      (bodies move, contacts are found and delivered)
//   4. per-frame updates
//   5. services: each platform service's queue delivers its due results (service_queue.h)
//   6. routines, then delayed calls, whose wait is over
//   7. late updates
//   8. destruction: what was marked for destruction before this phase began
//
// ---------------------------------------------------------------- lifecycle rules
//
// A component's life is the state of component.h (Lifecycle), changed only by the engine's
// transitions: create, enable, disable, first frame, destroy. The state is set before the
// callback of the transition runs, so a callback sees where it is. A component is in a per-frame
// list exactly while it is running and has that callback.
//
// Consistency. When a walk is over (no callback of it still running): on an object active in
// the hierarchy every enabled component is starting or running and every disabled one is
// created or idle; on an inactive object none is starting or running. Edits made from callbacks
// during the walk are part of what it ends with.
//
// Edits from callbacks apply at once, in call order: set_active, set_enabled, set_parent,
// add_component, create_object, start_routine. A walk of the tree that such an edit interrupted
// goes on from the state the edit left: an activation walk stops at an object switched off
// meanwhile, a deactivation walk stops at one switched on again, a walk visits only the children
// still under the object it came from. So, for example:
//   - on_disable may switch its own object on again: the object ends active, every enabled
//     component live (its routines ended with the deactivation all the same);
//   - on_enable may switch children off and a routine it starts switch them on in its first
//     step, in the same frame;
//   - on_enable and on_create may add components: they are created and enabled at once.
//
// Deferred:
//   - scene loads: requested now, applied in phase 1 of a later frame; a load requested while
//     one applies (from a builder, on_create, on_enable) waits for the next frame, so every
//     scene gets its first frame. Background loads complete one after another, in request order.
//   - destruction: marked now, done in phase 8; until then the object keeps its callbacks. A
//     component that is marked (itself or through its object or an ancestor) before its first
//     frame never gets one, so it never joins the per-frame lists. Marks made during phase 8
//     wait for the next frame's.
//   - first frames: in phase 2. A component enabled by a first-frame callback gets its first
//     frame in the same phase; one enabled later in the frame, in the next frame's.
//   - per-frame lists: a component that joins a list while it is walked is first called in the
//     next walk of it; one that leaves is not called again.
//   - routines start at once (their first step runs inside start_routine) and never step twice
//     in one frame; delayed calls and service answers never run in the frame they were made.
//
// While a scene is built (its builder runs, phase 1): objects the build makes, and components it
// adds anywhere, wait; when the builder returns they are created and enabled, parents before
// children, in creation order. Everything that existed before (objects kept alive) stays live:
// switching it off, disabling its components or reparenting it applies at once.
//
// While objects are destroyed (phase 8, a scene's teardown, shutdown): the tree's disable
// callbacks run parent before child, then its destroy callbacks children first, each object's
// components in reverse order of adding. An object a destroy callback makes during a teardown
// goes with that scene unless it is under a kept-alive object or kept alive itself; one made
// under the dying tree stands alone, marked for destruction. A component added to a dying
// object is never created.
//
// Refused with a log line, because no consistent result exists: switching on an object that is
// being destroyed; moving an object that is being destroyed, or into a tree that is; moving an
// object under itself or its descendant; keeping alive an object that is being destroyed.
//
// What may be called from where. Everything above may be called from every callback, builder,
// routine, delayed call and service answer; it is applied at once or deferred as stated. What
// differs:
//   builder           what it makes waits for it to return (see "while a scene is built")
//   on_create         its component is created but not enabled yet; it is enabled after, if it
//                     should be live by then
//   on_enable         switching its own object or component off ends the enabling there
//   on_disable        switching its own object on again brings the object back up
//   on_first_frame    components it enables get their first frame in this same phase
//   on_destroy        its object is dying: switching it on, moving it and keeping it alive are
//                     refused; components added to it are never created; objects made under it
//                     stand alone, marked for destruction; a routine owned by or running on a
//                     component being destroyed (its own member coroutine handed to a live
//                     component included) is refused, since its routines were stopped already
//   on_quit           the teardown that follows destroys what it makes
// shutdown() destroys everything at once, wherever it is called from: the caller must not touch
// its own component afterwards. Memory of destroyed objects is freed only once the outermost
// walk or frame returns, never under a running callback.
//
// ---------------------------------------------------------------- the application in the background
//
// From set_background(true) until set_background(false) no game frame runs, while real time runs
// on. set_background first tells every live component (on_background, on_foreground) and every
// system (on_background), so what they post on the way out (the store's save, the phone's
// app-state notification) goes out before the game stops. A step(dt) while away then counts the
// frame and moves unscaled time (every wait in real seconds counts the time away; so does the
// wall clock, which the host moves with real time) and delivers the services due (phase 5), after
// the systems' real_time_start, so the phone's answers keep real time: an advert loaded while away
// is ready, and its answer delivered, before the foreground notification that comes back with the
// player. Nothing else of a frame runs: no scene load, first frame, physics step, update,
// routine, delayed call, late update or destruction, and scaled time stands, so the level clock,
// cutscenes, delayed calls and scaled waits hold. What an answer starts or marks then (a
// routine's later steps, a destruction) waits for the first frame back. Every front end and the
// headless runner step the engine through the time away the same way.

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
#include "platform/engine/single_instance.h"

namespace furrow::engine {

class Engine;

// The per-frame hooks of a system.
enum class SystemHook { real_time_start, frame_start, physics_step, frame_end };
inline constexpr int kSystemHookCount = 4;

// A per-engine service stepped with the frame: physics, input, audio, the store's save points.
// Only systems that override real_time_start, frame_start, physics_step or frame_end are walked
// for that hook, so a system with nothing to do per frame costs a frame nothing. One whose work
// comes and goes (a web request in flight, a save being written back) rests the hook while it
// has none and wakes it when work arrives, from anywhere, its own hooks and constructor included.
// Either applies from the next frame on: the frame under way keeps its lists (a physics step
// rested in the frame's first step is still called for its others). Hooks start awake, and the
// lists keep the order in which the systems were added, whatever the order of waking.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void physics_step(double /*fixed_dt*/) {}
    virtual void frame_start() {}
    // At the start of every step, before frame_start, and in the background too: work that
    // follows real time rather than the game (a network socket's answers).
    virtual void real_time_start() {}
    virtual void frame_end() {}
    virtual void scene_unloading() {}
    virtual void scene_loaded() {}
    virtual void on_quit() {}
    virtual void on_background(bool /*background*/) {}

    bool resting(SystemHook hook) const { return (resting_ & bit(hook)) != 0; }

protected:
    void rest(SystemHook hook) { set_resting(hook, true); }
    void wake(SystemHook hook) { set_resting(hook, false); }

private:
    friend class Engine;
    static unsigned bit(SystemHook hook) { return 1u << static_cast<unsigned>(hook); }
    void set_resting(SystemHook hook, bool resting);

    Engine* engine_ = nullptr;  // from when it is added
    unsigned overrides_ = 0;
    unsigned resting_ = 0;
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
    // A frame time that is negative or not a finite number counts as 0 (and the latter is logged).
    void step(double dt);
    std::uint64_t frame_count() const { return clock_.frame; }

    // --- time ---
    // Scaled frame time; inside physics-step callbacks, the fixed step.
    double delta_time() const { return in_physics_ ? kFixedDeltaTime : delta_; }
    double unscaled_delta_time() const { return unscaled_delta_; }
    double time() const { return clock_.scaled_now; }
    double unscaled_time() const { return clock_.unscaled_now; }
    double time_scale() const { return time_scale_; }
    // A negative scale counts as 0; one that is not a finite number is refused with a log line.
    void set_time_scale(double scale);
    const FrameClock& frame_clock() const { return clock_; }

    // --- objects ---
    Object& create_object(std::string name, Object* parent = nullptr, bool active = true);
    // Marks the object and its children; they are destroyed at the end of the frame.
    void destroy(Object& object);
    // Marks one component; it is destroyed (disabled, on_destroy, removed) at the end of the frame.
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
    // True while a builder runs.
    bool building() const { return building_; }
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
    void take_moved(std::vector<Handle<Object>>& out);
    // Objects moved under another parent since the last call (a subset of the moved ones).
    void take_reparented(std::vector<Handle<Object>>& out);
    void track_moves(bool on) { track_moves_ = on; }
    // Components now in the per-frame list of that callback (its live entries).
    std::size_t frame_list_size(Hook hook) const;
    // Lifecycle transitions of every component so far: a reader of many components' states sees
    // that none of them changed when this did not.
    std::uint64_t lifecycle_changes() const { return lifecycle_changes_; }

    // Runs fn, logging instead of propagating an exception: one failing callback must not stop
    // the frame, the way a scripting error in a real engine fails just that callback.
    template <class F>
    void guarded(const Component& c, std::string_view what, F&& fn);

private:
    friend class Object;
    friend class Component;
    friend class ServiceQueue;
    friend class EngineSystem;
    class Busy;
    class ChildSnapshot;

    struct HookList {
        std::vector<Component*> items;
        std::size_t holes = 0;
        bool unsorted = false;
    };
    // What a scene build made that has no new parent: a subtree's root, or a component added to
    // an object that existed before the build.
    struct BuildEntry {
        Handle<Object> object;
        Handle<Component> component;
    };
    struct DestroyMark {
        Handle<Object> object;
        Handle<Component> component;
    };

    // frame (engine.cpp)
    void advance_clock(double dt, double scale);
    void physics_phase();
    void background_step(double dt);
    void services_phase();
    template <class F>
    void walk(int hook, F&& fn);
    void sweep(HookList& list, bool sort);
    void join_lists(Component& c);
    void leave_lists(Component& c);

    // lifecycle (lifecycle.cpp): one function per transition, then what drives them
    void create(Component& c);
    void enable(Component& c);
    void disable(Component& c);
    void start(Component& c);
    void bring_up(Component& c);
    bool live_here(const Object& o) const;
    void attached(Component& c);
    void set_enabled(Component& c, bool enabled);
    void activation_changed(Object& object, bool now_active);
    void reparented(Object& object);
    void activate_tree(Object& object);
    void deactivate_tree(Object& object);
    void run_first_frames();

    // destruction (destruction.cpp)
    void destruction_phase();
    void destroy_now(Object& object, bool callbacks = true);
    void destroy_component_now(Component& c);
    void end_component(Component& c, bool callbacks);
    void tear_down(bool everything);
    void release_dead();
    void sweep_dead();

    // scene loads (scene_loads.cpp)
    void scene_load_phase();
    void advance_background_loads();
    void apply_scene_load(int index);
    void build_scene(int index);
    void bring_up_build(std::size_t first_new_object);
    bool validate_scene(int index, std::string_view what);
    template <class S>
    void enrol_system(EngineSystem& system);
    // The walked lists again, from the systems' hooks and rests, in the order they were added.
    void relist_systems();

    void note_moved(Object& object);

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
    // The systems that override each per-frame hook and do not rest it, in the order they were
    // added (indexed by SystemHook); relisted at the next step once a rest or wake changed them.
    std::vector<EngineSystem*> hooked_systems_[kSystemHookCount];
    bool relist_wanted_ = false;

    std::vector<std::unique_ptr<Object>> objects_;
    std::uint64_t next_sequence_ = 1;
    std::uint64_t lifecycle_changes_ = 0;
    HookList hooks_[kHookCount];
    // Components attached with each hook and not destroyed: how large its list may grow.
    std::size_t hooked_[kHookCount] = {0, 0, 0};
    std::vector<Handle<Component>> start_queue_;
    std::vector<DestroyMark> destroy_queue_;
    // Scratch of the phases and walks, kept so that a steady frame allocates nothing: the round
    // of first frames under way, the marks being carried out, the children walks started with.
    std::vector<Handle<Component>> start_round_;
    std::vector<Component*> start_due_;
    std::vector<DestroyMark> destroying_;
    std::vector<Object*> walk_children_;
    std::vector<Handle<Object>> moved_, reparented_;
    bool track_moves_ = false;
    bool in_physics_ = false;
    // Walks and frames under way; memory of destroyed objects is freed when it drops to 0.
    int busy_ = 0;
    bool sweep_wanted_ = false;

    double delta_ = 0;
    double unscaled_delta_ = 0;
    double time_scale_ = 1;
    double physics_accumulator_ = 0;

    BuildList build_list_;
    SceneInfo active_scene_;
    int pending_load_ = -1;
    std::vector<std::shared_ptr<AsyncSceneLoad>> background_loads_;  // oldest first
    int async_load_frames_;
    std::uint64_t scene_loads_ = 0;
    bool building_ = false;
    std::vector<BuildEntry> build_entries_;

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
    unsigned overrides = 0;
    if constexpr (!std::is_same_v<decltype(&S::real_time_start), void (EngineSystem::*)()>)
        overrides |= EngineSystem::bit(SystemHook::real_time_start);
    if constexpr (!std::is_same_v<decltype(&S::frame_start), void (EngineSystem::*)()>)
        overrides |= EngineSystem::bit(SystemHook::frame_start);
    if constexpr (!std::is_same_v<decltype(&S::physics_step), void (EngineSystem::*)(double)>)
        overrides |= EngineSystem::bit(SystemHook::physics_step);
    if constexpr (!std::is_same_v<decltype(&S::frame_end), void (EngineSystem::*)()>)
        overrides |= EngineSystem::bit(SystemHook::frame_end);
    system.engine_ = this;
    system.overrides_ = overrides;
    // A rest its constructor asked for holds.
    for (int hook = 0; hook < kSystemHookCount; ++hook)
        if (overrides & ~system.resting_ & (1u << hook)) hooked_systems_[hook].push_back(&system);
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
            if (auto* t = component_cast<T>(c.get())) out.push_back(t);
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
