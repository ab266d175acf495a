#pragma once
// Callbacks that may arrive frames after they were made: a button click, a delayed call, an
// advert's reward, a load result, a web answer.
//
// A callback names its target component by a weak handle. Invoking it after the target is gone
// does nothing except say so in the log, so a late answer can never reach a destroyed object.
// Members are bound at compile time (`Callback::to<&Shop_Manager::skip_win>(shop)`); names stay
// for scripts and scene sheets that hold them as text (`Callback::handler(shop, "skip_win")`).
// A member bound at compile time that its class publishes as a handler is the same binding as
// that handler bound by name, and describes itself by the handler's name.
//
// What the player earned is not the screen's to lose: `keeping(what, kept)` gives a callback a
// part that runs instead of being dropped once the target is gone. A reward keeps its earnings that
// way (stored through the engine, which outlives every scene), so only the screen's own updates
// are skipped; the kept part must not reach the target. It runs alone, once per invocation, and a
// line says so.
//
// A callback made for a component logs through that component's engine, so it must not be
// invoked after that engine is gone. A callback with no target (`Callback::unowned`) always runs,
// and an exception it throws is its caller's; every other callback fails alone: an exception is
// logged and the invocation still counts as made.
//
// Bound members and handlers cost no allocation: a callback is a handle, a function pointer and
// an argument. Callables (`owned_by`, `unowned`) and fixed arguments (`with`) share one block.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/handlers.h"
#include "platform/engine/log.h"

namespace furrow::engine {

namespace detail {

// What a callback binds, as signals and delayed calls compare it: the address of the function
// that calls the member.
using BindingId = void (*)();

template <class F>
BindingId binding_of(F* fn) {
    return reinterpret_cast<BindingId>(fn);
}
inline BindingId binding_of(const HandlerEntry& entry) { return binding_of(entry.call); }

// The published handler of `table` that calls through `binding`, or null.
const HandlerEntry* handler_with(const HandlerTable& table, BindingId binding);

// Logs an exception thrown by a callback, in the engine's guard format.
void report_failure(Component& target, std::string_view what, const std::exception& error);
void report_dropped(Log* log, std::string_view what);
void report_kept(Log* log, std::string_view what, std::string_view kept);
void report_kept_failure(Log* log, std::string_view what, const std::exception& error);

template <class>
struct MemberOf;
template <class T, class R, class... A>
struct MemberOf<R (T::*)(A...)> {
    using Class = T;
};
template <class T, class R, class... A>
struct MemberOf<R (T::*)(A...) const> {
    using Class = T;
};
template <class T, class R, class... A>
struct MemberOf<R (T::*)(A...) noexcept> {
    using Class = T;
};
template <class T, class R, class... A>
struct MemberOf<R (T::*)(A...) const noexcept> {
    using Class = T;
};

// A member `void f()` that a handler table can hold.
template <auto F>
constexpr bool is_plain_handler = [] {
    if constexpr (HandlerSignature<decltype(F)>::valid)
        return !HandlerSignature<decltype(F)>::takes_int;
    else
        return false;
}();

// Calls member F; with `Fixed`, with the callback's own argument instead of the call's.
template <auto F, bool Fixed, class... Args>
void call_member(Component& self, int argument, Args... args) {
    auto& target = static_cast<typename MemberOf<decltype(F)>::Class&>(self);
    if constexpr (Fixed)
        (target.*F)(argument);
    else
        (target.*F)(std::forward<Args>(args)...);
}

}  // namespace detail

template <class... Args>
class BasicCallback {
public:
    // How a bound member is called. For a callback without arguments it is the handler table's
    // own call, so `to<&T::f>(t)` and `handler(t, "f")` are one binding.
    using Direct = void (*)(Component& target, int argument, Args... args);

    BasicCallback() = default;

    // A member of the target's class: `to<&T::f>(t)` for `void T::f(Args...)`.
    template <auto F, class T>
    static BasicCallback to(T& target) {
        using C = typename detail::MemberOf<decltype(F)>::Class;
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
        static_assert(std::is_invocable_v<decltype(F), C&, Args...>, "the member does not take these arguments");
        BasicCallback cb;
        cb.set_target(target);
        if constexpr (sizeof...(Args) == 0 && detail::is_plain_handler<F>)
            cb.direct_ = &detail::call_handler<F>;
        else
            cb.direct_ = &detail::call_member<F, false, Args...>;
        return cb;
    }

    // A member taking one integer, with the integer fixed now: `to<&GameManager::ControlsSetting>(game, 1)`.
    template <auto F, class T>
    requires(sizeof...(Args) == 0) static BasicCallback to(T& target, int argument) {
        using C = typename detail::MemberOf<decltype(F)>::Class;
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
        static_assert(std::is_invocable_v<decltype(F), C&, int>, "the member does not take one integer");
        BasicCallback cb;
        cb.set_target(target);
        if constexpr (detail::HandlerSignature<decltype(F)>::valid)
            cb.direct_ = &detail::call_handler<F>;
        else
            cb.direct_ = &detail::call_member<F, true>;
        cb.argument_ = argument;
        cb.has_argument_ = true;
        return cb;
    }

    // A handler the target's class publishes, by name. A name it does not publish, or an argument
    // the handler does not take (or lacks), is a wiring mistake: logged, and the result is empty.
    static BasicCallback handler(Component& target, std::string_view name,
                                 std::optional<int> argument = {}) requires(sizeof...(Args) == 0) {
        const HandlerEntry* entry = target.handlers().find(name);
        if (!entry || entry->takes_int != argument.has_value()) {
            target.log().error(
                "Cannot bind " + std::string(target.type_name()) + "." + std::string(name) +
                (entry ? (argument ? ": it takes no argument" : ": it needs an argument") : ": no such handler"));
            return {};
        }
        BasicCallback cb;
        cb.set_target(target);
        cb.direct_ = entry->call;
        cb.argument_ = argument.value_or(0);
        cb.has_argument_ = argument.has_value();
        return cb;
    }

    // Any callable whose life is tied to `owner`: it runs only while the owner lives.
    template <class F>
    static BasicCallback owned_by(Component& owner, std::string_view what, F&& fn) {
        BasicCallback cb;
        cb.set_target(owner);
        cb.callable_ = std::make_shared<const Callable>(
            Callable{std::string(what),
                     [f = std::forward<F>(fn)](Component*, Args... args) mutable { f(std::forward<Args>(args)...); }});
        return cb;
    }

    // A callable that belongs to no component (the platform's own listeners, tests): always runs.
    template <class F>
    static BasicCallback unowned(std::string_view what, F&& fn) {
        BasicCallback cb;
        cb.callable_ = std::make_shared<const Callable>(
            Callable{std::string(what),
                     [f = std::forward<F>(fn)](Component*, Args... args) mutable { f(std::forward<Args>(args)...); }});
        return cb;
    }

    // The same callback with a part that outlives its target (see the top of this file): `kept`
    // runs, with the call's arguments, when the target is gone.
    template <class F>
    BasicCallback keeping(std::string_view what, F&& kept) const {
        BasicCallback cb = *this;
        cb.kept_ =
            std::make_shared<const Kept>(Kept{std::string(what), std::function<void(Args...)>(std::forward<F>(kept))});
        return cb;
    }
    // What keeping() was given to say, or empty.
    std::string_view kept_description() const { return kept_ ? std::string_view(kept_->what) : std::string_view(); }

    // Something is bound, whether or not its target still lives.
    explicit operator bool() const { return direct_ != nullptr || callable_ != nullptr; }
    // Bound, and its target lives (an unowned callback always counts as live).
    bool live() const { return *this && (unowned() || target() != nullptr); }
    // The target component, or null when there is none or it is gone.
    Component* target() const { return target_.get(); }
    Handle<Component> target_handle() const { return target_; }
    bool unowned() const { return !target_ && callable_ != nullptr; }

    // "Shop_Manager.skip_win", "GameManager.ControlsSetting(1)", or the text a callable was given:
    // for logs and help screens.
    std::string description() const {
        if (callable_) return callable_->what;
        if (!direct_) return {};
        return std::string(class_name()) + "." + member_description();
    }
    // The class of the target, gone or not; empty for callables.
    std::string_view class_name() const { return table_ ? table_->class_name() : std::string_view{}; }
    // The published handler this callback calls, or null (callables, unpublished members).
    const HandlerEntry* handler_entry() const {
        return table_ && direct_ ? detail::handler_with(*table_, detail::binding_of(direct_)) : nullptr;
    }
    // "skip_win", "ControlsSetting(1)", "(member)" for a member the class does not publish.
    std::string member_description() const {
        const HandlerEntry* entry = handler_entry();
        std::string out = entry ? std::string(entry->name) : std::string("(member)");
        if (has_argument_) out += "(" + std::to_string(argument_) + ")";
        return out;
    }

    // Runs the callback. An empty callback does nothing and returns false; one whose target is
    // gone runs its kept part, if it has one, and returns true, or else logs that it was dropped
    // and returns false.
    bool operator()(Args... args) const {
        if (unowned()) {
            callable_->fn(nullptr, std::forward<Args>(args)...);
            return true;
        }
        if (!*this) return false;
        Component* t = target();
        if (!t) {
            if (!kept_) {
                detail::report_dropped(log_, description());
                return false;
            }
            detail::report_kept(log_, description(), kept_->what);
            try {
                kept_->fn(std::forward<Args>(args)...);
            } catch (const std::exception& ex) {
                detail::report_kept_failure(log_, description(), ex);
            }
            return true;
        }
        try {
            if (direct_)
                direct_(*t, argument_, std::forward<Args>(args)...);
            else
                callable_->fn(t, std::forward<Args>(args)...);
        } catch (const std::exception& ex) {
            detail::report_failure(*t, description(), ex);
        }
        return true;
    }

    // The same target with the arguments fixed now: what a service queues to deliver later.
    BasicCallback<> with(Args... args) const {
        BasicCallback<> out;
        if (!*this) return out;
        out.target_ = target_;
        out.table_ = table_;
        out.log_ = log_;
        if (kept_)
            out.kept_ = std::make_shared<const typename BasicCallback<>::Kept>(typename BasicCallback<>::Kept{
                kept_->what, [kept = kept_, ... a = args]() mutable { kept->fn(a...); }});
        out.callable_ = std::make_shared<const typename BasicCallback<>::Callable>(
            typename BasicCallback<>::Callable{description(),
                                               [inner = *this, ... a = std::move(args)](Component* t) mutable {
                                                   if (inner.direct_)
                                                       inner.direct_(*t, inner.argument_, a...);
                                                   else
                                                       inner.callable_->fn(t, a...);
                                               },
                                               binding()});
        return out;
    }

    // Same target and same member or handler, as a signal's disconnect compares them; a fixed
    // argument does not count. Callables (owned_by, unowned) are never the same binding as
    // anything.
    bool same_binding(const BasicCallback& other) const {
        return binding() != nullptr && binding() == other.binding() && target_ == other.target_;
    }
    detail::BindingId binding() const {
        return direct_ ? detail::binding_of(direct_) : callable_ ? callable_->binding : nullptr;
    }

    // For the engine's delayed calls, which keep a bound member in a compact entry.
    Direct direct() const { return direct_; }
    int argument() const { return argument_; }
    std::optional<int> fixed_argument() const { return has_argument_ ? std::optional<int>(argument_) : std::nullopt; }

private:
    template <class...>
    friend class BasicCallback;

    struct Callable {
        std::string what;
        std::function<void(Component* target, Args...)> fn;
        detail::BindingId binding = nullptr;  // of the member a `with` fixed arguments for
    };
    struct Kept {
        std::string what;
        std::function<void(Args...)> fn;
    };

    void set_target(Component& target) {
        target_ = target.handle();
        table_ = &target.handlers();
        log_ = &target.log();
    }

    Handle<Component> target_;
    Direct direct_ = nullptr;
    const HandlerTable* table_ = nullptr;
    Log* log_ = nullptr;
    int argument_ = 0;
    bool has_argument_ = false;
    std::shared_ptr<const Callable> callable_;
    std::shared_ptr<const Kept> kept_;
};

using Callback = BasicCallback<>;

}  // namespace furrow::engine
