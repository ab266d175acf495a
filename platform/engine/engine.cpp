#include "platform/engine/engine.h"

#include <algorithm>
#include <utility>

namespace furrow::engine {

Engine::Engine(EngineOptions options)
    : random_(options.seed),
      wall_clock_(options.wall_clock ? options.wall_clock : &system_clock_),
      async_load_frames_(options.async_load_frames < 1 ? 1 : options.async_load_frames) {}

Engine::~Engine() {
    // Without a shutdown the quit callbacks do not run, but every object is still torn down
    // (disable and destroy callbacks) while the systems they may use are alive.
    tear_down(true);
    routines_.stop_all();
    frame_start_systems_.clear();
    physics_systems_.clear();
    frame_end_systems_.clear();
    systems_.clear();
}

// ---------------------------------------------------------------- the frame

void Engine::step(double dt) {
    if (dt < 0) dt = 0;
    ++clock_.frame;
    unscaled_delta_ = dt;
    delta_ = dt * time_scale_;
    clock_.unscaled_now += unscaled_delta_;
    clock_.scaled_now += delta_;

    for (EngineSystem* system : frame_start_systems_)
        system->frame_start();

    // 1. scene loads
    if (async_load_ && !async_load_->done_) {
        auto& load = *async_load_;
        if (load.progress_ < 0.9f) {
            load.progress_ = std::min(0.9f, load.progress_ + 0.9f / static_cast<float>(async_load_frames_));
        } else if (load.allow_activation && pending_load_ < 0) {
            auto finished = std::move(async_load_);
            apply_scene_load(finished->index_);
            finished->progress_ = 1.0f;
            finished->done_ = true;
        }
    }
    if (pending_load_ >= 0) {
        const int index = std::exchange(pending_load_, -1);
        apply_scene_load(index);
    }

    // 2. first frames
    run_first_frames();

    // 3. physics
    physics_phase();

    // 4. updates
    walk(0, [](Component& c) { c.on_update(); });

    // 5. services
    if (service_entries_ > 0)
        for (std::size_t i = 0; i < service_queues_.size(); ++i)
            if (service_queues_[i]->pending() > 0) service_queues_[i]->deliver();

    // 6. routines and delayed calls
    routines_.resume_due();
    delayed_.fire_due();

    // 7. late updates
    walk(2, [](Component& c) { c.on_late_update(); });

    for (EngineSystem* system : frame_end_systems_)
        system->frame_end();

    // 8. destruction: objects first, so a component whose object went with it is skipped
    if (!destroy_queue_.empty()) {
        auto queue = std::move(destroy_queue_);
        destroy_queue_.clear();
        for (Handle h : queue)
            if (auto* o = static_cast<Object*>(HandleTable::resolve(h))) destroy_now(*o);
        sweep_dead_objects();
    }
    if (!component_destroy_queue_.empty()) {
        auto queue = std::move(component_destroy_queue_);
        component_destroy_queue_.clear();
        for (Handle h : queue)
            if (auto* c = static_cast<Component*>(HandleTable::resolve(h))) destroy_now(*c);
    }
}

void Engine::physics_phase() {
    physics_accumulator_ += delta_;
    int steps = 0;
    while (physics_accumulator_ + kTimeSlack >= kFixedDeltaTime) {
        physics_accumulator_ -= kFixedDeltaTime;
        if (++steps > kMaxPhysicsStepsPerFrame) {
            // A long stall: drop the backlog rather than spiral.
            physics_accumulator_ = 0;
            break;
        }
        in_physics_ = true;
        walk(1, [](Component& c) { c.on_physics_step(); });
        for (EngineSystem* system : physics_systems_)
            system->physics_step(kFixedDeltaTime);
        in_physics_ = false;
    }
    if (physics_accumulator_ < 0) physics_accumulator_ = 0;
}

template <class F>
void Engine::walk(int hook, F&& fn) {
    HookList& list = hooks_[hook];
    if (list.unsorted) sweep(list, true);
    static constexpr std::string_view kNames[kHookCount] = {"on_update", "on_physics_step", "on_late_update"};
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        if (!c) continue;
        guarded(*c, kNames[hook], [&] { fn(*c); });
    }
    if (list.holes > 0) sweep(list, false);
}

void Engine::sweep(HookList& list, bool sort) {
    std::erase(list.items, nullptr);
    list.holes = 0;
    if (sort) {
        std::stable_sort(list.items.begin(), list.items.end(), [](const Component* a, const Component* b) {
            return a->order_ != b->order_ ? a->order_ < b->order_ : a->sequence_ < b->sequence_;
        });
        list.unsorted = false;
    }
    const int hook = static_cast<int>(&list - hooks_);
    for (std::size_t i = 0; i < list.items.size(); ++i)
        list.items[i]->hook_slot_[hook] = static_cast<std::uint32_t>(i);
}

void Engine::add_hooks(Component& c) {
    for (int h = 0; h < kHookCount; ++h) {
        if (!(c.hooks_ & (1u << h))) continue;
        HookList& list = hooks_[h];
        // An on_enable that disabled and re-enabled its own component has added it already.
        const std::uint32_t slot = c.hook_slot_[h];
        if (slot < list.items.size() && list.items[slot] == &c) continue;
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

void Engine::remove_hooks(Component& c) {
    for (int h = 0; h < kHookCount; ++h) {
        if (!(c.hooks_ & (1u << h))) continue;
        HookList& list = hooks_[h];
        const std::uint32_t slot = c.hook_slot_[h];
        if (slot < list.items.size() && list.items[slot] == &c) {
            list.items[slot] = nullptr;
            ++list.holes;
        }
    }
}

void Engine::unregister_service_queue(ServiceQueue& queue) { std::erase(service_queues_, &queue); }

// ---------------------------------------------------------------- lifecycle

void Engine::attached(Component& c) {
    c.sequence_ = next_sequence_++;
    if (!building_) component_became_active(c);
}

void Engine::component_became_active(Component& c) {
    Object& o = *c.object_;
    if (!o.active_in_hierarchy()) return;
    if (!c.created_) {
        c.created_ = true;
        guarded(c, "on_create", [&] { c.on_create(); });
    }
    if (c.enabled_ && !c.live_ && o.active_in_hierarchy()) enable(c);
}

void Engine::enable(Component& c) {
    c.live_ = true;
    guarded(c, "on_enable", [&] { c.on_enable(); });
    if (!c.live_) return;
    if (!c.started_) {
        if (!c.start_queued_) {
            c.start_queued_ = true;
            start_queue_.push_back(c.handle_);
        }
    } else {
        add_hooks(c);
    }
}

void Engine::disable(Component& c) {
    c.live_ = false;
    if (c.started_) remove_hooks(c);
    guarded(c, "on_disable", [&] { c.on_disable(); });
}

void Engine::set_enabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (building_ || !c.object_->active_in_hierarchy()) return;
    if (enabled)
        component_became_active(c);
    else if (c.live_)
        disable(c);
}

void Engine::activation_changed(Object& object, bool now_active) {
    if (building_) return;
    if (now_active)
        activate_tree(object);
    else
        deactivate_tree(object);
}

void Engine::activate_tree(Object& object) {
    // Parent before child; a callback may switch things off again, so look each time.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.active_in_hierarchy()) return;
        component_became_active(*object.components_[i]);
    }
    const auto children = object.children_;
    for (Object* child : children)
        if (child->active_self_ && child->parent_ == &object && object.active_in_hierarchy()) activate_tree(*child);
}

void Engine::deactivate_tree(Object& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.live_) disable(c);
        // Routines end with their object; delayed calls do not.
        routines_.stop_owned_by(c);
    }
    const auto children = object.children_;
    for (Object* child : children)
        if (child->active_self_ && child->parent_ == &object) deactivate_tree(*child);
}

void Engine::run_first_frames() {
    for (int round = 0; round < 64 && !start_queue_.empty(); ++round) {
        auto batch = std::move(start_queue_);
        start_queue_.clear();
        std::vector<Component*> due;
        due.reserve(batch.size());
        for (Handle h : batch)
            if (auto* c = static_cast<Component*>(HandleTable::resolve(h))) {
                c->start_queued_ = false;
                if (c->live_ && !c->started_) due.push_back(c);
            }
        std::stable_sort(due.begin(), due.end(), [](const Component* a, const Component* b) {
            return a->order_ != b->order_ ? a->order_ < b->order_ : a->sequence_ < b->sequence_;
        });
        const std::vector<Handle> handles = [&] {
            std::vector<Handle> hs;
            hs.reserve(due.size());
            for (auto* c : due)
                hs.push_back(c->handle_);
            return hs;
        }();
        for (Handle h : handles) {
            auto* c = static_cast<Component*>(HandleTable::resolve(h));
            // An earlier first frame in this batch may have disabled it.
            if (!c || !c->live_ || c->started_) continue;
            c->started_ = true;
            guarded(*c, "on_first_frame", [&] { c->on_first_frame(); });
            if (c->live_) add_hooks(*c);
        }
    }
}

// ---------------------------------------------------------------- objects

Object& Engine::create_object(std::string name, Object* parent, bool active) {
    auto object = std::unique_ptr<Object>(new Object(*this, std::move(name), next_sequence_++));
    Object& o = *object;
    o.active_self_ = active;
    objects_.push_back(std::move(object));
    if (parent && parent->dead_) {
        // Made by a destroy callback under the dying tree: linking it would leave it a freed
        // parent, so it stands alone, marked for destruction like the tree it was meant for.
        destroy(o);
    } else if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    return o;
}

void Engine::destroy(Object& object) {
    if (object.destroy_pending_ || object.dead_) return;
    object.destroy_pending_ = true;
    destroy_queue_.push_back(object.handle_);
}

void Engine::destroy(Component& component) {
    if (component.destroy_pending_ || component.object_->dead_) return;
    component.destroy_pending_ = true;
    component_destroy_queue_.push_back(component.handle_);
}

void Engine::destroy_now(Component& c) {
    if (c.live_) disable(c);
    end_component(c);
    std::erase_if(c.object_->components_, [&](const std::unique_ptr<Component>& owned) { return owned.get() == &c; });
}

void Engine::end_component(Component& c) {
    routines_.stop_owned_by(c);
    if (c.created_) guarded(c, "on_destroy", [&] { c.on_destroy(); });
    // Out of the per-frame lists even if its destroy callback enabled it again.
    if (c.live_) {
        c.live_ = false;
        if (c.started_) remove_hooks(c);
    }
    if (c.handle_) HandleTable::release(std::exchange(c.handle_, Handle{}));
}

void Engine::keep_alive(Object& object) { object.root().keep_alive_ = true; }

std::vector<Object*> Engine::find_objects(std::string_view name) const {
    std::vector<Object*> active, inactive;
    for (const auto& o : objects_) {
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
            if (c->type_name() != class_name) continue;
            if (o->active_in_hierarchy()) return c.get();
            if (!fallback) fallback = c.get();
        }
    }
    return fallback;
}

void Engine::destroy_now(Object& object) {
    if (object.dead_) return;
    if (object.active_in_hierarchy()) deactivate_tree(object);
    // Dead before any destroy callback runs, so nothing can wake the tree up again.
    auto mark = [](Object& o, auto& self) -> void {
        o.dead_ = true;
        for (Object* child : o.children_)
            self(*child, self);
    };
    mark(object, mark);
    // Children first, each object's components in reverse order of adding.
    auto destroy_tree = [&](Object& o, auto& self) -> void {
        const auto children = o.children_;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            self(**it, self);
        for (std::size_t i = o.components_.size(); i-- > 0;)
            end_component(*o.components_[i]);
        if (o.handle_) HandleTable::release(std::exchange(o.handle_, Handle{}));
    };
    destroy_tree(object, destroy_tree);
    if (object.parent_ && !object.parent_->dead_) std::erase(object.parent_->children_, &object);
    object.parent_ = nullptr;
}

void Engine::sweep_dead_objects() {
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->dead_; });
}

void Engine::tear_down(bool everything) {
    std::vector<Object*> roots;
    for (const auto& o : objects_)
        if (!o->dead_ && !o->parent_ && (everything || !o->keep_alive_)) roots.push_back(o.get());
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        destroy_now(**it);
    sweep_dead_objects();
}

void Engine::note_moved(Object& object) {
    if (!track_moves_ || object.move_noted_) return;
    object.move_noted_ = true;
    moved_.push_back(object.handle_);
}

void Engine::take_moved(std::vector<Handle>& out) {
    out.clear();
    std::swap(out, moved_);
    for (Handle h : out)
        if (auto* o = static_cast<Object*>(HandleTable::resolve(h))) o->move_noted_ = false;
}

void Engine::dispatch_contact(Object& self, Object& other, bool entered) {
    if (self.dead_ || !self.active_in_hierarchy()) return;
    for (std::size_t i = 0; i < self.components_.size(); ++i) {
        Component& c = *self.components_[i];
        if (!c.created_) continue;
        if (entered)
            guarded(c, "on_contact_enter", [&] { c.on_contact_enter(other); });
        else
            guarded(c, "on_contact_leave", [&] { c.on_contact_leave(other); });
        if (!self.active_in_hierarchy()) return;
    }
}

// ---------------------------------------------------------------- scenes

bool Engine::validate_scene(int index, std::string_view what) {
    if (build_list_.contains(index)) return true;
    log_.error("Cannot load scene " + std::string(what) + ": it is not in the build list");
    return false;
}

bool Engine::load_scene(int build_index) {
    if (!validate_scene(build_index, "with build index " + std::to_string(build_index))) return false;
    pending_load_ = build_index;
    return true;
}

bool Engine::load_scene(std::string_view name) {
    const auto index = build_list_.index_of(name);
    if (!index) return validate_scene(-1, "'" + std::string(name) + "'");
    pending_load_ = *index;
    return true;
}

std::shared_ptr<AsyncSceneLoad> Engine::load_scene_async(int build_index) {
    if (!validate_scene(build_index, "with build index " + std::to_string(build_index))) return nullptr;
    async_load_ = std::shared_ptr<AsyncSceneLoad>(new AsyncSceneLoad(build_index));
    return async_load_;
}

std::shared_ptr<AsyncSceneLoad> Engine::load_scene_async(std::string_view name) {
    const auto index = build_list_.index_of(name);
    if (!index) {
        validate_scene(-1, "'" + std::string(name) + "'");
        return nullptr;
    }
    return load_scene_async(*index);
}

void Engine::apply_scene_load(int index) {
    for (auto& [key, system] : systems_)
        system->scene_unloading();
    tear_down(false);
    active_scene_ = {index, build_list_.name_of(index)};
    ++scene_loads_;

    const std::uint64_t first_new = next_sequence_;
    building_ = true;
    try {
        build_list_.builder(index)(*this);
    } catch (const std::exception& ex) {
        log_.error("Scene " + active_scene_.name + " failed to build: " + ex.what());
    }
    building_ = false;

    // Creation and enable callbacks for what was built, parents before children.
    std::vector<Handle> roots;
    for (const auto& o : objects_)
        if (!o->dead_ && !o->parent_ && o->sequence_ >= first_new) roots.push_back(o->handle_);
    for (Handle h : roots)
        if (auto* o = static_cast<Object*>(HandleTable::resolve(h)); o && o->active_in_hierarchy()) activate_tree(*o);
    for (auto& [key, system] : systems_)
        system->scene_loaded();
}

// ---------------------------------------------------------------- application

void Engine::shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    quit_requested_ = true;
    for (std::size_t k = 0; k < objects_.size(); ++k) {
        Object& o = *objects_[k];
        if (!o.active_in_hierarchy()) continue;
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.live_) guarded(c, "on_quit", [&] { c.on_quit(); });
        }
    }
    for (auto& [key, system] : systems_)
        system->on_quit();
    tear_down(true);
}

void Engine::set_background(bool background) {
    if (background_ == background) return;
    background_ = background;
    for (std::size_t k = 0; k < objects_.size(); ++k) {
        Object& o = *objects_[k];
        if (!o.active_in_hierarchy()) continue;
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (!c.live_) continue;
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
