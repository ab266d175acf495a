/*
 * Waits for sockets and one timer on its own thread, so the main thread can learn what is ready
 * without a system call. The watch thread polls a copy of the set, publishes the result and then
 * sleeps until resume. The main thread reads the result with take, acts on it and calls resume; a
 * change to the set or timer wakes a running poll through an eventfd.
 */
#include "platform/web/socket_watch.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace furrow::engine {

SocketWatch::SocketWatch() : wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    thread_ = std::thread([this] { watch(); });
}

SocketWatch::~SocketWatch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // The thread may be asleep on the condition or inside poll, so both are woken. The descriptor
    // is closed only after the join, when nothing polls it.
    resumed_.notify_one();
    wake();
    thread_.join();
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

void SocketWatch::wake() {
    const std::uint64_t one = 1;
    if (wake_fd_ >= 0) (void)!::write(wake_fd_, &one, sizeof one);
}

void SocketWatch::set(int fd, short events) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Replaces any earlier entry for the socket; events of 0 just removes it.
        std::erase_if(sockets_, [fd](const pollfd& p) { return p.fd == fd; });
        if (events) sockets_.push_back({fd, events, 0});
    }
    wake();
}

void SocketWatch::set_timer(std::optional<TimePoint> due) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        timer_ = due;
    }
    wake();
}

void SocketWatch::take(std::vector<pollfd>& sockets, bool& timer_due) {
    std::lock_guard<std::mutex> lock(mutex_);
    sockets = ready_sockets_;
    timer_due = ready_timer_;
}

void SocketWatch::resume() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready_.store(false, std::memory_order_release);
    }
    resumed_.notify_one();
}

void SocketWatch::watch() {
    std::vector<pollfd> fds;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        // Level-triggered: until the main thread has acted, the same sockets would stay ready.
        resumed_.wait(lock, [this] { return stop_ || !ready_.load(std::memory_order_acquire); });
        if (stop_) break;
        // Copied so that poll can run unlocked while the main thread changes the set.
        fds = sockets_;
        fds.push_back({wake_fd_, POLLIN, 0});
        int timeout_ms = -1;
        if (timer_) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*timer_ - std::chrono::steady_clock::now());
            // Rounded up so poll does not return just before the timer: 0.3 ms left waits 1 ms. An
            // overdue timer gives 0, and waits past a minute are split up by the loop.
            timeout_ms = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
        }
        lock.unlock();
        ::poll(fds.data(), fds.size(), timeout_ms);
        if (fds.back().revents & POLLIN) {
            std::uint64_t count = 0;
            (void)!::read(wake_fd_, &count, sizeof count);
        }
        fds.pop_back();
        lock.lock();
        if (stop_) break;
        std::erase_if(fds, [](const pollfd& p) { return p.revents == 0; });
        // Read again under the lock, since set_timer may have changed it during the poll.
        const bool timer_due = timer_ && std::chrono::steady_clock::now() >= *timer_;
        if (fds.empty() && !timer_due) continue;  // woken to look at a new set, or early
        ready_sockets_ = fds;
        ready_timer_ = timer_due;
        ready_.store(true, std::memory_order_release);
    }
}

}  // namespace furrow::engine
