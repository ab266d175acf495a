// The frame: the clock, the phases in order, the per-frame lists; objects, systems and the
// application's events. Lifecycle transitions are in lifecycle.cpp, destruction in
// destruction.cpp, scene loads in scene_loads.cpp.

#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/engine/engine_busy.h"

namespace furrow::engine {

// An async load takes at least one frame: 0 or a negative option becomes 1. Without a wall clock
// in the options the engine uses its own.
Engine::Engine(EngineOptions options)
    : random_(options.seed),
      wall_clock_(options.wall_clock ? options.wall_clock : &system_clock_),
      async_load_frames_(options.async_load_frames < 1 ? 1 : options.async_load_frames) {}

Engine::~Engine() {
    // Without a shutdown the quit callbacks do not run, but every object is still torn down
    // (disable and destroy callbacks) while the systems they may use are alive.
    tear_down(true);
    // The teardown ended the routines tied to components; those that belong to none end here,
    // while the systems still exist.
    routines_.stop_all();
    // These lists hold plain pointers to the systems that systems_ owns, so they are emptied
    // before the systems go.
    for (auto& list : hooked_systems_)
        list.clear();
    systems_.clear();
}

// ---------------------------------------------------------------- the frame

void Engine::step(double dt) {
    // Held for the whole frame: while the engine is busy, release_dead asks for a sweep instead of
    // freeing objects that a loop below may still be using.
    Busy busy(*this);
    // Done before any loop over these lists begins, as rebuilding one during its loop would upset
    // it.
    if (relist_wanted_) relist_systems();
    if (background_) {
        background_step(dt);
        return;
    }
    // delta_ is worked out here once, so a time scale set later in the frame counts from the next
    // frame.
    advance_clock(dt, time_scale_);
    for (EngineSystem* system : hooked_systems_[static_cast<int>(SystemHook::real_time_start)])
        system->real_time_start();
    for (EngineSystem* system : hooked_systems_[static_cast<int>(SystemHook::frame_start)])
        system->frame_start();

    scene_load_phase();
    // Comes before physics and update, so components that become running here are in the per-frame
    // lists when those walks count their entries.
    run_first_frames();
    physics_phase();
    walk(0, [](Component& c) { c.on_update(); });
    services_phase();
    routines_.resume_due();
    delayed_.fire_due();
    walk(2, [](Component& c) { c.on_late_update(); });

    for (EngineSystem* system : hooked_systems_[static_cast<int>(SystemHook::frame_end)])
        system->frame_end();
    destruction_phase();
}

// Stands in for the whole frame while in the background. With dt 0.5 the frame number rises by one
// and unscaled time by 0.5, but scaled time stays put. First frames, routines, delayed calls and
// marked destructions wait for the next full frame.
void Engine::background_step(double dt) {
    // Real time only: scaled time stands while no game frame runs.
    advance_clock(dt, 0);
    for (EngineSystem* system : hooked_systems_[static_cast<int>(SystemHook::real_time_start)])
        system->real_time_start();
    services_phase();
}

void Engine::set_time_scale(double scale) {
    // An infinite scale times a frame time of 0 gives NaN, which would then stay in scaled_now for
    // good.
    if (!std::isfinite(scale)) {
        log_.warning("Time scale " + std::to_string(scale) + " refused: it is not a finite number");
        return;
    }
    // Scaled time may stand still but must not run backwards, so a negative scale becomes 0.
    time_scale_ = scale < 0 ? 0 : scale;
}

void Engine::advance_clock(double dt, double scale) {
    if (!std::isfinite(dt)) {
        log_.warning("Frame time " + std::to_string(dt) + " taken as 0: it is not a finite number");
        dt = 0;
    }
    if (dt < 0) dt = 0;
    // The frame is counted even when dt was replaced by 0. For example, dt 0.02 at scale 0.5 adds
    // 0.02 to unscaled time and 0.01 to scaled time.
    ++clock_.frame;
    unscaled_delta_ = dt;
    delta_ = dt * scale;
    clock_.unscaled_now += unscaled_delta_;
    clock_.scaled_now += delta_;
}

void Engine::physics_phase() {
    // Time short of a whole step is carried to the next frame. With steps of 0.02 s and an empty
    // accumulator, a delta of 0.05 runs two steps and leaves 0.01.
    physics_accumulator_ += delta_;
    int steps = 0;
    // The slack lets a step run when rounding leaves the sum just short of it. The subtraction may
    // then go slightly below zero, which the clamp after the loop removes.
    while (physics_accumulator_ + kTimeSlack >= kFixedDeltaTime) {
        physics_accumulator_ -= kFixedDeltaTime;
        // The count rises before the test, so kMaxPhysicsStepsPerFrame steps do run; the next pass
        // drops its own step and the rest.
        if (++steps > kMaxPhysicsStepsPerFrame) {
            // A long stall: drop the backlog rather than spiral.
            physics_accumulator_ = 0;
            break;
        }
        in_physics_ = true;
        // Components go first, so the systems' step sees what their callbacks changed.
        walk(1, [](Component& c) { c.on_physics_step(); });
        for (EngineSystem* system : hooked_systems_[static_cast<int>(SystemHook::physics_step)])
            system->physics_step(kFixedDeltaTime);
        in_physics_ = false;
    }
    if (physics_accumulator_ < 0) physics_accumulator_ = 0;
}

void Engine::services_phase() {
    // By index: a delivery may make or drop a queue. An idle frame reads one count.
    if (service_entries_ > 0)
        for (std::size_t i = 0; i < service_queues_.size(); ++i)
            if (service_queues_[i]->pending() > 0) service_queues_[i]->deliver();
}

void Engine::unregister_service_queue(ServiceQueue& queue) { std::erase(service_queues_, &queue); }

// ---------------------------------------------------------------- systems

void EngineSystem::set_resting(SystemHook hook, bool resting) {
    // Kept for comparison, so that a call that changes nothing does not cause a rebuild. The lists
    // are left alone here because a system may call this from inside a loop over them; step
    // rebuilds them later.
    const unsigned was = resting_;
    resting_ = resting ? resting_ | bit(hook) : resting_ & ~bit(hook);
    // Before it is added, the rest is taken up when it is enrolled.
    if (engine_ && resting_ != was) engine_->relist_wanted_ = true;
}

void Engine::relist_systems() {
    relist_wanted_ = false;
    // Cleared, not freed: a system waking again finds the room it had.
    for (auto& list : hooked_systems_)
        list.clear();
    // A system enters the list of each hook it overrides and is not resting on. With overrides
    // 0b101 and resting 0b100 it joins list 0 and no other. Each list follows the order of
    // systems_.
    for (const auto& [key, system] : systems_)
        for (int hook = 0; hook < kSystemHookCount; ++hook)
            if (system->overrides_ & ~system->resting_ & (1u << hook)) hooked_systems_[hook].push_back(system.get());
}

// ---------------------------------------------------------------- per-frame lists

template <class F>
void Engine::walk(int hook, F&& fn) {
    // The index is the bit position of the Hook value: 0 for update, 1 for physics, 2 for late
    // update.
    HookList& list = hooks_[hook];
    if (list.unsorted) sweep(list, true);
    static constexpr std::string_view kNames[kHookCount] = {"on_update", "on_physics_step", "on_late_update"};
    // Those that join during the walk are past the count; those that leave leave a hole.
    const std::size_t n = list.items.size();
    // Goes by index because a callback that enables a component may append to this vector and move
    // its storage. If the list is A, B, C and A disables C, slot 2 becomes null, B still runs, and
    // the sweep afterwards leaves A, B.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        if (!c) continue;
        guarded(*c, kNames[hook], [&] { fn(*c); });
    }
    // Closing the holes shifts entries, so it waits until the loop is over.
    if (list.holes > 0) sweep(list, false);
}

void Engine::sweep(HookList& list, bool sort) {
    std::erase(list.items, nullptr);
    list.holes = 0;
    if (sort) {
        // Sequences are unique, so this order is total and a plain sort keeps it.
        std::sort(list.items.begin(), list.items.end(), [](const Component* a, const Component* b) {
            return a->order_ != b->order_ ? a->order_ < b->order_ : a->sequence_ < b->sequence_;
        });
        list.unsorted = false;
    }
    // The index comes from the list's position in hooks_, so the argument must be an element of
    // that array. Every slot is rewritten, since erasing or sorting may have moved any entry.
    const int hook = static_cast<int>(&list - hooks_);
    for (std::size_t i = 0; i < list.items.size(); ++i)
        list.items[i]->hook_slot_[hook] = static_cast<std::uint32_t>(i);
}

// Appends the component and leaves any sorting to the next walk. If the last live entry has order
// 0 and sequence 9, one with order 0 and sequence 4 marks the list unsorted, while sequence 12
// does not. One comparison is enough: had earlier entries been out of order, the mark would
// already be set.
void Engine::join_lists(Component& c) {
    for (int h = 0; h < kHookCount; ++h) {
        if (!(c.hooks_ & (1u << h))) continue;
        HookList& list = hooks_[h];
        // Compare with the last live entry: a hole at the end says nothing about the order.
        for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) {
            if (!*it) continue;
            const Component* last = *it;
            if (last->order_ > c.order_ || (last->order_ == c.order_ && last->sequence_ > c.sequence_))
                list.unsorted = true;
            break;
        }
        c.hook_slot_[h] = static_cast<std::uint32_t>(list.items.size());
        list.items.push_back(&c);
    }
}

void Engine::leave_lists(Component& c) {
    for (int h = 0; h < kHookCount; ++h) {
        if (!(c.hooks_ & (1u << h))) continue;
        HookList& list = hooks_[h];
        const std::uint32_t slot = c.hook_slot_[h];
        // Slots start at 0 and may be stale, so the pointer is checked before the entry is
        // cleared; otherwise another component could lose its place. Leaving a hole keeps the
        // other slots right and a walk under way undisturbed.
        if (slot < list.items.size() && list.items[slot] == &c) {
            list.items[slot] = nullptr;
            ++list.holes;
        }
    }
}

std::size_t Engine::frame_list_size(Hook hook) const {
    const int h = hook == kHookUpdate ? 0 : hook == kHookPhysics ? 1 : 2;
    return hooks_[h].items.size() - hooks_[h].holes;
}

// ---------------------------------------------------------------- objects

Object& Engine::create_object(std::string name, Object* parent, bool active) {
    auto object = std::unique_ptr<Object>(new Object(*this, std::move(name), next_sequence_++));
    Object& o = *object;
    o.active_self_ = active;
    o.in_build_ = building_;
    // The list owns the object, but the reference stays good when the vector grows, as only the
    // pointer to it moves.
    objects_.push_back(std::move(object));
    if (parent && parent->dying_) {
        // Made by a destroy callback under the dying tree: linking it would leave it a freed
        // parent, so it stands alone, marked for destruction like the tree it was meant for.
        destroy(o);
    } else if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    // During a build, an object is recorded when it has no parent or its parent is from outside
    // the build. If a build makes A and then B under A, A alone is recorded.
    if (building_ && (!o.parent_ || !o.parent_->in_build_)) build_entries_.push_back({o.handle_, {}});
    return o;
}

void Engine::keep_alive(Object& object) {
    if (object.dying_) {
        log_.warning(object.name() + ": not kept alive, it is being destroyed");
        return;
    }
    // The mark goes on the root because a teardown looks for it there, so keeping one object keeps
    // its whole tree.
    object.root().keep_alive_ = true;
}

std::vector<Object*> Engine::find_objects(std::string_view name) const {
    std::vector<Object*> active, inactive;
    for (const auto& o : objects_) {
        // Objects that are dying but not yet dead, as during their disable callbacks, are still
        // found. Active matches are returned ahead of inactive ones.
        if (o->dead_ || o->name_ != name) continue;
        (o->active_in_hierarchy() ? active : inactive).push_back(o.get());
    }
    active.insert(active.end(), inactive.begin(), inactive.end());
    return active;
}

Component* Engine::find_component_by_class(std::string_view class_name) const {
    Component* fallback = nullptr;
    for (const auto& o : objects_) {
        if (o->dead_) continue;
        for (const auto& c : o->components_) {
            if (c->type_name() != class_name || c->state_ == Lifecycle::destroyed) continue;
            // The first match on an active object wins at once; otherwise the first on an inactive
            // one is returned, or null. Whether the component itself is enabled does not count.
            if (o->active_in_hierarchy()) return c.get();
            if (!fallback) fallback = c.get();
        }
    }
    return fallback;
}

void Engine::note_moved(Object& object) {
    // The flag keeps an object to one entry however often it moves, until take_moved clears it.
    if (!track_moves_ || object.move_noted_) return;
    object.move_noted_ = true;
    moved_.push_back(object.handle_);
}

void Engine::take_moved(std::vector<Handle<Object>>& out) {
    out.clear();
    // The swap hands the caller's old storage to moved_, so both buffers are reused. Handles of
    // objects gone since stay in the result, so the caller must check each one.
    std::swap(out, moved_);
    for (Handle<Object> h : out)
        if (Object* o = h.get()) o->move_noted_ = false;
}

void Engine::take_reparented(std::vector<Handle<Object>>& out) {
    out.clear();
    std::swap(out, reparented_);
    for (Handle<Object> h : out)
        if (Object* o = h.get()) o->reparent_noted_ = false;
}

void Engine::dispatch_contact(Object& self, Object& other, bool entered) {
    if (self.dead_ || !self.active_in_hierarchy()) return;
    // The size is read again each time, so a component added by a callback is reached too if it
    // has been created by then.
    for (std::size_t i = 0; i < self.components_.size(); ++i) {
        Component& c = *self.components_[i];
        if (c.state_ == Lifecycle::attached || c.state_ == Lifecycle::destroyed) continue;
        if (entered)
            guarded(c, "on_contact_enter", [&] { c.on_contact_enter(other); });
        else
            guarded(c, "on_contact_leave", [&] { c.on_contact_leave(other); });
        // A callback may switch the object off, and then its remaining components hear nothing.
        if (!self.active_in_hierarchy()) return;
    }
}

// ---------------------------------------------------------------- application

void Engine::shutdown() {
    // The flag is set before any callback, so a shutdown asked for by one of them returns here.
    // Components hear the quit first, then the systems, and the teardown with its disable and
    // destroy callbacks comes last.
    if (shut_down_) return;
    shut_down_ = true;
    quit_requested_ = true;
    // Goes by index, since a quit callback may create objects and so grow the list; those are
    // visited as well.
    for (std::size_t k = 0; k < objects_.size(); ++k) {
        Object& o = *objects_[k];
        if (!o.active_in_hierarchy()) continue;
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.is_active_and_enabled()) guarded(c, "on_quit", [&] { c.on_quit(); });
        }
    }
    for (auto& [key, system] : systems_)
        system->on_quit();
    tear_down(true);
}

void Engine::set_background(bool background) {
    // Setting the same state again sends no events. A change made during a full frame lets that
    // frame finish, as step reads the flag at its start.
    if (background_ == background) return;
    background_ = background;
    for (std::size_t k = 0; k < objects_.size(); ++k) {
        Object& o = *objects_[k];
        if (!o.active_in_hierarchy()) continue;
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (!c.is_active_and_enabled()) continue;
            if (background)
                guarded(c, "on_background", [&] { c.on_background(); });
            else
                guarded(c, "on_foreground", [&] { c.on_foreground(); });
        }
    }
    for (auto& [key, system] : systems_)
        system->on_background(background);
}

}  // namespace furrow::engine
