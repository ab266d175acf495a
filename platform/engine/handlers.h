#pragma once
// Public handler tables. Every component class publishes the operations that scenes may bind
// buttons and events to, by name: an operation taking nothing or one integer. Scene wiring, the
// headless runner's `call` and delayed calls by name all resolve through the same table.
//
//   // in the header, inside the class:
//   FURROW_COMPONENT(GameManager)
//   // in the source:
//   FURROW_HANDLER_TABLE(GameManager, FURROW_HANDLER(Pause), FURROW_HANDLER(ControlsSetting))
//
// The table is checked when it is compiled: each entry must be a member `void f()` or
// `void f(int)` of the class, and no name may appear twice.

#include <cstddef>
#include <span>
#include <string_view>

namespace furrow::engine {

class Component;

struct HandlerEntry {
    std::string_view name;
    void (*call)(Component& self, int argument) = nullptr;
    bool takes_int = false;
};

class HandlerTable {
public:
    constexpr HandlerTable(std::string_view class_name, std::span<const HandlerEntry> entries)
        : class_name_(class_name), entries_(entries) {}

    std::string_view class_name() const { return class_name_; }
    std::span<const HandlerEntry> entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

    // Index of the entry with that name, or -1.
    int index_of(std::string_view name) const {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].name == name) return static_cast<int>(i);
        return -1;
    }
    const HandlerEntry* find(std::string_view name) const {
        const int i = index_of(name);
        return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)];
    }

private:
    std::string_view class_name_;
    std::span<const HandlerEntry> entries_;
};

namespace detail {

template <class>
struct HandlerSignature {
    static constexpr bool valid = false;
};
template <class T>
struct HandlerSignature<void (T::*)()> {
    using Class = T;
    static constexpr bool valid = true;
    static constexpr bool takes_int = false;
};
template <class T>
struct HandlerSignature<void (T::*)(int)> {
    using Class = T;
    static constexpr bool valid = true;
    static constexpr bool takes_int = true;
};

template <auto F>
void call_handler(Component& self, int argument) {
    using Sig = HandlerSignature<decltype(F)>;
    auto& target = static_cast<typename Sig::Class&>(self);
    if constexpr (Sig::takes_int) {
        (target.*F)(argument);
    } else {
        (void)argument;
        (target.*F)();
    }
}

}  // namespace detail

template <auto F>
constexpr HandlerEntry make_handler(std::string_view name) {
    using Sig = detail::HandlerSignature<decltype(F)>;
    static_assert(Sig::valid, "a handler is a member function void f() or void f(int)");
    return {name, &detail::call_handler<F>, Sig::takes_int};
}

template <std::size_t N>
constexpr bool handler_names_unique(const HandlerEntry (&entries)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (entries[i].name == entries[j].name) return false;
    return true;
}

inline const HandlerTable& empty_handler_table() {
    static constexpr HandlerTable table{"", {}};
    return table;
}

}  // namespace furrow::engine

// Declares a component class's name and handler table; place it in the public part of the class.
#define FURROW_COMPONENT(Class)                            \
    static constexpr std::string_view class_name = #Class; \
    static const ::furrow::engine::HandlerTable& handler_table();

// Defines the handler table of a class declared with FURROW_COMPONENT.
#define FURROW_HANDLER_TABLE(Class, ...)                                                                           \
    const ::furrow::engine::HandlerTable& Class::handler_table() {                                                 \
        using Self = Class;                                                                                        \
        static constexpr ::furrow::engine::HandlerEntry entries[] = {__VA_ARGS__};                                 \
        static_assert(::furrow::engine::handler_names_unique(entries), "a handler name appears twice in " #Class); \
        static constexpr ::furrow::engine::HandlerTable table{class_name, entries};                                \
        return table;                                                                                              \
    }

// Defines an empty handler table for a class that publishes no handlers.
#define FURROW_NO_HANDLERS(Class)                                              \
    const ::furrow::engine::HandlerTable& Class::handler_table() {             \
        static constexpr ::furrow::engine::HandlerTable table{class_name, {}}; \
        return table;                                                          \
    }

// One entry of a handler table, named after the member it calls.
#define FURROW_HANDLER(member) ::furrow::engine::make_handler<&Self::member>(#member)
