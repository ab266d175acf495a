#pragma once
// Tasks: the end of an asynchronous operation (a start-up, a check), for whoever wants to know
// when it is over and how it went.
//
//     TaskSource startup;                   // the operation keeps the source
//     Task task = startup.task();           // callers keep tasks, as many as they like
//     ...
//     startup.succeed();                    // later, on the main thread; or fail()
//
// A routine waits on a task without holding up the frame:
//
//     while (!task.done()) co_await engine::next_frame();
//
// Guarantees:
// - A task ends once: the first succeed() or fail() counts, later ones change nothing.
// - A source that goes away before it ended its task fails it, so nobody waits for ever on an
//   operation whose owner was destroyed.
// - A task holds no engine, object or component, so it may outlive the engine it came from (a
//   static global instance keeps one) and still read as it ended.
// - Task::finished() and a default-made task are already over, successfully: what an operation
//   that was never started hands out.

#include <cstdint>
#include <memory>

namespace furrow::engine {

enum class TaskState : std::uint8_t { running, succeeded, failed };

class Task {
public:
    Task() = default;
    static Task finished() { return {}; }

    TaskState state() const { return state_ ? *state_ : TaskState::succeeded; }
    bool done() const { return state() != TaskState::running; }
    bool succeeded() const { return state() == TaskState::succeeded; }
    bool failed() const { return state() == TaskState::failed; }

private:
    friend class TaskSource;
    explicit Task(std::shared_ptr<const TaskState> state) : state_(std::move(state)) {}
    std::shared_ptr<const TaskState> state_;
};

class TaskSource {
public:
    TaskSource() : state_(std::make_shared<TaskState>(TaskState::running)) {}
    TaskSource(TaskSource&&) noexcept = default;
    TaskSource& operator=(TaskSource&& other) noexcept {
        if (this != &other) {
            fail();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    TaskSource(const TaskSource&) = delete;
    TaskSource& operator=(const TaskSource&) = delete;
    ~TaskSource() { fail(); }

    Task task() const { return Task(state_); }
    void succeed() { end(TaskState::succeeded); }
    void fail() { end(TaskState::failed); }

private:
    void end(TaskState state) {
        if (state_ && *state_ == TaskState::running) *state_ = state;
    }
    std::shared_ptr<TaskState> state_;
};

}  // namespace furrow::engine
