#pragma once
// Components: behaviour attached to an object, called by the engine at fixed moments.
//
// Callbacks, in the order an object's life meets them:
//   on_create        once, when the object is first active in the hierarchy
//   on_enable        each time the component becomes active-and-enabled
//   on_first_frame   once, before its first per-frame update (engine.h says in which frame)
//   on_update, on_physics_step (fixed 0.02 s of scaled time), on_late_update
//   on_contact_enter / on_contact_leave   trigger overlaps of its object; a disabled component
//                    still hears them, an inactive object has none
//   on_disable       each time it stops being active-and-enabled
//   on_destroy       when it or its object is destroyed (only if it was ever created)
//   on_quit, on_background, on_foreground   application events
//
// The lifecycle is an explicit state (Lifecycle below) that only the engine's transitions change;
// engine.h has the diagram and the rules for edits made from callbacks.
//
// Only components that override on_update, on_physics_step or on_late_update are in those
// per-frame lists, and only while running. A class may declare `static constexpr int
// execution_order`; callbacks of one phase run by (execution order, creation order).

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/engine/handle.h"
#include "platform/engine/handlers.h"
#include "platform/engine/routine.h"

namespace furrow::engine {

class Object;
class Engine;
class Log;
template <class...>
class BasicCallback;
using Callback = BasicCallback<>;

enum Hook : std::uint8_t { kHookUpdate = 1, kHookPhysics = 2, kHookLate = 4 };
inline constexpr int kHookCount = 3;

// Where a component is in its life. Each change is one transition in the engine:
//   attached  -create->  created  -enable->  starting  -first frame->  running
//   starting  -disable-> created;  running -disable-> idle;  idle -enable-> running
//   any state -destroy-> destroyed
enum class Lifecycle : std::uint8_t {
    attached,   // on its object, not created yet (the object has not been active since)
    created,    // created; not active-and-enabled; its first frame is still ahead
    starting,   // active and enabled, waiting for its first frame
    running,    // active and enabled, first frame done: in the per-frame lists it has callbacks for
    idle,       // first frame done, not active-and-enabled now
    destroyed,  // on_destroy ran (or it never was created); freed with its object, or at once when
                // it was destroyed alone
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_first_frame() {}
    virtual void on_update() {}
    virtual void on_physics_step() {}
    virtual void on_late_update() {}
    virtual void on_contact_enter(Object& /*other*/) {}
    virtual void on_contact_leave(Object& /*other*/) {}
    virtual void on_destroy() {}
    virtual void on_quit() {}
    virtual void on_background() {}
    virtual void on_foreground() {}

    Object& object() const { return *object_; }
    Engine& engine() const;
    Log& log() const;
    Handle<Component> handle() const { return handle_; }
    std::string_view type_name() const { return handlers_->class_name(); }
    const HandlerTable& handlers() const { return *handlers_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled, created and on an object active in the hierarchy.
    bool is_active_and_enabled() const { return state_ == Lifecycle::starting || state_ == Lifecycle::running; }
    Lifecycle lifecycle() const { return state_; }
    // Marked by Engine::destroy(Component&); it goes at the end of the frame.
    bool destroy_pending() const { return destroy_pending_; }

    // Runs a public handler by name, as a scene binding would. Returns false (and logs) when the
    // class has no such handler; a handler without an argument ignores `argument`. Callers that
    // must refuse a mismatch (the runner's `call`) check the handler table first.
    bool call(std::string_view handler, int argument = 0);
    bool call_handler(std::string_view handler, const int* argument);

    // Delayed calls (delayed_calls.h): a handler of this component's own class by name, or any
    // callback, after seconds of scaled time. A pending call survives deactivation and
    // disabling; cancelling it or destroying this component ends it.
    void invoke(std::string_view handler, double seconds);
    void invoke(Callback callback, double seconds);
    void cancel_invoke(std::string_view handler);
    void cancel_invoke();
    bool is_invoking(std::string_view handler) const;

    RoutineId start_routine(std::string_view name, Routine routine);
    void stop_routine(std::string_view name);
    void stop_routine(RoutineId id);
    void stop_all_routines();

    template <class T>
    T* get_component() const;

private:
    friend class Object;
    friend class Engine;
    friend class RoutineScheduler;
    friend class DelayedCalls;
    template <class T>
    friend T* component_cast(Component* c);

    Object* object_ = nullptr;
    const HandlerTable* handlers_ = &empty_handler_table();
    Handle<Component> handle_;
    std::uint64_t sequence_ = 0;
    int order_ = 0;
    std::uint8_t hooks_ = 0;
    Lifecycle state_ = Lifecycle::attached;
    bool enabled_ = true;
    bool start_queued_ = false;
    bool destroy_pending_ = false;
    std::uint32_t hook_slot_[kHookCount] = {0, 0, 0};
    std::uint32_t routine_count_ = 0;
    // Routines that run on this component but belong to another (or to none).
    std::uint32_t guest_routines_ = 0;
    // Scheduler slot of the routine started last, so that ending a component with one routine
    // does not walk every routine.
    std::uint32_t routine_hint_ = 0;
    // The class it was added as (detail::type_number), for casts that need no type walk.
    std::uint32_t type_ = 0;
};

namespace detail {

template <class T>
constexpr std::uint8_t hooks_of() {
    std::uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::on_update), void (Component::*)()>) hooks |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::on_physics_step), void (Component::*)()>) hooks |= kHookPhysics;
    if constexpr (!std::is_same_v<decltype(&T::on_late_update), void (Component::*)()>) hooks |= kHookLate;
    return hooks;
}

template <class T>
constexpr int execution_order_of() {
    if constexpr (requires { T::execution_order; })
        return T::execution_order;
    else
        return 0;
}

// A small number per component class, handed out on first use: the exact-type check of a cast.
std::uint32_t next_type_number();
template <class T>
std::uint32_t type_number() {
    static const std::uint32_t number = next_type_number();
    return number;
}

// Whether a component of each class (by type number) is a T, found by a type walk once per class
// and remembered in a table that never grows (a cast in play allocates nothing); classes past it
// walk the types each time. Components live on the engine's one thread, as does this table.
template <class T>
struct IsA {
    enum Answer : std::uint8_t { unknown, no, yes };
    static constexpr std::uint32_t kClasses = 1024;
    static inline Answer answers[kClasses] = {};

    static bool check(Component& c, std::uint32_t type) {
        if (type >= kClasses) return dynamic_cast<T*>(&c) != nullptr;
        Answer& a = answers[type];
        if (a == unknown) a = dynamic_cast<T*>(&c) ? yes : no;
        return a == yes;
    }
};

}  // namespace detail

// The component as a T, or null: a cast that costs a comparison when the component was added as
// exactly T, and a table look-up otherwise.
template <class T>
T* component_cast(Component* c) {
    static_assert(std::is_base_of_v<Component, T>, "component_cast casts to a component class");
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<Plain, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        if (c->type_ == detail::type_number<Plain>()) return static_cast<T*>(c);
        if (c->type_ == 0) return dynamic_cast<T*>(c);  // never added to an object: no class number
        if constexpr (std::is_final_v<Plain>)
            return nullptr;
        else
            return detail::IsA<Plain>::check(*c, c->type_) ? static_cast<T*>(c) : nullptr;
    }
}

}  // namespace furrow::engine
