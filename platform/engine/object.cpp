/*
 * Keeps one object's links in the tree, its transform and its components, and reports changes to
 * the engine. World setters convert to the parent's frame and end in the local setters, which mark
 * the subtree stale and notify the engine; the next read works the world values out again. Tree
 * links are plain pointers, so set_parent changes both ends together.
 */
#include "platform/engine/object.h"

#include <algorithm>
#include <utility>

#include "platform/engine/engine.h"

namespace furrow::engine {

Object::Object(Engine& engine, std::string name, std::uint64_t sequence)
    : engine_(engine), name_(std::move(name)), handle_(HandleTable<Object>::acquire(this)), sequence_(sequence) {}

Object::~Object() {
    // Handles are released in the body, while the components still exist; components_ itself is
    // destroyed after it.
    for (auto& c : components_)
        if (c->handle_) HandleTable<Component>::release(std::exchange(c->handle_, Handle<Component>{}));
    if (handle_) HandleTable<Object>::release(handle_);
}

bool Object::active_in_hierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_self_) return false;
    return !dead_;
}

void Object::set_active(bool active) {
    if (active_self_ == active) return;
    if (dying_ && active) {
        engine_.log().warning(name_ + ": not switched on, it is being destroyed");
        return;
    }
    if (dead_) return;
    // Under an inactive parent both answers are false, so only the object's own flag changes and
    // the engine is not told.
    const bool was = active_in_hierarchy();
    active_self_ = active;
    const bool now = active_in_hierarchy();
    if (was != now) engine_.activation_changed(*this, now);
}

bool Object::marked_for_destruction() const {
    for (const Object* o = this; o; o = o->parent_)
        if (o->destroy_pending_) return true;
    return false;
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_)
        o = o->parent_;
    return *o;
}

// Only the root's flag counts; a child's own flag is ignored while it has a parent.
bool Object::keep_alive() const {
    const Object* o = this;
    while (o->parent_)
        o = o->parent_;
    return o->keep_alive_;
}

Object* Object::find_child(std::string_view name) const {
    for (Object* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Starts at the parent, so an object is not its own descendant; set_parent tests that case
// separately.
bool Object::is_descendant_of(const Object& ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void Object::set_parent(Object* parent) {
    if (parent == parent_) return;
    if (parent == this || (parent && parent->is_descendant_of(*this))) {
        engine_.log().warning(name_ + ": not moved under " + parent->name_ + ", it would be its own ancestor");
        return;
    }
    // Carrying a dying object out, or a live one into a dying tree, would leave a pointer to a
    // freed object behind.
    if (dying_ || (parent && parent->dying_)) {
        engine_.log().warning(name_ + ": not moved, " + (dying_ ? "it is" : parent->name_ + " is") +
                              " being destroyed");
        return;
    }
    // Read before the links change: a stale transform would otherwise be worked out from the old
    // local values under the new parent.
    const Vec3 world = position();
    const float world_yaw = yaw();
    const bool was = active_in_hierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    mark_world_stale();
    set_position_and_yaw(world, world_yaw);
    engine_.reparented(*this);
    const bool now = active_in_hierarchy();
    if (was != now) engine_.activation_changed(*this, now);
}

void Object::update_world() const {
    // Both calls refresh a stale parent first, so no stale ancestor is left above a fresh object.
    // Headings 170 and 30 add to 200, wrapped to -160.
    if (parent_) {
        world_position_ = parent_->to_world(local_position_);
        world_yaw_ = wrap_degrees(parent_->yaw() + local_yaw_);
    } else {
        world_position_ = local_position_;
        world_yaw_ = local_yaw_;
    }
    world_stale_ = false;
}

void Object::mark_world_stale() {
    if (world_stale_) return;
    world_stale_ = true;
    for (Object* child : children_)
        child->mark_world_stale();
}

Vec3 Object::to_world(Vec3 local_point) const { return position() + rotate_yaw(local_point, yaw()); }

// Undoes to_world in reverse order: with the object at (10, 0, 0) heading 90, world (10, 0, 5)
// gives offset (0, 0, 5), then local (-5, 0, 0).
Vec3 Object::to_local(Vec3 world_point) const { return rotate_yaw(world_point - position(), -yaw()); }

void Object::set_local_position(Vec3 p) {
    local_position_ = p;
    moved();
}

void Object::set_local_yaw(float yaw) {
    local_yaw_ = wrap_degrees(yaw);
    moved();
}

void Object::set_position(Vec3 p) { set_local_position(parent_ ? parent_->to_local(p) : p); }

// The difference may leave the range until set_local_yaw wraps it: 170 under a parent at -170
// gives 340, stored as -20.
void Object::set_yaw(float yaw) { set_local_yaw(parent_ ? yaw - parent_->yaw() : yaw); }

void Object::set_position_and_yaw(Vec3 p, float yaw) {
    set_position(p);
    set_yaw(yaw);
}

void Object::moved() {
    mark_world_stale();
    engine_.note_moved(*this);
}

void Object::attach(std::unique_ptr<Component> component, std::uint32_t type, const HandlerTable& table,
                    std::uint8_t hooks, int order) {
    Component& c = *component;
    c.object_ = this;
    c.type_ = type;
    c.handlers_ = &table;
    c.hooks_ = hooks;
    c.order_ = order;
    c.handle_ = HandleTable<Component>::acquire(&c);
    // Moving the pointer leaves the component in place, so c stays valid; the engine hears of it
    // only once it is filled in and owned.
    components_.push_back(std::move(component));
    engine_.attached(c);
}

}  // namespace furrow::engine
