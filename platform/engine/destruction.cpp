// Destruction: marks made during a frame are carried out in its last phase; a scene's teardown
// and shutdown destroy at once. Memory is freed only when no walk or frame is under way.

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/engine_busy.h"

namespace furrow::engine {

namespace {
// A teardown whose destroy callbacks keep making objects gives up after this many rounds.
constexpr int kTeardownRounds = 16;
}  // namespace

void Engine::destroy(Object& object) {
    if (object.destroy_pending_ || object.dying_) return;
    object.destroy_pending_ = true;
    destroy_queue_.push_back({object.handle_, {}});
}

void Engine::destroy(Component& component) {
    if (component.destroy_pending_ || component.state_ == Lifecycle::destroyed) return;
    component.destroy_pending_ = true;
    destroy_queue_.push_back({{}, component.handle_});
}

void Engine::destruction_phase() {
    if (destroy_queue_.empty()) return;
    // Marks made by the destroy callbacks below wait for the next frame.
    std::swap(destroying_, destroy_queue_);
    destroy_queue_.clear();
    for (const DestroyMark& mark : destroying_) {
        if (Object* o = mark.object.get())
            destroy_now(*o);
        else if (Component* c = mark.component.get())
            destroy_component_now(*c);
    }
    destroying_.clear();
    release_dead();
}

// Routines end, the component leaves every list, and its destroy callback runs (once, if it was
// ever created and `callbacks` allows).
void Engine::end_component(Component& c, bool callbacks) {
    routines_.stop_owned_by(c);
    routines_.stop_running_on(c);
    if (c.state_ == Lifecycle::running) leave_lists(c);
    const bool created = c.state_ != Lifecycle::attached && c.state_ != Lifecycle::destroyed;
    ++lifecycle_changes_;
    if (c.state_ != Lifecycle::destroyed)
        for (int h = 0; h < kHookCount; ++h)
            if (c.hooks_ & (1u << h)) --hooked_[h];
    c.state_ = Lifecycle::destroyed;
    if (created && callbacks) guarded(c, "on_destroy", [&] { c.on_destroy(); });
    if (c.handle_) HandleTable<Component>::release(std::exchange(c.handle_, Handle<Component>{}));
}

// Without `callbacks`, the destroy callbacks are skipped; the disable callbacks always run, so the
// systems let go of the tree.
void Engine::destroy_now(Object& object, bool callbacks) {
    if (object.dying_) return;
    Busy busy(*this);
    // Dying before any callback runs, so nothing can switch the tree on again or move into it.
    auto mark = [](Object& o, bool Object::*flag, auto& self) -> void {
        o.*flag = true;
        for (Object* child : o.children_)
            self(*child, flag, self);
    };
    mark(object, &Object::dying_, mark);
    if (object.active_in_hierarchy()) deactivate_tree(object);
    mark(object, &Object::dead_, mark);
    // Children first, each object's components in reverse order of adding.
    auto destroy_tree = [&](Object& o, auto& self) -> void {
        const auto children = o.children_;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            self(**it, self);
        for (std::size_t i = o.components_.size(); i-- > 0;)
            end_component(*o.components_[i], callbacks);
        if (o.handle_) HandleTable<Object>::release(std::exchange(o.handle_, Handle<Object>{}));
    };
    destroy_tree(object, destroy_tree);
    if (object.parent_ && !object.parent_->dying_) std::erase(object.parent_->children_, &object);
    object.parent_ = nullptr;
    object.mark_world_stale();
    sweep_wanted_ = true;
}

void Engine::destroy_component_now(Component& c) {
    Object& o = *c.object_;
    if (o.dying_ || c.state_ == Lifecycle::destroyed) return;
    {
        Busy busy(*this);
        routines_.stop_owned_by(c);
        if (c.is_active_and_enabled()) disable(c);
        end_component(c, true);
    }
    // No walk is under way here (the destruction phase runs none), so the component can go now.
    std::erase_if(o.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void Engine::tear_down(bool everything) {
    Busy busy(*this);
    // Destroy callbacks may make new roots; they go too, in later rounds.
    for (int round = 0;; ++round) {
        std::vector<Object*> roots;
        for (const auto& o : objects_)
            if (!o->dying_ && !o->parent_ && (everything || !o->keep_alive_)) roots.push_back(o.get());
        if (roots.empty()) break;
        const bool last_round = round == kTeardownRounds;
        if (last_round)
            log_.error("Destroy callbacks kept making objects during a teardown; " + std::to_string(roots.size()) +
                       " destroyed without their destroy callbacks");
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            destroy_now(**it, !last_round);
        if (last_round) break;
    }
    release_dead();
}

void Engine::release_dead() {
    if (busy_ > 0)
        sweep_wanted_ = true;
    else
        sweep_dead();
}

void Engine::sweep_dead() {
    sweep_wanted_ = false;
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->dead_; });
}

}  // namespace furrow::engine
