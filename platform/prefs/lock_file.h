#pragma once
// How one lock file of the data directory's lock is held (prefs_lock.h says what the lock
// promises), in the way the platform's file calls allow. Internal to the store.
//
// Natively: the kernel's lock (flock) on the open file, which ends with its holder however that
// ends. The holder's pid is written in for the one refused, and the file is emptied on release, so
// an empty file names nobody.
//
// Under node, whose file calls grant every flock and answer the same getpid() in every process: the
// file is made with O_EXCL, holding node's own pid, and removed on release. A file left by a
// holder that has ended (a kill leaves it) is taken over; so is an empty one once it is older than
// a new holder takes to write its pid (the native build leaves an empty one behind).

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace furrow::engine::lock_file {

using Clock = std::chrono::steady_clock;

struct Held {
    int fd = -1;
    bool held_elsewhere = false;
    pid_t holder = 0;   // when held elsewhere: its pid, or 0 when it has not written it yet
    std::string error;  // when fd < 0 and it is not held elsewhere: one line naming NAMED
};

// Holds FILE, the end of NAMED's links (a regular file, or nothing yet), waiting until DEADLINE for
// another holder to let go; errors name NAMED.
Held hold(const std::filesystem::path& file, const std::filesystem::path& named, Clock::time_point deadline);

// Lets go of FILE, held as FD.
void let_go(int fd, const std::filesystem::path& file);

// The pid at the start of a lock file's TEXT, or 0.
pid_t holder_named(std::string_view text);

}  // namespace furrow::engine::lock_file
