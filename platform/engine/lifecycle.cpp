// Component lifecycle: one function per transition of the Lifecycle state, and the walks over a
// tree that drive them when objects are switched on and off. The rules are in engine.h.

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/engine_busy.h"

namespace furrow::engine {

// ---------------------------------------------------------------- transitions

void Engine::create(Component& c) {
    ++lifecycle_changes_;
    c.state_ = Lifecycle::created;
    guarded(c, "on_create", [&] { c.on_create(); });
}

void Engine::enable(Component& c) {
    ++lifecycle_changes_;
    if (c.state_ == Lifecycle::created) {
        c.state_ = Lifecycle::starting;
        if (!c.start_queued_) {
            c.start_queued_ = true;
            start_queue_.push_back(c.handle_);
        }
    } else {
        c.state_ = Lifecycle::running;
        join_lists(c);
    }
    guarded(c, "on_enable", [&] { c.on_enable(); });
}

void Engine::disable(Component& c) {
    ++lifecycle_changes_;
    if (c.state_ == Lifecycle::starting) {
        c.state_ = Lifecycle::created;
    } else {
        c.state_ = Lifecycle::idle;
        leave_lists(c);
    }
    guarded(c, "on_disable", [&] { c.on_disable(); });
}

void Engine::start(Component& c) {
    ++lifecycle_changes_;
    c.state_ = Lifecycle::running;
    join_lists(c);
    guarded(c, "on_first_frame", [&] { c.on_first_frame(); });
}

// ---------------------------------------------------------------- what drives them

bool Engine::live_here(const Object& o) const { return !o.in_build_ && !o.dying_ && o.active_in_hierarchy(); }

// Creates the component if it never was, then enables it if it should be live; each step looks
// again, since the callback before it may have changed its mind.
void Engine::bring_up(Component& c) {
    if (c.state_ == Lifecycle::attached && live_here(*c.object_)) create(c);
    if (c.enabled_ && (c.state_ == Lifecycle::created || c.state_ == Lifecycle::idle) && live_here(*c.object_))
        enable(c);
}

void Engine::attached(Component& c) {
    c.sequence_ = next_sequence_++;
    // Room in the per-frame lists for everything that may join them, made now rather than when
    // a component joins in the middle of play. Holes wait for the end of a walk, hence twice.
    for (int h = 0; h < kHookCount; ++h)
        if (c.hooks_ & (1u << h)) {
            std::vector<Component*>& items = hooks_[h].items;
            if (items.capacity() < 2 * ++hooked_[h]) items.reserve(4 * hooked_[h]);
        }
    Object& o = *c.object_;
    if (o.in_build_ || o.dying_) return;  // the build brings it up; a dying object never does
    if (building_) {
        build_entries_.push_back({{}, c.handle_});
        return;
    }
    Busy busy(*this);
    bring_up(c);
}

void Engine::set_enabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (enabled)
        bring_up(c);
    else if (c.is_active_and_enabled())
        disable(c);
}

void Engine::activation_changed(Object& object, bool now_active) {
    if (object.in_build_) return;
    if (now_active)
        activate_tree(object);
    else
        deactivate_tree(object);
}

void Engine::reparented(Object& object) {
    if (track_moves_ && !object.reparent_noted_) {
        object.reparent_noted_ = true;
        reparented_.push_back(object.handle_);
    }
    // Moved out from under the build's objects: no new parent's walk will reach it.
    if (building_ && object.in_build_ && (!object.parent_ || !object.parent_->in_build_))
        build_entries_.push_back({object.handle_, {}});
}

void Engine::activate_tree(Object& object) {
    Busy busy(*this);
    if (object.in_build_) return;
    // Parent before child. A callback may switch this object off again: that deactivation has
    // then done what is left to do, so the walk stops.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (!live_here(object)) return;
        bring_up(*object.components_[i]);
    }
    const ChildSnapshot children(*this, object);
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!live_here(object)) return;
        Object* child = children[i];
        if (child->parent_ == &object && child->active_self_) activate_tree(*child);
    }
}

void Engine::deactivate_tree(Object& object) {
    Busy busy(*this);
    if (object.in_build_) return;
    // Parent before child. A callback may switch this object on again: that activation has then
    // brought everything up, so the walk stops.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (live_here(object)) return;
        Component& c = *object.components_[i];
        // Routines end with their object, before its disable callbacks; delayed calls do not.
        routines_.stop_owned_by(c);
        if (c.is_active_and_enabled()) disable(c);
    }
    const ChildSnapshot children(*this, object);
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (live_here(object)) return;
        Object* child = children[i];
        if (child->parent_ == &object && child->active_self_) deactivate_tree(*child);
    }
}

void Engine::run_first_frames() {
    // Each round takes the components queued so far; first-frame callbacks that enable more
    // queue them for the next round, in this phase.
    for (int round = 0; round < 64 && !start_queue_.empty(); ++round) {
        std::swap(start_round_, start_queue_);
        start_queue_.clear();
        start_due_.clear();
        for (Handle<Component> h : start_round_)
            if (Component* c = h.get()) {
                c->start_queued_ = false;
                if (c->state_ == Lifecycle::starting) start_due_.push_back(c);
            }
        // Sequences are unique, so this order is total and a plain sort keeps it.
        std::sort(start_due_.begin(), start_due_.end(), [](const Component* a, const Component* b) {
            return a->order_ != b->order_ ? a->order_ < b->order_ : a->sequence_ < b->sequence_;
        });
        // Handles again, since a first frame may destroy a later one of the batch.
        start_round_.clear();
        for (Component* c : start_due_)
            start_round_.push_back(c->handle_);
        for (Handle<Component> h : start_round_) {
            Component* c = h.get();
            // An earlier first frame in this batch may have disabled it or marked it.
            if (!c || c->state_ != Lifecycle::starting) continue;
            if (c->destroy_pending_ || c->object_->marked_for_destruction()) continue;
            start(*c);
        }
    }
}

}  // namespace furrow::engine
