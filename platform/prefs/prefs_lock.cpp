#include "platform/prefs/prefs_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/prefs/atomic_file.h"
#include "platform/prefs/data_dir_files.h"
#include "platform/prefs/file_kind.h"
#include "platform/prefs/file_rules.h"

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
        std::error_code exists_ec;
        if (fs::exists(p, exists_ec)) {
            if (!fs::is_directory(p, exists_ec))
                return p.string() + " is " + describe_file_kind(p) + ", not a directory";
            break;
        }
        if (p == p.parent_path()) break;
    }
    return ec.message();
}

pid_t read_holder(int fd) {
    char text[32];
    const ssize_t got = ::pread(fd, text, sizeof text, 0);
    if (got <= 0) return 0;
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(text, text + got, pid);
    if (ec != std::errc() || end == text || pid <= 0) return 0;
    return pid;
}

// The lock beside the file a save writes: its name with ".lock" for its extension, so the store of
// a data directory is guarded by that directory's own prefs.lock.
fs::path lock_beside(const fs::path& file) {
    fs::path lock = file;
    lock.replace_extension(".lock");
    if (lock == file) lock += ".lock";
    return lock;
}

struct Taken {
    int fd = -1;
    bool held_elsewhere = false;
    pid_t holder = 0;
    std::string error;  // why FILE cannot be used, when fd < 0 and it is not held elsewhere
};

// Opens FILE by the rules of file_rules.h and takes its lock before DEADLINE; the holder's pid goes
// in.
Taken take(const fs::path& file, Clock::time_point deadline) {
    Taken taken;
    const LinkEnd link = follow_links(file);
    if (link.error != 0) {
        taken.error = "cannot follow the link " + file.string() + ": " + errno_text(link.error);
        return taken;
    }
    const fs::path& end = link.file;
    if (const std::string kind = not_a_regular_file(end); !kind.empty()) {
        taken.error = file.string() + " is " + (end == file ? "" : "a symbolic link to " + end.string() + ", ") + kind +
                      ", not a regular file";
        return taken;
    }
    const int fd = ::open(end.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EISDIR)
            taken.error = file.string() + " is a directory, not a regular file";
        else
            taken.error = "cannot open " + file.string() + ": " + errno_text(error);
        return taken;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        taken.error = file.string() + " is " + describe_file_kind(file) + ", not a regular file";
        return taken;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) {
            ::close(fd);
            taken.error = "cannot lock " + file.string() + ": " + errno_text(error);
            return taken;
        }
        if (Clock::now() >= deadline) {
            taken.held_elsewhere = true;
            taken.holder = read_holder(fd);
            ::close(fd);
            return taken;
        }
        std::this_thread::sleep_for(kPollPeriod);
    }
    // Also the first write of the session: a full disk shows here, before any play.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        const int error = errno;
        ::close(fd);
        taken.error = "cannot write " + file.string() + ": " + errno_text(error);
        return taken;
    }
    taken.fd = fd;
    return taken;
}

void let_go(int fd) {
    if (fd < 0) return;
    // An empty file says nobody holds it; the lock itself goes with the descriptor, so a pid left
    // by a failed truncate names nobody once the lock is free.
    [[maybe_unused]] const int truncated = ::ftruncate(fd, 0);
    ::close(fd);
}

}  // namespace

PrefsLockResult PrefsLock::acquire(const fs::path& data_dir, std::chrono::milliseconds wait) {
    PrefsLockResult result;
    const auto unusable = [&](const std::string& why) {
        result.error = "the data directory " + data_dir.string() + " cannot be used: " + why;
        return std::move(result);
    };
    const auto in_use = [&](const Taken& taken, const std::string& through) {
        result.held_elsewhere = true;
        result.holder = taken.holder;
        result.error = "the saved progress in " + data_dir.string() + through + " is in use by " +
                       (taken.holder > 0 ? "process " + std::to_string(taken.holder) : "another process");
        return std::move(result);
    };
    if (std::string why = make_directory(data_dir); !why.empty()) return unusable(why);

    const Clock::time_point deadline = Clock::now() + wait;
    const Taken own = take(data_dir / file_name, deadline);
    if (own.held_elsewhere) return in_use(own, "");
    if (own.fd < 0) return unusable(own.error);

    // A store that is a link elsewhere is saved there: the lock beside that file guards it, so two
    // data directories linked to one store take turns.
    const fs::path store = data_dir / data_files::prefs;
    const LinkEnd target = follow_links(store);
    if (target.error != 0) {
        let_go(own.fd);
        return unusable("cannot follow the link " + store.string() + ": " + errno_text(target.error));
    }
    int beside_fd = -1;
    const fs::path beside = lock_beside(target.file);
    struct stat own_st {
    }, beside_st{};
    const bool same = ::fstat(own.fd, &own_st) == 0 && ::stat(beside.c_str(), &beside_st) == 0 &&
                      own_st.st_dev == beside_st.st_dev && own_st.st_ino == beside_st.st_ino;
    if (!same) {
        const Taken other = take(beside, deadline);
        if (other.fd < 0) {
            let_go(own.fd);
            if (other.held_elsewhere)
                return in_use(other,
                              " (its " + std::string(data_files::prefs) + " leads to " + target.file.string() + ")");
            return unusable(other.error);
        }
        beside_fd = other.fd;
    }
    result.lock.emplace(PrefsLock(data_dir, target.file, own.fd, beside_fd));
    return result;
}

PrefsLock::PrefsLock(PrefsLock&& other) noexcept
    : data_dir_(std::move(other.data_dir_)),
      guarded_(std::move(other.guarded_)),
      fd_(std::exchange(other.fd_, -1)),
      beside_fd_(std::exchange(other.beside_fd_, -1)) {}

PrefsLock& PrefsLock::operator=(PrefsLock&& other) noexcept {
    if (this != &other) {
        release();
        data_dir_ = std::move(other.data_dir_);
        guarded_ = std::move(other.guarded_);
        fd_ = std::exchange(other.fd_, -1);
        beside_fd_ = std::exchange(other.beside_fd_, -1);
    }
    return *this;
}

PrefsLock::~PrefsLock() { release(); }

void PrefsLock::release() {
    let_go(std::exchange(beside_fd_, -1));
    let_go(std::exchange(fd_, -1));
}

}  // namespace furrow::engine
