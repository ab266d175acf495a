#pragma once
// Signals: events a component raises and others subscribe to, such as "a full-screen advert was
// shown" or "analytics is ready".
//
// Guarantees:
// - An emission walks a snapshot of the listeners taken when it starts: a listener that connects
//   or disconnects others (or itself) changes the next emission, not this one.
// - A listener whose target component is gone is skipped without a word and forgotten; a signal
//   never calls into a destroyed object.
// - A connection can be released by its handle (`Connection`, or `ScopedConnection`, which
//   releases it when it goes out of scope) or, as an event's "remove this handler" does, by naming
//   the same target and member again (`disconnect<&T::f>(t)` removes the latest such listener).
// - A signal may be a static member that outlives engines and components; its connections hold
//   it weakly, so releasing one after the signal is gone is safe.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/callback.h"

namespace furrow::engine {

namespace detail {

struct SignalStateBase {
    virtual ~SignalStateBase() = default;
    virtual void erase(std::uint64_t id) = 0;
    virtual bool holds(std::uint64_t id) const = 0;
};

}  // namespace detail

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SignalStateBase> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}

    void disconnect() {
        if (auto s = state_.lock()) s->erase(id_);
        state_.reset();
    }
    bool connected() const {
        auto s = state_.lock();
        return s && s->holds(id_);
    }

private:
    std::weak_ptr<detail::SignalStateBase> state_;
    std::uint64_t id_ = 0;
};

class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}
    ScopedConnection(ScopedConnection&& other) noexcept : c_(std::exchange(other.c_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            c_.disconnect();
            c_ = std::exchange(other.c_, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { c_.disconnect(); }

    void disconnect() { c_.disconnect(); }
    bool connected() const { return c_.connected(); }
    Connection release() { return std::exchange(c_, {}); }

private:
    Connection c_;
};

template <class... Args>
class Signal {
public:
    using Listener = BasicCallback<Args...>;

    Signal() : state_(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Connection connect(Listener listener) {
        if (!listener) return {};
        const std::uint64_t id = ++state_->next_id;
        state_->slots.push_back(std::make_shared<Slot>(Slot{id, std::move(listener)}));
        return Connection(state_, id);
    }
    template <auto F, class T>
    Connection connect(T& target) {
        return connect(Listener::template to<F>(target));
    }

    // Removes the latest listener that binds the same target and member; false when there is none.
    bool disconnect(const Listener& listener) {
        auto& slots = state_->slots;
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
            if ((*it)->listener.same_binding(listener)) {
                slots.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    template <auto F, class T>
    bool disconnect(T& target) {
        return disconnect(Listener::template to<F>(target));
    }
    void disconnect_all() { state_->slots.clear(); }

    // Listeners whose target still lives.
    std::size_t size() const {
        return static_cast<std::size_t>(std::count_if(state_->slots.begin(), state_->slots.end(),
                                                      [](const auto& s) { return s->listener.live(); }));
    }
    bool empty() const { return size() == 0; }

    void emit(Args... args) {
        if (state_->slots.empty()) return;
        prune();
        const auto snapshot = state_->slots;
        for (const auto& slot : snapshot) {
            if (!slot->listener.live()) continue;
            slot->listener(args...);
        }
    }

private:
    struct Slot {
        std::uint64_t id;
        Listener listener;
    };
    struct State : detail::SignalStateBase {
        std::vector<std::shared_ptr<Slot>> slots;
        std::uint64_t next_id = 0;
        void erase(std::uint64_t id) override {
            std::erase_if(slots, [id](const auto& s) { return s->id == id; });
        }
        bool holds(std::uint64_t id) const override {
            return std::any_of(slots.begin(), slots.end(), [id](const auto& s) { return s->id == id; });
        }
    };

    void prune() {
        std::erase_if(state_->slots, [](const auto& s) { return !s->listener.live(); });
    }

    std::shared_ptr<State> state_;
};

}  // namespace furrow::engine
