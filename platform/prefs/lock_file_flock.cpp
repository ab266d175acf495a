/*
 * Holds a lock file through flock on an open descriptor, so the lock lasts as long as that
 * descriptor does. hold opens or makes the file, retries the lock until the deadline, then
 * replaces the content with its own pid, which a refused process reads back. The caller keeps the
 * descriptor and passes it to let_go, which empties the file before closing it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/prefs/atomic_file.h"
#include "platform/prefs/file_kind.h"
#include "platform/prefs/file_rules.h"
#include "platform/prefs/lock_file.h"

namespace furrow::engine::lock_file {

namespace fs = std::filesystem;

namespace {

constexpr auto kPollPeriod = std::chrono::milliseconds(10);

// Gives 0 when the read fails or the text does not start with a positive number, as between a new
// holder's lock and its write.
pid_t read_holder(int fd) {
    char text[32];
    const ssize_t got = ::pread(fd, text, sizeof text, 0);
    return got > 0 ? holder_named(std::string_view(text, static_cast<std::size_t>(got))) : 0;
}

}  // namespace

Held hold(const fs::path& file, const fs::path& named, Clock::time_point deadline) {
    Held held;
    // No O_TRUNC here: the lock is not held yet, and emptying the file would wipe the pid of
    // whoever holds it.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EISDIR)
            held.error = named.string() + " is a directory, not a regular file";
        else
            held.error = "cannot open " + named.string() + ": " + errno_text(error);
        return held;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        held.error = named.string() + " is " + describe_file_kind(named) + ", not a regular file";
        return held;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) {
            ::close(fd);
            held.error = "cannot lock " + named.string() + ": " + errno_text(error);
            return held;
        }
        // Checked after a failed try, so a deadline already past still gets one attempt.
        if (Clock::now() >= deadline) {
            held.held_elsewhere = true;
            held.holder = read_holder(fd);
            ::close(fd);
            return held;
        }
        std::this_thread::sleep_for(kPollPeriod);
    }
    // Also the first write of the session: a full disk shows here, before any play.
    const std::string pid = std::to_string(process_id()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        const int error = errno;
        ::close(fd);
        held.error = "cannot write " + named.string() + ": " + errno_text(error);
        return held;
    }
    held.fd = fd;
    return held;
}

void let_go(int fd, const fs::path&) {
    if (fd < 0) return;
    // An empty file says nobody holds it; the lock itself goes with the descriptor, so a pid left
    // by a failed truncate names nobody once the lock is free.
    [[maybe_unused]] const int truncated = ::ftruncate(fd, 0);
    ::close(fd);
}

}  // namespace furrow::engine::lock_file
