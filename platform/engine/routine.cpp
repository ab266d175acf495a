#include "platform/engine/routine.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/log.h"

namespace furrow::engine {

namespace {

// Blocks of one size class, carved from slabs that live as long as the process: frames are
// reused, never returned.
class FramePool {
public:
    static constexpr std::size_t kBlock = 64;
    static constexpr std::size_t kClasses = 8;  // up to 512 bytes; larger frames use the heap
    static constexpr std::size_t kSlabBlocks = 256;

    // Never destroyed: a frame may outlive static destruction order.
    static FramePool& instance() {
        static FramePool* pool = new FramePool;
        return *pool;
    }

    static std::size_t size_class(std::size_t size) { return (size + kBlock - 1) / kBlock; }

    void* take(std::size_t cls) {
        FreeBlock*& head = free_[cls - 1];
        if (!head) grow(cls);
        FreeBlock* block = head;
        head = block->next;
        return block;
    }
    void give(void* p, std::size_t cls) {
        auto* block = static_cast<FreeBlock*>(p);
        block->next = free_[cls - 1];
        free_[cls - 1] = block;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    void grow(std::size_t cls) {
        const std::size_t bytes = cls * kBlock;
        slabs_.push_back(std::make_unique<std::byte[]>(bytes * kSlabBlocks));
        std::byte* slab = slabs_.back().get();
        // Pushed in reverse so the first block taken is the slab's first.
        for (std::size_t i = kSlabBlocks; i-- > 0;)
            give(slab + i * bytes, cls);
    }

    FreeBlock* free_[kClasses] = {};
    std::vector<std::unique_ptr<std::byte[]>> slabs_;
};

}  // namespace

// Under the address sanitizer every frame is its own heap block, so a use after the routine
// ended is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define FURROW_POOL_FRAMES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FURROW_POOL_FRAMES 0
#endif
#endif
#ifndef FURROW_POOL_FRAMES
#define FURROW_POOL_FRAMES 1
#endif

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t cls = FramePool::size_class(size);
    if (!FURROW_POOL_FRAMES || cls > FramePool::kClasses) return ::operator new(size);
    return FramePool::instance().take(cls);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t cls = FramePool::size_class(size);
    if (!FURROW_POOL_FRAMES || cls > FramePool::kClasses) return ::operator delete(frame);
    FramePool::instance().give(frame, cls);
}

Handle<Component> detail::handle_of(const Component& component) { return component.handle(); }

RoutineScheduler::~RoutineScheduler() { stop_all(); }

void RoutineScheduler::count_owner(Component* owner, int delta) {
    if (owner) owner->routine_count_ = static_cast<std::uint32_t>(static_cast<int>(owner->routine_count_) + delta);
}

RoutineId RoutineScheduler::start(Component* owner, std::string_view name, Routine routine) {
    Routine::Handle handle = routine.release();
    if (!handle) return {};
    if (refused(owner, name, handle.promise())) {
        handle.destroy();
        return {};
    }
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
        names_.emplace_back();
        owners_.emplace_back();
        runs_on_.emplace_back();
    }
    Entry& e = entries_[index];
    e.handle = handle;
    owners_[index] = owner;
    names_[index].assign(name);
    e.state = RoutineState::running;
    auto& promise = handle.promise();
    promise.clock = &clock_;
    if (Component* guest = promise.runs_on.get(); guest && guest != owner) {
        runs_on_[index] = promise.runs_on;
        ++guest->guest_routines_;
    }
    ++running_;
    count_owner(owner, +1);
    if (owner) owner->routine_hint_ = index;
    const RoutineId id{index, e.generation};
    step(index);
    return id;
}

bool RoutineScheduler::refused(const Component* owner, std::string_view name,
                               const Routine::promise_type& promise) const {
    const Component* guest = promise.runs_on.get();
    const Component* dying = owner && owner->state_ == Lifecycle::destroyed   ? owner
                             : guest && guest->state_ == Lifecycle::destroyed ? guest
                                                                              : nullptr;
    if (!dying && !promise.runs_on_gone) return false;
    log_.warning(
        (owner ? std::string(owner->type_name()) + ": " : std::string()) + "routine " + std::string(name) +
        " not started: " + (dying ? std::string(dying->type_name()) : std::string("the component it runs on")) +
        " is being destroyed");
    return true;
}

bool RoutineScheduler::due(const Entry& e) const {
    using Wait = Routine::promise_type::Wait;
    // Nothing resumes in the frame of its previous step, however short its wait.
    if (e.last_step_frame >= clock_.frame) return false;
    switch (e.wait) {
        case Wait::frame: return true;
        case Wait::scaled: return clock_.scaled_now + kTimeSlack >= e.until;
        case Wait::unscaled: return clock_.unscaled_now + kTimeSlack >= e.until;
    }
    return true;
}

void RoutineScheduler::step(std::uint32_t index) {
    Routine::Handle handle = entries_[index].handle;
    entries_[index].executing = true;
    handle.resume();
    // The step may have started routines and grown the list: index again.
    Entry& e = entries_[index];
    e.executing = false;
    e.last_step_frame = clock_.frame;
    const auto& promise = handle.promise();
    e.wait = promise.wait;
    e.until = promise.until;
    if (e.state == RoutineState::stopped || handle.done()) [[unlikely]]
        finish(index);
    else
        expect(e);
}

void RoutineScheduler::expect(const Entry& e) {
    using Wait = Routine::promise_type::Wait;
    switch (e.wait) {
        case Wait::frame: frame_waits_ = true; break;
        case Wait::scaled: next_scaled_ = std::min(next_scaled_, e.until); break;
        case Wait::unscaled: next_unscaled_ = std::min(next_unscaled_, e.until); break;
    }
}

void RoutineScheduler::finish(std::uint32_t index) {
    Entry& e = entries_[index];
    if (e.state == RoutineState::stopped) {
        end(index, RoutineState::stopped);
        return;
    }
    if (auto error = e.handle.promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            log_.error("Routine " + names_[index] + " ended by an error: " + ex.what());
        } catch (...) {
            log_.error("Routine " + names_[index] + " ended by an unknown error");
        }
    }
    end(index, RoutineState::finished);
}

// The owner and the component it runs on stop counting the routine.
void RoutineScheduler::let_go(std::uint32_t index) {
    count_owner(owners_[index], -1);
    owners_[index] = nullptr;
    if (Component* guest = std::exchange(runs_on_[index], {}).get()) --guest->guest_routines_;
}

void RoutineScheduler::end(std::uint32_t index, RoutineState final_state) {
    Entry& e = entries_[index];
    if (!e.handle) return;
    Routine::Handle frame = std::exchange(e.handle, {});
    e.state = final_state;
    let_go(index);
    names_[index].clear();
    if (++e.generation == 0) e.generation = 1;
    --running_;
    free_.push_back(index);
    // Last: the frame's locals are destroyed here, and their destructors may start or stop
    // routines (and move this list), so the entry must already be consistent and is not
    // touched again.
    frame.destroy();
}

void RoutineScheduler::stop(RoutineId id) {
    if (id.index >= entries_.size()) return;
    Entry& e = entries_[id.index];
    if (e.generation != id.generation || e.state != RoutineState::running) return;
    if (e.executing) {
        // Its frame is on the stack; end it once the step returns. The owner lets go now, as
        // it may be destroyed before then.
        e.state = RoutineState::stopped;
        let_go(id.index);
        return;
    }
    end(id.index, RoutineState::stopped);
}

void RoutineScheduler::stop_named(const Component& owner, std::string_view name) {
    if (owner.routine_count_ == 0) return;
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (owners_[i] == &owner && e.state == RoutineState::running && names_[i] == name) stop({i, e.generation});
    }
}

void RoutineScheduler::stop_owned_by(const Component& owner) {
    if (owner.routine_count_ == 0) return;
    if (owner.routine_count_ == 1 && owner.routine_hint_ < entries_.size()) {
        const Entry& e = entries_[owner.routine_hint_];
        if (owners_[owner.routine_hint_] == &owner && e.state == RoutineState::running) {
            stop({owner.routine_hint_, e.generation});
            return;
        }
    }
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (owners_[i] == &owner && e.state == RoutineState::running) stop({i, e.generation});
    }
}

void RoutineScheduler::stop_running_on(const Component& target) {
    for (std::uint32_t i = 0; i < entries_.size() && target.guest_routines_ > 0; ++i) {
        const Entry& e = entries_[i];
        if (runs_on_[i] == target.handle() && e.state == RoutineState::running) stop({i, e.generation});
    }
}

void RoutineScheduler::stop_all() {
    // A routine's clean-up may start another; those end too, within reason.
    for (int round = 0; round < 8 && running_ > 0; ++round)
        for (std::uint32_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            if (e.state == RoutineState::running) stop({i, e.generation});
        }
}

void RoutineScheduler::resume_due() {
    // As due() reads them: nothing can be due before the bounds.
    if (!frame_waits_ && clock_.scaled_now + kTimeSlack < next_scaled_ &&
        clock_.unscaled_now + kTimeSlack < next_unscaled_)
        return;
    // The walk sets the bounds again: from those that wait on, and through step(), from those
    // that step, those started meanwhile included.
    frame_waits_ = false;
    next_scaled_ = next_unscaled_ = kNever;
    // Routines started during the walk ran their first step already; a slot they reuse is
    // skipped by the frame check in due().
    const std::size_t n = entries_.size();
    for (std::uint32_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (e.state != RoutineState::running) continue;
        if (e.executing || !due(e)) {
            expect(e);
            continue;
        }
        step(i);
    }
}

RoutineState RoutineScheduler::state(RoutineId id) const {
    if (id.index >= entries_.size()) return RoutineState::finished;
    const Entry& e = entries_[id.index];
    if (e.generation != id.generation) return RoutineState::finished;
    return e.state;
}

}  // namespace furrow::engine
