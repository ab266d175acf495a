#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <set>
#include <utility>

#include "platform/prefs/atomic_file.h"
#include "platform/prefs/file_kind.h"
#include "platform/prefs/file_rules.h"
#include "platform/prefs/lock_file.h"

// In lock_file_node.js.
extern "C" {
int furrow_node_process_runs(int pid);
void furrow_node_sleep(int ms);
}

namespace furrow::engine::lock_file {

namespace fs = std::filesystem;

namespace {

constexpr int kPollMilliseconds = 10;
// Longer than a new holder takes from making the file to writing its pid in, with the whole seconds
// of node's file times.
constexpr std::time_t kPidWriteSeconds = 2;

// The lock files this process holds, by device and inode. One that names this process's pid and is
// not among them was left by an earlier process that had the same pid, as a container's first
// processes do from one start to the next.
std::set<std::pair<dev_t, ino_t>>& held_here() {
    static std::set<std::pair<dev_t, ino_t>> files;
    return files;
}

// What stands at a lock file that could not be made.
struct Found {
    bool gone = false;  // let go meanwhile: try again
    int error = 0;      // why it cannot be looked at
    std::string kind;   // what it is when not a regular file
    pid_t holder = 0;
    std::string text;
    dev_t dev = 0;
    ino_t ino = 0;
    std::time_t modified = 0;

    bool holder_runs() const {
        if (holder == process_id()) return held_here().count({dev, ino}) > 0;
        return holder > 0 && furrow_node_process_runs(holder);
    }
    // Made a moment ago, its holder's pid not written yet.
    bool being_written() const {
        const std::time_t now = std::time(nullptr);
        return holder == 0 && now - modified < kPidWriteSeconds && modified - now < kPidWriteSeconds;
    }
    bool same_file(const Found& other) const {
        return dev == other.dev && ino == other.ino && modified == other.modified && text == other.text;
    }
};

// Looked at before it is opened, as every open under node is: a FIFO there would hang the open.
Found look(const fs::path& file) {
    Found found;
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
        found.gone = errno == ENOENT;
        found.error = found.gone ? 0 : errno;
        return found;
    }
    if (!S_ISREG(st.st_mode)) {
        found.kind = file_kind_name(st.st_mode);
        return found;
    }
    found.dev = st.st_dev;
    found.ino = st.st_ino;
    found.modified = st.st_mtim.tv_sec;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) {
        found.gone = errno == ENOENT;
        found.error = found.gone ? 0 : errno;
        return found;
    }
    char text[32];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    if (got > 0) found.text.assign(text, static_cast<std::size_t>(got));
    found.holder = holder_named(found.text);
    return found;
}

// Removes the file found stale. It is moved aside first, under a temporary name of its own, so
// that of two processes taking over one stale file only one removes it; the other finds what it
// moved is a new holder's file (another inode, time or pid) and puts it back. 0, or the errno.
int take_over(const fs::path& file, const Found& stale) {
    const TempFile aside = create_temp_beside(file);
    if (aside.fd < 0) return aside.error;
    ::close(aside.fd);
    if (std::rename(file.c_str(), aside.name.c_str()) != 0) {
        const int error = errno;
        ::unlink(aside.name.c_str());
        return error == ENOENT ? 0 : error;
    }
    const Found moved = look(aside.name);
    struct stat st {};
    if (!moved.same_file(stale) && ::lstat(file.c_str(), &st) != 0 && errno == ENOENT &&
        std::rename(aside.name.c_str(), file.c_str()) == 0)
        return 0;
    ::unlink(aside.name.c_str());
    return 0;
}

}  // namespace

Held hold(const fs::path& file, const fs::path& named, Clock::time_point deadline) {
    Held held;
    for (;;) {
        // O_EXCL never opens what is there, so nothing put at the name can hang this open.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
        if (fd >= 0) {
            // Also the first write of the session: a full disk shows here, before any play.
            if (const int error = write_all(fd, std::to_string(process_id()) + "\n"); error != 0) {
                ::close(fd);
                ::unlink(file.c_str());
                held.error = "cannot write " + named.string() + ": " + errno_text(error);
                return held;
            }
            struct stat st {};
            if (::fstat(fd, &st) == 0) held_here().insert({st.st_dev, st.st_ino});
            held.fd = fd;
            return held;
        }
        if (const int error = errno; error != EEXIST) {
            held.error = "cannot open " + named.string() + ": " + errno_text(error);
            return held;
        }
        const Found found = look(file);
        if (found.gone) continue;
        if (found.error != 0) {
            held.error = "cannot open " + named.string() + ": " + errno_text(found.error);
            return held;
        }
        if (!found.kind.empty()) {
            held.error = named.string() + " is " + found.kind + ", not a regular file";
            return held;
        }
        if (found.holder_runs() || found.being_written()) {
            if (Clock::now() >= deadline) {
                held.held_elsewhere = true;
                held.holder = found.holder;
                return held;
            }
            furrow_node_sleep(kPollMilliseconds);
            continue;
        }
        if (const int error = take_over(file, found); error != 0) {
            held.error = "cannot take over " + named.string() + " from a process that has ended: " + errno_text(error);
            return held;
        }
    }
}

void let_go(int fd, const fs::path& file) {
    if (fd < 0) return;
    if (struct stat st{}; ::fstat(fd, &st) == 0) held_here().erase({st.st_dev, st.st_ino});
    ::close(fd);
    // Only while it is still this process's: a file taken over meanwhile belongs to its new holder.
    const Found found = look(file);
    if (found.holder == process_id()) ::unlink(file.c_str());
}

}  // namespace furrow::engine::lock_file
