#pragma once
// Watches the HTTP client's sockets and timer on a thread of its own, so that a frame learns
// "nothing has happened" from one atomic flag instead of a system call. The watcher only waits
// (poll); it never reads a socket or calls into libcurl, which stays on the main thread.
//
// The handshake: the watcher raises ready() when a socket is ready or the timer is due, then
// waits; the main thread take()s what is ready, lets libcurl act on it, and resume()s the
// watcher. set() and set_timer(), called by libcurl's callbacks on the main thread, wake the
// watcher so that it waits on the new set.

#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace furrow::engine {

class SocketWatch {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    SocketWatch();
    ~SocketWatch();
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

    // Watch `fd` for POLLIN and/or POLLOUT; no events stops watching it.
    void set(int fd, short events);
    void set_timer(std::optional<TimePoint> due);

    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // After ready(): the sockets that are ready, with their revents, and whether the timer is due.
    void take(std::vector<pollfd>& sockets, bool& timer_due);
    void resume();

private:
    void watch();
    void wake();

    int wake_fd_ = -1;
    std::mutex mutex_;
    std::condition_variable resumed_;
    std::vector<pollfd> sockets_;
    std::optional<TimePoint> timer_;
    std::vector<pollfd> ready_sockets_;
    bool ready_timer_ = false;
    bool stop_ = false;
    std::atomic<bool> ready_{false};
    std::thread thread_;
};

}  // namespace furrow::engine
