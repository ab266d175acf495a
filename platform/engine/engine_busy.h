#pragma once
// Inside the engine only: marks a walk or a frame under way, so that the memory of what is
// destroyed meanwhile is freed once the outermost one returns, never under a running callback.

#include "platform/engine/engine.h"

namespace furrow::engine {

class Engine::Busy {
public:
    explicit Busy(Engine& engine) : engine_(engine) { ++engine_.busy_; }
    ~Busy() {
        if (--engine_.busy_ == 0 && engine_.sweep_wanted_) engine_.sweep_dead();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    Engine& engine_;
};

// The children of an object as they were when a walk of them began, kept on a stack that nested
// walks share: a callback may edit the tree meanwhile, and once the stack is large enough a walk
// allocates nothing.
class Engine::ChildSnapshot {
public:
    ChildSnapshot(Engine& engine, const Object& object) : stack_(engine.walk_children_), first_(stack_.size()) {
        stack_.insert(stack_.end(), object.children_.begin(), object.children_.end());
        size_ = stack_.size() - first_;
    }
    ~ChildSnapshot() { stack_.resize(first_); }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;

    std::size_t size() const { return size_; }
    // By index: nested walks push onto the same stack, which may move it.
    Object* operator[](std::size_t i) const { return stack_[first_ + i]; }

private:
    std::vector<Object*>& stack_;
    std::size_t first_;
    std::size_t size_;
};

}  // namespace furrow::engine
