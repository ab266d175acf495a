#pragma once
// One writer at a time on a data directory: an advisory lock on DATA_DIR/prefs.lock, held by the
// game for its whole session and by the prefs tool for its read-change-write, so neither can save
// over the other's progress. It ends with its holder however that ends, a kill included, and the
// holder's pid is in the file so the one refused can say who holds it. Natively the lock is the
// kernel's (flock); under node, which has none, the file is made with O_EXCL and a file whose
// holder has ended is taken over (lock_file.h).
//
//     PrefsLockResult got = PrefsLock::acquire(dir, std::chrono::seconds(1));
//     if (!got.lock) { report(got.error); return; }   // "in use by process 4242", or why the
//                                                     // directory cannot be used
//     ... open, change and save the store ...
//                                                     // released when got.lock goes
//
// Taking the lock creates the data directory, so a directory that cannot be used (a file in its
// place, a parent that is a file) is found here, before anything is played in it.
//
// The lock guards the file a save actually writes. When prefs.txt is a symbolic link, saves go
// where it leads, so the lock beside that file is taken too (its name with ".lock" for its
// extension: the prefs.lock of another data directory when the link leads into one); two data
// directories linked to one store then take turns on it. The lock files follow the rules of
// file_rules.h, as every file the game writes does.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs/data_dir_files.h"

namespace furrow::engine {

struct PrefsLockResult;

// How long the game and the tool wait for the lock: far longer than the tool's read-change-write
// takes, short enough for a person waiting to be told who holds it.
inline constexpr std::chrono::milliseconds kPrefsLockWait{1000};

class PrefsLock {
public:
    static constexpr std::string_view file_name = data_files::lock;

    // Waits up to WAIT for a holder to let go (the prefs tool holds it for milliseconds).
    static PrefsLockResult acquire(const std::filesystem::path& data_dir,
                                   std::chrono::milliseconds wait = std::chrono::milliseconds(0));

    PrefsLock(PrefsLock&& other) noexcept;
    PrefsLock& operator=(PrefsLock&& other) noexcept;
    PrefsLock(const PrefsLock&) = delete;
    PrefsLock& operator=(const PrefsLock&) = delete;
    ~PrefsLock();

    const std::filesystem::path& data_dir() const { return data_dir_; }
    // The file a save writes, the end of prefs.txt's links when the lock was taken: what the store
    // must keep_to().
    const std::filesystem::path& guarded_file() const { return guarded_; }

private:
    // A lock file held: its descriptor, and where it is, links followed.
    struct Held {
        int fd = -1;
        std::filesystem::path end;
    };

    PrefsLock(std::filesystem::path data_dir, std::filesystem::path guarded, Held own, Held beside)
        : data_dir_(std::move(data_dir)),
          guarded_(std::move(guarded)),
          own_(std::move(own)),
          beside_(std::move(beside)) {}
    void release();

    std::filesystem::path data_dir_;
    std::filesystem::path guarded_;
    Held own_;
    Held beside_;  // the lock beside the link's target, when that is another file
};

struct PrefsLockResult {
    std::optional<PrefsLock> lock;
    // When another process holds the lock: its pid, or 0 when it has not written it yet.
    bool held_elsewhere = false;
    pid_t holder = 0;
    std::string error;  // set when lock is empty: one line, naming the directory
};

}  // namespace furrow::engine
