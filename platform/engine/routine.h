#pragma once
// Resumable routines as C++20 coroutines.
//
//   engine::Routine GameManager::completedPanelDelay() {
//       co_await engine::wait_seconds(2.5);
//       CompletedPanel->set_active(true);
//   }
//   start_routine("completedPanelDelay", completedPanelDelay());
//
// A routine's first step runs at once when it is started. Each later step runs in the routines
// phase of a later frame: after one frame, after seconds of scaled time (held while the time scale
// is 0) or after seconds of unscaled time; never twice in one frame. A wait of a number of seconds
// that is not a number waits one frame.
//
// A routine ends when its body returns, when it is stopped, when its owner's object is
// deactivated or destroyed, or when the component it runs on is destroyed. The component it runs
// on is the object of a member coroutine (`lender.counting()` started by another component), or
// for any other coroutine the first argument that is a component (reference or pointer): a
// routine never resumes into a destroyed component, whoever started it and whenever. So a routine
// whose owner or whose component is being destroyed (from its on_destroy on, when the routines it
// had were stopped already) is refused with a log line and never runs a step.
//
// The scheduler holds no reference into its list across user code: a step, and the destructors
// that run when a routine ends, may start and stop routines. Resuming keeps no per-frame
// allocation: the list is walked by index and tolerates routines starting and ending meanwhile.
// A frame in which no routine can be due (none waits a frame, every timed wait ends later) does
// not walk the list: routines that only wait cost a frame two comparisons.

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/coroutine.h"
#include "platform/engine/handle.h"

namespace furrow::engine {

class Log;
class Component;

namespace detail {
Handle<Component> handle_of(const Component& component);

// The component an argument names, if it names one: its handle, empty once it was destroyed.
template <class A>
std::optional<Handle<Component>> component_in(const A& arg) {
    using T = std::remove_cv_t<A>;
    if constexpr (std::is_class_v<T> && std::is_base_of_v<Component, T>) {
        return handle_of(arg);
    } else if constexpr (std::is_pointer_v<T>) {
        using P = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_class_v<P> && std::is_base_of_v<Component, P>)
            if (arg) return handle_of(*arg);
    }
    return std::nullopt;
}
}  // namespace detail

// The times routines and delayed calls wait on, owned by the engine.
struct FrameClock {
    double scaled_now = 0;    // scaled seconds since start, at the start of this frame
    double unscaled_now = 0;  // unscaled seconds since start, at the start of this frame
    std::uint64_t frame = 0;  // frames stepped so far, this one included
};

// Waits compare with a little slack so that 264 frames of 1/60 s make 4.4 s.
inline constexpr double kTimeSlack = 1e-7;

enum class RoutineState : std::uint8_t { running, finished, stopped };

class Routine {
public:
    struct promise_type {
        enum class Wait : std::uint8_t { frame, scaled, unscaled };
        Wait wait = Wait::frame;
        double until = 0;
        const FrameClock* clock = nullptr;
        Handle<Component> runs_on;
        // The component it runs on was destroyed before the routine was made.
        bool runs_on_gone = false;
        std::exception_ptr error;

        promise_type() = default;
        // The first argument that names a component is the one it runs on.
        template <class... A>
        explicit promise_type(const A&... args) {
            std::optional<engine::Handle<Component>> first;
            ((first = first ? first : detail::component_in(args)), ...);
            if (!first) return;
            runs_on = *first;
            runs_on_gone = !runs_on;
        }

        Routine get_return_object() { return Routine{co::coroutine_handle<promise_type>::from_promise(*this)}; }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        // Frames come from a pool of fixed-size blocks, so the frames of routines started
        // together sit together and a frame's walk over them reads memory in order.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::promise_type::Wait::frame; }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds = 0;
    bool scaled = true;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = scaled ? Routine::promise_type::Wait::scaled : Routine::promise_type::Wait::unscaled;
        p.until = (scaled ? p.clock->scaled_now : p.clock->unscaled_now) + (std::isnan(seconds) ? 0.0 : seconds);
    }
    void await_resume() const noexcept {}
};

inline NextFrame next_frame() { return {}; }
// Seconds of scaled time: held while the game is paused.
inline WaitSeconds wait_seconds(double seconds) { return {seconds, true}; }
// Seconds of real time: runs on while the game is paused.
inline WaitSeconds wait_real_seconds(double seconds) { return {seconds, false}; }

struct RoutineId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(RoutineId, RoutineId) = default;
};

class RoutineScheduler {
public:
    RoutineScheduler(const FrameClock& clock, Log& log) : clock_(clock), log_(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once. The owner may be null for routines that belong to no component.
    RoutineId start(Component* owner, std::string_view name, Routine routine);
    void stop(RoutineId id);
    void stop_named(const Component& owner, std::string_view name);
    void stop_owned_by(const Component& owner);
    // Routines running on `target` that another component (or none) started.
    void stop_running_on(const Component& target);
    void stop_all();

    // The routines phase of a frame: resume every routine whose wait is over.
    void resume_due();

    // An ended routine's id reads finished, however it ended (its slot may be reused); stopped
    // shows only while a routine stopped during its own step is still on the stack.
    RoutineState state(RoutineId id) const;
    std::size_t running_count() const { return running_; }

private:
    // Hot fields only, 32 bytes: the frame walk reads every entry, so the wait is copied out of
    // the coroutine frame after each step, and owners and names live in parallel lists.
    struct Entry {
        Routine::Handle handle;
        std::uint64_t last_step_frame = 0;
        double until = 0;
        std::uint32_t generation = 1;
        RoutineState state = RoutineState::finished;
        Routine::promise_type::Wait wait = Routine::promise_type::Wait::frame;
        bool executing = false;
    };

    // A routine whose owner or component is being destroyed: logged, and true.
    bool refused(const Component* owner, std::string_view name, const Routine::promise_type& promise) const;
    void step(std::uint32_t index);
    // Out of the hot path: a routine that stopped itself or ran to its end.
    [[gnu::noinline]] void finish(std::uint32_t index);
    void end(std::uint32_t index, RoutineState final_state);
    void let_go(std::uint32_t index);
    bool due(const Entry& e) const;
    // Takes a running routine's wait into the bounds below.
    void expect(const Entry& e);
    void count_owner(Component* owner, int delta);

    const FrameClock& clock_;
    Log& log_;
    std::vector<Entry> entries_;
    std::vector<Component*> owners_;
    // Set only when the routine runs on a component other than its owner.
    std::vector<Handle<Component>> runs_on_;
    std::vector<std::string> names_;
    std::vector<std::uint32_t> free_;
    std::size_t running_ = 0;
    // Since the last walk: whether a routine may wait a frame, and the earliest end of a scaled
    // and of an unscaled wait. Routines that end meanwhile leave them early, never late.
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    bool frame_waits_ = false;
    double next_scaled_ = kNever;
    double next_unscaled_ = kNever;
};

}  // namespace furrow::engine
