#pragma once
// Weak references to engine objects and components.
//
// A handle is a slot index and a generation. Destroying a target bumps its slot's generation, so
// every handle to it reads absent from then on: a stale reference is detected, never followed.
// The table is process-wide because references outlive engines (static global instances do).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace furrow::engine {

struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is the null handle

    friend bool operator==(Handle, Handle) = default;
    explicit operator bool() const { return generation != 0; }
};

class HandleTable {
public:
    static Handle acquire(void* target);
    static void release(Handle h);

    // Hot: every reference read comes here, so it is a bounds check and two loads, no call.
    static void* resolve(Handle h) {
        if (h.index >= size_) return nullptr;
        const Slot& slot = data_[h.index];
        return slot.generation == h.generation ? slot.target : nullptr;
    }

private:
    struct Slot {
        void* target = nullptr;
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

// Thrown when code follows a reference whose target is gone or was never wired. The engine
// catches it around every callback and logs it, the way a missing scene reference fails one
// callback without taking the game down.
class MissingReference : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Object;
class Component;

// T may be incomplete where the Ref is declared (a class's own global instance); it must be
// complete where the Ref is used.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Base<>*>(target)->handle() : Handle{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(static_cast<Base<>*>(HandleTable::resolve(handle_))); }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p) throw MissingReference(handle_ ? "reference to a destroyed object" : "unassigned reference");
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    // True when the reference was assigned, even if its target has since been destroyed.
    bool assigned() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }
    void reset() { handle_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    template <class U = T>
    using Base = std::conditional_t<std::is_base_of_v<Component, U>, Component, Object>;

    Handle handle_;
};

using ObjectRef = Ref<Object>;

}  // namespace furrow::engine
