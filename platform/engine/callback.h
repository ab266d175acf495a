#pragma once
// Callbacks that may arrive frames after they were made: a button click, an advert's reward, a
// load result, a web answer.
//
// A callback names its target component by a weak handle. Invoking it after the target is gone
// does nothing except say so in the log, so a late answer can never reach a destroyed object.
// Members are bound at compile time (`Callback::to<&Shop_Manager::skip_win>(shop)`); names stay
// for scripts and scene sheets that hold them as text (`Callback::handler(shop, "skip_win")`).
//
// A callback made for a component logs through that component's engine, so it must not be
// invoked after that engine is gone. A callback with no target (`Callback::unowned`) always runs.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/log.h"

namespace furrow::engine {

namespace detail {

// Runs fn inside the target's engine guard, so one failing callback fails only itself.
void guarded_call(Component& target, std::string_view what, const std::function<void()>& fn);

template <class>
struct MemberOf;
// One address per bound member, so two callbacks can tell whether they bind the same one.
template <auto F>
inline constexpr char member_tag = 0;
template <class T, class R, class... A>
struct MemberOf<R (T::*)(A...)> {
    using Class = T;
};

}  // namespace detail

template <class... Args>
class BasicCallback {
public:
    BasicCallback() = default;

    // A member of the target's class: `to<&T::f>(t)` for `void T::f(Args...)`.
    template <auto F, class T>
    static BasicCallback to(T& target) {
        using C = typename detail::MemberOf<decltype(F)>::Class;
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
        static_assert(std::is_invocable_v<decltype(F), C&, Args...>, "the member does not take these arguments");
        BasicCallback cb;
        cb.set_target(target, member_name<F>(target));
        cb.identity_ = &detail::member_tag<F>;
        cb.fn_ = [](Component& self, Args... args) { (static_cast<C&>(self).*F)(std::forward<Args>(args)...); };
        return cb;
    }

    // A member taking one integer, with the integer fixed now: `to<&GameManager::ControlsSetting>(game, 1)`.
    template <auto F, class T>
    requires(sizeof...(Args) == 0) static BasicCallback to(T& target, int argument) {
        using C = typename detail::MemberOf<decltype(F)>::Class;
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
        static_assert(std::is_invocable_v<decltype(F), C&, int>, "the member does not take one integer");
        BasicCallback cb;
        cb.set_target(target, member_name<F>(target) + "(" + std::to_string(argument) + ")");
        cb.identity_ = &detail::member_tag<F>;
        cb.fn_ = [argument](Component& self) { (static_cast<C&>(self).*F)(argument); };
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
        std::string what = std::string(target.type_name()) + "." + std::string(name);
        if (argument) what += "(" + std::to_string(*argument) + ")";
        cb.set_target(target, std::move(what));
        cb.identity_ = entry;
        const int arg = argument.value_or(0);
        cb.fn_ = [call = entry->call, arg](Component& self) { call(self, arg); };
        return cb;
    }

    // Any callable whose life is tied to `owner`: it runs only while the owner lives.
    template <class F>
    static BasicCallback owned_by(Component& owner, std::string_view what, F&& fn) {
        BasicCallback cb;
        cb.set_target(owner, std::string(what));
        cb.fn_ = [f = std::forward<F>(fn)](Component&, Args... args) mutable { f(std::forward<Args>(args)...); };
        return cb;
    }

    // A callable that belongs to no component (the platform's own listeners, tests): always runs.
    template <class F>
    static BasicCallback unowned(std::string_view what, F&& fn) {
        BasicCallback cb;
        cb.what_ = std::string(what);
        cb.free_ = [f = std::forward<F>(fn)](Args... args) mutable { f(std::forward<Args>(args)...); };
        return cb;
    }

    // Something is bound, whether or not its target still lives.
    explicit operator bool() const { return static_cast<bool>(fn_) || static_cast<bool>(free_); }
    // Bound, and its target lives (an unowned callback always counts as live).
    bool live() const { return free_ ? true : (fn_ && target() != nullptr); }
    // The target component, or null when there is none or it is gone.
    Component* target() const { return target_.get(); }
    Handle<Component> target_handle() const { return target_; }
    // "Shop_Manager.skip_win", for logs and help screens.
    const std::string& description() const { return what_; }

    // Runs the callback. An empty callback does nothing and returns false; one whose target is
    // gone logs that it was dropped and returns false.
    bool operator()(Args... args) const {
        if (free_) {
            free_(std::forward<Args>(args)...);
            return true;
        }
        if (!fn_) return false;
        Component* t = target();
        if (!t) {
            if (log_) log_->warning(what_ + ": dropped, its target is gone");
            return false;
        }
        detail::guarded_call(*t, what_, [&] { fn_(*t, std::forward<Args>(args)...); });
        return true;
    }

    // The same target with the arguments fixed now: what a service queues to deliver later.
    BasicCallback<> with(Args... args) const {
        BasicCallback<> out;
        out.what_ = what_;
        out.target_ = target_;
        out.log_ = log_;
        out.identity_ = identity_;
        if (free_)
            out.free_ = [f = free_, ... a = std::move(args)]() mutable { f(a...); };
        else if (fn_)
            out.fn_ = [f = fn_, ... a = std::move(args)](Component& self) mutable { f(self, a...); };
        return out;
    }

    // Same target and same member or handler, as a signal's disconnect compares them. Callables
    // (owned_by, unowned) are never the same binding as anything.
    bool same_binding(const BasicCallback& other) const {
        return identity_ && identity_ == other.identity_ && target_ == other.target_;
    }

private:
    template <class...>
    friend class BasicCallback;

    // "Class.Handler" when the member is a published handler, else "Class.(member)": the
    // language gives no member names, but the handler table has them.
    template <auto F>
    static std::string member_name(const Component& target) {
        std::string name(target.type_name());
        if constexpr (detail::HandlerSignature<decltype(F)>::valid) {
            for (const HandlerEntry& e : target.handlers().entries())
                if (e.call == &detail::call_handler<F>) return name + "." + std::string(e.name);
        }
        return name + ".(member)";
    }

    void set_target(Component& target, std::string what) {
        target_ = target.handle();
        log_ = &target.log();
        what_ = std::move(what);
    }

    Handle<Component> target_;
    const void* identity_ = nullptr;
    Log* log_ = nullptr;
    std::string what_;
    std::function<void(Component&, Args...)> fn_;
    std::function<void(Args...)> free_;
};

using Callback = BasicCallback<>;

}  // namespace furrow::engine
