#pragma once
// Objects: a name, a tag, an active flag, a place in a hierarchy, a transform and components.
// "Active in the hierarchy" means the object and all its ancestors are active.
//
// The transform is a position and a heading (yaw, degrees clockwise from +z seen from above),
// both relative to the parent. The farm is flat, so a heading is all the rotation it needs.
// The world position and heading are kept, worked out again on the first read after the object
// or an ancestor moved, turned or changed parent: a stale object's whole subtree is stale, so
// marking a move stops where the marks already are.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace furrow::engine {

class Engine;

class Object {
public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);

    Object* parent() const { return parent_; }
    Object& root();
    const std::vector<Object*>& children() const { return children_; }
    // Null when the index is outside the list.
    Object* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    Object* find_child(std::string_view name) const;
    bool is_descendant_of(const Object& ancestor) const;
    // Keeps the world position and heading, as moving an object in an editor would.
    void set_parent(Object* parent);

    Vec3 local_position() const { return local_position_; }
    float local_yaw() const { return local_yaw_; }
    void set_local_position(Vec3 p);
    void set_local_yaw(float yaw);
    Vec3 position() const {
        if (world_stale_) update_world();
        return world_position_;
    }
    float yaw() const {
        if (world_stale_) update_world();
        return world_yaw_;
    }
    void set_position(Vec3 p);
    void set_yaw(float yaw);
    void set_position_and_yaw(Vec3 p, float yaw);
    Vec3 forward() const { return rotate_yaw({0, 0, 1}, yaw()); }
    Vec3 right() const { return rotate_yaw({1, 0, 0}, yaw()); }
    Vec3 to_world(Vec3 local_point) const;
    Vec3 to_local(Vec3 world_point) const;

    template <class T, class... Args>
    T& add_component(Args&&... args);
    template <class T>
    T* get_component() const;
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    T* get_component_in_parent() const;
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Engine& engine() const { return engine_; }
    Handle<Object> handle() const { return handle_; }
    std::uint64_t sequence() const { return sequence_; }
    // Marked by Engine::destroy, itself or an ancestor: it goes at the end of the frame.
    bool destroy_pending() const { return destroy_pending_; }
    bool marked_for_destruction() const;
    bool keep_alive() const;

private:
    friend class Engine;
    Object(Engine& engine, std::string name, std::uint64_t sequence);

    void attach(std::unique_ptr<Component> component, std::uint32_t type, const HandlerTable& table, std::uint8_t hooks,
                int order);
    void moved();
    void update_world() const;
    void mark_world_stale();

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    Handle<Object> handle_;
    std::uint64_t sequence_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 local_position_;
    float local_yaw_ = 0;
    mutable Vec3 world_position_;
    mutable float world_yaw_ = 0;
    mutable bool world_stale_ = true;
    bool active_self_ = true;
    bool destroy_pending_ = false;
    // Made by the scene build under way: its callbacks wait for the builder to return.
    bool in_build_ = false;
    // Being destroyed: its disable callbacks are running; nothing may switch it on again.
    bool dying_ = false;
    // Destroyed: its destroy callbacks ran or are running; freed at the next sweep.
    bool dead_ = false;
    bool keep_alive_ = false;
    bool move_noted_ = false;
    bool reparent_noted_ = false;
};

template <class T, class... Args>
T& Object::add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "add_component takes a component class");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component), detail::type_number<T>(), T::handler_table(), detail::hooks_of<T>(),
           detail::execution_order_of<T>());
    return ref;
}

template <class T>
T* Object::get_component() const {
    for (const auto& c : components_)
        if (auto* t = component_cast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
T* Object::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (Object* child : children_) {
        if (!include_inactive && !child->active_self()) continue;
        if (T* t = child->get_component_in_children<T>(include_inactive)) return t;
    }
    return nullptr;
}

template <class T>
T* Object::get_component_in_parent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->get_component<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::get_components_in_children(bool include_inactive) const {
    std::vector<T*> out;
    auto visit = [&](const Object& o, auto& self) -> void {
        if (!include_inactive && !o.active_self()) return;
        for (const auto& c : o.components_)
            if (auto* t = component_cast<T>(c.get())) out.push_back(t);
        for (const Object* child : o.children_)
            self(*child, self);
    };
    if (include_inactive || active_in_hierarchy()) visit(*this, visit);
    return out;
}

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}

}  // namespace furrow::engine
