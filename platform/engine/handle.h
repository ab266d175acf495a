#pragma once
// Weak references to engine objects and components.
//
// A handle is a slot index and a generation in the table of its kind. Destroying a target bumps
// its slot's generation, so every handle to it reads absent from then on: a stale reference is
// detected, never followed. Objects and components have a table each and a handle type each, so
// an object's handle where a component's belongs does not compile.
// The tables are process-wide because references outlive engines (static global instances do).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace furrow::engine {

class Object;
class Component;

template <class T>
class HandleTable;

// `Handle<Object>` or `Handle<Component>`: what a target is, for lists that must not keep it alive.
template <class T>
struct Handle {
    static_assert(std::is_same_v<T, Object> || std::is_same_v<T, Component>, "handles name objects or components");

    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is the null handle

    friend bool operator==(Handle, Handle) = default;
    explicit operator bool() const { return generation != 0; }
    // The target, or null once it is destroyed.
    T* get() const { return HandleTable<T>::resolve(*this); }

    // One number per handle, for maps keyed by target.
    std::uint64_t key() const { return (std::uint64_t{index} << 32) | generation; }
    static Handle from_key(std::uint64_t key) {
        return {static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key)};
    }
};

template <class T>
class HandleTable {
public:
    static Handle<T> acquire(T* target);
    static void release(Handle<T> h);

    // Hot: every reference read comes here, so it is a bounds check and two loads, no call.
    static T* resolve(Handle<T> h) {
        if (h.index >= size_) return nullptr;
        const Slot& slot = data_[h.index];
        return slot.generation == h.generation ? slot.target : nullptr;
    }
    // The slot a handle reads, for walks that want it in cache before they resolve it.
    static const void* slot_address(Handle<T> h) { return h.index < size_ ? &data_[h.index] : nullptr; }

private:
    struct Slot {
        T* target = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t next_free = 0;
    };
    static std::vector<Slot>& slots();
    static std::uint32_t& free_head();
    // Mirror of slots(), constant-initialised so that resolving before any acquire is safe in
    // every static initialiser.
    static inline const Slot* data_ = nullptr;
    static inline std::uint32_t size_ = 0;
};

extern template class HandleTable<Object>;
extern template class HandleTable<Component>;

// Thrown when code follows a reference whose target is gone or was never wired. The engine
// catches it around every callback and logs it, the way a missing scene reference fails one
// callback without taking the game down.
class MissingReference : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A typed weak reference: Ref<GameManager>, Ref<Object>. T may be incomplete where the Ref is
// declared (a class's own global instance); it must be complete where the Ref is used.
template <class T>
class Ref {
    template <class U = T>
    using Kind = std::conditional_t<std::is_base_of_v<Component, U>, Component, Object>;

public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) set(static_cast<const Kind<>*>(target)->handle());
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(handle().get()); }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p) throw MissingReference(generation_ ? "reference to a destroyed object" : "unassigned reference");
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    // True when the reference was assigned, even if its target has since been destroyed.
    bool assigned() const { return generation_ != 0; }
    template <class U = T>
    Handle<Kind<U>> handle() const {
        return {index_, generation_};
    }
    void reset() { index_ = generation_ = 0; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    template <class H>
    void set(H h) {
        index_ = h.index;
        generation_ = h.generation;
    }

    // The handle's two numbers: the handle type needs T complete, the Ref does not.
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

using ObjectRef = Ref<Object>;

}  // namespace furrow::engine
