#pragma once
// Where platform services hand their results back to the game: one queue per service, delivered
// in the services phase of the frame (after the per-frame updates, before routines), each queue
// in the order its requests were posted.
//
// Guarantees:
// - Nothing posted in a frame is delivered in that frame: an answer arrives a frame later at the
//   earliest, as a real service's answer would.
// - An entry is a Callback, so an answer for a component that has gone since is dropped with a
//   log line instead of reaching a destroyed object.
// - A delivery may post more; those wait for a later frame. An idle queue costs a size check.
//
// A queue registers itself with its engine for its lifetime; queues are delivered in the order
// they were made.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/callback.h"

namespace furrow::engine {

class Engine;

class ServiceQueue {
public:
    ServiceQueue(Engine& engine, std::string name);
    ~ServiceQueue();
    ServiceQueue(const ServiceQueue&) = delete;
    ServiceQueue& operator=(const ServiceQueue&) = delete;

    // Delivered once `delay` seconds of unscaled (real) time have passed, in a later frame.
    void post(Callback callback, double delay = 0);
    // Delivered in the first services phase, in a later frame, in which `ready` answers true; for
    // answers whose time is set outside the game (a socket, a player at a prompt).
    void post_when(std::function<bool()> ready, Callback callback);

    std::size_t pending() const { return entries_.size(); }
    // Forgets every entry without delivering it.
    void clear();
    const std::string& name() const { return name_; }

    // The services phase: delivers every entry that is due, in posting order.
    void deliver();

private:
    struct Entry {
        Callback callback;
        std::function<bool()> ready;  // empty: due by time
        double due = 0;
        std::uint64_t not_before_frame = 0;
    };

    Engine& engine_;
    std::string name_;
    std::vector<Entry> entries_;
    std::vector<Entry> due_;
};

}  // namespace furrow::engine
