/*
 * Takes an exclusive flock on a file in the data directory and holds it for the life of the
 * returned object. acquire() makes the directory, opens and checks the file, polls for the lock
 * until the deadline, then writes its own pid for others to read. Failures come back as text in
 * the result, with the lock left empty. Ownership is the open descriptor: a move passes it on and
 * release() closes it.
 */
#include "platform/prefs/prefs_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <system_error>
#include <thread>

#include "platform/prefs/atomic_file.h"
#include "platform/prefs/file_kind.h"

namespace furrow::engine {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollPeriod = std::chrono::milliseconds(10);

// Makes DIR a directory; what stands in the way, or an empty string.
std::string make_directory(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return {};
    fs::create_directories(dir, ec);
    if (!ec) return {};
    // Name the file in the way (the directory itself, or a parent) rather than a bare errno.
    for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
        // With /a/b/c wanted and /a/b a file, c does not exist, so the walk goes up and reports
        // /a/b. If the nearest existing ancestor is a directory, the errno text is used instead.
        std::error_code exists_ec;
        if (fs::exists(p, exists_ec)) {
            if (!fs::is_directory(p, exists_ec))
                return p.string() + " is " + describe_file_kind(p) + ", not a directory";
            break;
        }
        // The root is its own parent; without this the walk would never end.
        if (p == p.parent_path()) break;
    }
    return ec.message();
}

// Parses the digits at the start of the file: "4242" and a newline give 4242, while an empty file,
// other text or a failed read gives 0.
pid_t read_holder(int fd) {
    char text[32];
    const ssize_t got = ::pread(fd, text, sizeof text, 0);
    if (got <= 0) return 0;
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(text, text + got, pid);
    if (ec != std::errc() || end == text || pid <= 0) return 0;
    return pid;
}

}  // namespace

PrefsLockResult PrefsLock::acquire(const fs::path& data_dir, std::chrono::milliseconds wait) {
    PrefsLockResult result;
    const auto unusable = [&](const std::string& why) {
        result.error = "the data directory " + data_dir.string() + " cannot be used: " + why;
        return std::move(result);
    };
    if (std::string why = make_directory(data_dir); !why.empty()) return unusable(why);

    const fs::path file = data_dir / file_name;
    // No O_TRUNC: the current holder's pid must survive until the lock is ours. O_CLOEXEC keeps a
    // program started later from inheriting the descriptor, and with it the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP) return unusable(file.string() + " is a symbolic link");
        if (error == EISDIR) return unusable(file.string() + " is a directory, not a regular file");
        return unusable("cannot open " + file.string() + ": " + errno_text(error));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return unusable(file.string() + " is " + describe_file_kind(file) + ", not a regular file");
    }

    const Clock::time_point deadline = Clock::now() + wait;
    // Tried without blocking so that the deadline can apply; a wait of 0 gives up at the first
    // refusal.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) {
            ::close(fd);
            return unusable("cannot lock " + file.string() + ": " + errno_text(error));
        }
        if (Clock::now() >= deadline) {
            result.held_elsewhere = true;
            result.holder = read_holder(fd);
            ::close(fd);
            result.error = "the saved progress in " + data_dir.string() + " is in use by " +
                           (result.holder > 0 ? "process " + std::to_string(result.holder) : "another process");
            return result;
        }
        std::this_thread::sleep_for(kPollPeriod);
    }

    // Also the first write of the session: a full disk shows here, before any play.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncated first, or a shorter pid would leave the tail of a longer one behind it.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        const int error = errno;
        ::close(fd);
        return unusable("cannot write " + file.string() + ": " + errno_text(error));
    }
    result.lock.emplace(PrefsLock(data_dir, fd));
    return result;
}

PrefsLock::PrefsLock(PrefsLock&& other) noexcept : data_dir_(std::move(other.data_dir_)), fd_(other.fd_) {
    // With -1 here the moved-from object's release() does nothing, so the descriptor is closed
    // once.
    other.fd_ = -1;
}

PrefsLock& PrefsLock::operator=(PrefsLock&& other) noexcept {
    if (this != &other) {
        release();
        data_dir_ = std::move(other.data_dir_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

PrefsLock::~PrefsLock() { release(); }

// The file is emptied while still locked; after the close, the pid wiped could be the next
// holder's.
void PrefsLock::release() {
    if (fd_ < 0) return;
    // An empty file says nobody holds it; the lock itself goes with the descriptor, so a pid left
    // by a failed truncate names nobody once the lock is free.
    [[maybe_unused]] const int truncated = ::ftruncate(fd_, 0);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace furrow::engine
