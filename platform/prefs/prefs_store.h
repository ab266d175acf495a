#pragma once
// The saved progress store: everything the game remembers between launches, as 32-bit integers and
// byte strings under exact string keys, kept in DATA_DIR/prefs.txt (the text is in prefs_format.h).
//
// Guarantees: a write is visible to every later read at once; only save() touches the file, and it
// replaces the file whole (a temporary file of its own, fsync, rename, fsync of the directory), so a
// crash leaves the last complete save. A file that cannot be read is never written over: open()
// moves it aside first. Only regular files are read, without blocking and up to kPrefsMaxBytes, so a
// FIFO or a device at the file's name is damage, not a hang.
//
// Saves keep to the rules of file_rules.h: a save keeps the mode of the file it replaces, and when
// prefs.txt is a symbolic link it replaces the link's target, so the link stays. One writer at a
// time is the caller's part: hold a PrefsLock on the data directory while a store opened from it
// may save, and keep_to() the file that lock guards.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"
#include "platform/prefs/data_dir_files.h"
#include "platform/prefs/prefs_format.h"

namespace furrow::engine {

struct PrefsOpenResult;

class PrefsStore {
public:
    static constexpr std::string_view file_name = data_files::prefs;

    // Game start-up. A missing file is an empty store. A damaged or unreadable file is moved aside
    // under a new name (prefs.txt.damaged-1, -2, ...), a warning names both files, and the store
    // starts empty. Should the move fail, an error is logged and save() refuses to write until the
    // damaged file can be moved.
    static PrefsStore open(const std::filesystem::path& data_dir, Log& log);

    // Tools. A damaged file is reported, not moved: the result holds no store and an error
    // "FILE:LINE: what is wrong" ("FILE: ..." when the file cannot be read), and nothing is touched.
    static PrefsOpenResult open_strict(const std::filesystem::path& data_dir, Log& log);

    // Absent keys and keys holding the other type read as the fallback.
    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    std::string get_string(std::string_view key, std::string_view fallback = "") const;
    bool has_key(std::string_view key) const;

    // A write replaces the key's value whatever its type was.
    void set_int(std::string_view key, std::int32_t value);
    void set_string(std::string_view key, std::string value);
    // get_int(key) + delta, held at the 32-bit limits instead of wrapping; stores and returns it.
    std::int32_t add_int(std::string_view key, std::int64_t delta);
    void erase(std::string_view key);
    void clear();

    // Creates the data directory if needed. On failure an error naming the file is logged, false is
    // returned, the previous file is left as it was and the store stays dirty.
    //
    // Where storage takes the file frames later (the browser's, durable_storage.h), true means
    // written and on its way: the save counts, in saves() and dirty(), once settle() has seen it
    // stored, and a write-back that fails is a failed save as any other.
    bool save();
    // Saves only to FILE, the end of the store's links when its lock was taken (PrefsLock's
    // guarded_file): should a link be changed to lead elsewhere meanwhile, a save fails rather
    // than write a file no lock guards.
    void keep_to(std::filesystem::path file) { guarded_ = std::move(file); }
    // Settles the saves whose write-back has finished since: once a frame, and before a front end
    // reports on saves. Natively every save is settled before save() returns.
    void settle();
    // A save's write-back is still under way.
    bool syncing() const { return !syncing_.empty(); }
    // Called when a save leaves its write-back under way, for the owner that settles the store
    // once a frame: it need look only from then until nothing is syncing.
    void on_syncing(std::function<void()> started) { syncing_started_ = std::move(started); }

    // Whether a save could succeed now, without touching the file: the directory exists or can be
    // made, a file of the store's size plus room to grow can be written beside the one a save
    // replaces. An empty string, or one line saying why not. For the start of a session, so a
    // broken directory is found before any progress is made in it.
    std::string check_save();

    // Removes the temporary files of saves that were killed midway: the store's (beside the end of
    // its links too) and those of the other files the game keeps in the data directory. Only while
    // holding the data directory's PrefsLock: without it another process's save may be in flight.
    // Returns how many.
    int remove_leftover_temp_files();

    // Every entry in key order (byte order of the keys).
    std::vector<PrefsEntry> entries() const;

    // True while writes exist that no successful save() has written.
    bool dirty() const { return dirty_; }
    // Saves that wrote the file, and saves that failed so far and why the last one did: what a
    // front end tells the player.
    std::uint64_t saves() const { return saves_; }
    std::uint64_t failed_saves() const { return failed_saves_; }
    const std::string& last_save_error() const { return last_save_error_; }
    // Why the file could not be read when the store was opened, and what was done with it, in a
    // player's words; empty when it read well or was not there. What a front end tells the player
    // at the start, since the log is not theirs to read.
    const std::string& opening_problem() const { return opening_problem_; }
    const std::filesystem::path& file() const { return file_; }

private:
    PrefsStore(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(&log) {}

    bool move_damaged_aside();
    bool fail_save(std::string_view what);
    void changed();

    std::filesystem::path file_;
    std::filesystem::path guarded_;
    Log* log_;
    PrefsValues values_;
    bool dirty_ = false;
    // A damaged file still sits at file_: saving now would overwrite it.
    bool damaged_in_place_ = false;
    std::uint64_t saves_ = 0;
    std::uint64_t failed_saves_ = 0;
    // Saves written whose write-back has not been settled, oldest first, with the count of changes
    // each one holds.
    struct Syncing {
        std::uint64_t ticket = 0;
        std::uint64_t version = 0;
    };
    std::vector<Syncing> syncing_;
    std::function<void()> syncing_started_;
    std::uint64_t version_ = 0;
    std::string last_save_error_;
    std::string opening_problem_;
};

struct PrefsOpenResult {
    std::optional<PrefsStore> store;  // empty when the file is damaged or unreadable
    std::string error;
};

}  // namespace furrow::engine
