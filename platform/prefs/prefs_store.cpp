/*
 * Keeps saved progress as a map in memory, loaded once from a text file and written back whole on
 * each save. Setters change the map and, when something really changed, mark it dirty and raise a
 * version number. save replaces the file, then queues a storage ticket with the version it wrote;
 * settle takes finished tickets off that queue and clears the dirty mark when the saved version is
 * still the current one. A file that cannot be read is moved aside rather than overwritten, and
 * saving is refused while that move fails.
 */
#include "platform/prefs/prefs_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/prefs/atomic_file.h"
#include "platform/prefs/data_dir_files.h"
#include "platform/prefs/durable_storage.h"
#include "platform/prefs/file_kind.h"
#include "platform/prefs/file_rules.h"
#include "platform/prefs/saturating.h"

namespace furrow::engine {

namespace fs = std::filesystem;

namespace {

// Room a session's store may grow into beyond its size at the start, for the start-up check.
constexpr std::size_t kSaveRoomBytes = 64u << 10;

// A missing file is kept apart from a failed read: the first means an empty store, the second
// means there may be progress that must not be overwritten.
enum class ReadStatus { ok, missing, failed };

struct FileText {
    ReadStatus status = ReadStatus::ok;
    std::string text;
    std::string error;  // why it failed
};

std::string too_large(std::uintmax_t size) {
    return "cannot read: " + std::to_string(size) + " bytes is more than a store holds (" +
           std::to_string(kPrefsMaxBytes) + " at most)";
}

// Reads the whole file or nothing: a failure part way clears the text gathered so far, so half a
// store never reaches the parser.
FileText read_file(const fs::path& file) {
    FileText result;
    const auto failed = [&](std::string why) {
        result.status = ReadStatus::failed;
        result.error = std::move(why);
        result.text.clear();
        return std::move(result);
    };
    // Looked at before opening, so no device is opened; checked again on the descriptor, since the
    // path may change in between. Opening without blocking is what keeps a FIFO from hanging here.
    struct stat st {};
    // When stat itself fails this falls through to the open below, whose errno then tells a
    // missing file from another error.
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return failed("cannot read: not a regular file but " + file_kind_name(st.st_mode));
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // ENOTDIR: the data directory is a file, so no saved progress exists under it.
        if (error == ENOENT || error == ENOTDIR) {
            result.status = ReadStatus::missing;
            return result;
        }
        return failed("cannot read: " + errno_text(error));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed("cannot read: not a regular file but " + file_kind_name(st.st_mode));
    }
    // Refused on its size before any of it is read, so a huge file costs no memory.
    if (static_cast<std::uintmax_t>(st.st_size) > kPrefsMaxBytes) {
        ::close(fd);
        return failed(too_large(static_cast<std::uintmax_t>(st.st_size)));
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            // A signal interrupted the read before it got anything; the loop simply reads again.
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return failed("cannot read: " + errno_text(error));
        }
        result.text.append(buffer, static_cast<std::size_t>(got));
        // A file still growing while it is read.
        if (result.text.size() > kPrefsMaxBytes) {
            ::close(fd);
            return failed(too_large(result.text.size()));
        }
    }
    ::close(fd);
    return result;
}

// A bare file name has an empty parent path, which cannot be created or listed, so "prefs.txt"
// gives "." while "data/prefs.txt" gives "data".
fs::path directory_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// The helpers below return 0 or the errno of the step that failed.

// Renames FROM to TO unless TO exists (EEXIST).
int rename_no_replace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    // The kernel checks and renames in one step, so nothing can appear at TO in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two say that the kernel or file system lacks the flag, and lead to the fallback below.
    // Other errors, EEXIST among them, are the answer itself.
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // No atomic no-replace rename on this file system: look first. The lock keeps other writers out.
    struct stat st {};
    // lstat rather than stat, so a symbolic link that leads nowhere still counts as a name in use.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

struct SetAside {
    fs::path name;  // empty when the move failed
    int error = 0;
};

// Moves FILE (a link itself, not its target) to the first free FILE.damaged-N.
SetAside set_aside(const fs::path& file) {
    // With prefs.txt.damaged-1 and prefs.txt.damaged-2 present, the first two tries give EEXIST
    // and the third moves the file to prefs.txt.damaged-3. Earlier damaged copies are thus kept,
    // and an error other than EEXIST ends the search.
    for (unsigned n = 1;; ++n) {
        fs::path target = file;
        target += ".damaged-" + std::to_string(n);
        const int error = rename_no_replace(file, target);
        if (error == 0) {
            sync_directory(directory_of(file));
            return {target, 0};
        }
        if (error != EEXIST) return {{}, error};
    }
}

struct Loaded {
    PrefsValues values;
    bool missing = false;
    std::string error;  // "FILE:LINE: what" or "FILE: what"
};

// Leaves error empty for a missing file, so both ways of opening treat it as a store with no
// values. Damaged text yields an error with its line, as in "data/prefs.txt:3: ...", and no
// values.
Loaded load(const fs::path& file) {
    Loaded result;
    FileText read = read_file(file);
    if (read.status == ReadStatus::missing) {
        result.missing = true;
        return result;
    }
    if (read.status == ReadStatus::failed) {
        result.error = file.string() + ": " + read.error;
        return result;
    }
    PrefsParse parsed = parse_prefs(read.text);
    if (parsed.line != 0) {
        result.error = file.string() + ":" + std::to_string(parsed.line) + ": " + parsed.error;
        return result;
    }
    result.values = std::move(parsed.values);
    return result;
}

}  // namespace

// Gives a usable store whatever the file holds. On a bad file it starts empty, with
// opening_problem_ worded for the player and the details in the log. open_strict is the variant
// that reports the error and leaves the file where it is.
PrefsStore PrefsStore::open(const fs::path& data_dir, Log& log) {
    PrefsStore store(data_dir / file_name, log);
    Loaded loaded = load(store.file_);
    if (loaded.error.empty()) {
        store.values_ = std::move(loaded.values);
        return store;
    }
    if (const SetAside aside = set_aside(store.file_); aside.error == 0) {
        log.warning("saved progress could not be read (" + loaded.error + "); kept it as " + aside.name.string() +
                    " and started from defaults");
        store.opening_problem_ = "Saved progress could not be read: it is kept as " + aside.name.filename().string() +
                                 " and the game starts afresh.";
    } else {
        // Makes save try the move again first, and refuse to write as long as it fails.
        store.damaged_in_place_ = true;
        store.opening_problem_ =
            "Saved progress could not be read nor moved aside: the game starts afresh and will not save over it.";
        log.error("saved progress could not be read (" + loaded.error + ") nor moved aside (" +
                  errno_text(aside.error) + "); started from defaults and will not save over " + store.file_.string());
    }
    return store;
}

PrefsOpenResult PrefsStore::open_strict(const fs::path& data_dir, Log& log) {
    PrefsOpenResult result;
    PrefsStore store(data_dir / file_name, log);
    Loaded loaded = load(store.file_);
    if (!loaded.error.empty()) {
        result.error = std::move(loaded.error);
        return result;
    }
    store.values_ = std::move(loaded.values);
    result.store.emplace(std::move(store));
    return result;
}

// The fallback also serves a key that holds a string: nothing is converted between the two types.
std::int32_t PrefsStore::get_int(std::string_view key, std::int32_t fallback) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    const auto* number = std::get_if<std::int32_t>(&found->second);
    return number ? *number : fallback;
}

std::string PrefsStore::get_string(std::string_view key, std::string_view fallback) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::string(fallback);
    const auto* text = std::get_if<std::string>(&found->second);
    return text ? *text : std::string(fallback);
}

bool PrefsStore::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::set_int(std::string_view key, std::int32_t value) {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        // Storing the value already there is not a change, so it leaves the store clean and causes
        // no save. A string under this key does not match and is replaced, type included.
        if (const auto* number = std::get_if<std::int32_t>(&found->second); number && *number == value) return;
        found->second = value;
    }
    changed();
}

void PrefsStore::set_string(std::string_view key, std::string value) {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        if (const auto* text = std::get_if<std::string>(&found->second); text && *text == value) return;
        found->second = std::move(value);
    }
    changed();
}

std::int32_t PrefsStore::add_int(std::string_view key, std::int64_t delta) {
    // The sum is worked out from the stored number and returned as stored, so a caller sees the
    // result after saturating_add, not the plain sum.
    const std::int32_t sum = saturating_add(get_int(key), delta);
    set_int(key, sum);
    return sum;
}

void PrefsStore::erase(std::string_view key) {
    const auto found = values_.find(key);
    // Erasing an absent key must not mark the store dirty; clear does the same for an empty store.
    if (found == values_.end()) return;
    values_.erase(found);
    changed();
}

void PrefsStore::clear() {
    if (values_.empty()) return;
    values_.clear();
    changed();
}

// Copies, in the map's key order, so they stay valid when the store changes later.
std::vector<PrefsEntry> PrefsStore::entries() const {
    std::vector<PrefsEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_)
        out.push_back({key, value});
    return out;
}

// Records the failure and returns false so that callers can return it directly. dirty_ is left
// alone, so the changes still count as unsaved.
bool PrefsStore::fail_save(std::string_view what) {
    ++failed_saves_;
    last_save_error_ = what;
    log_->error("cannot save progress to " + file_.string() + ": " + std::string(what));
    return false;
}

bool PrefsStore::move_damaged_aside() {
    const SetAside aside = set_aside(file_);
    if (aside.error == 0) {
        log_->warning("moved the unreadable saved progress " + file_.string() + " aside to " + aside.name.string());
    } else if (aside.error != ENOENT) {
        return fail_save("the unreadable file there could not be moved aside: " + errno_text(aside.error));
    }
    damaged_in_place_ = false;
    return true;
}

// True means the file was replaced and the write-back begun, not that it is durable: that is known
// once settle has seen the ticket done. Each check comes before the replacement, so a save refused
// by one of them leaves the old file as it was.
bool PrefsStore::save() {
    const fs::path dir = directory_of(file_);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail_save("cannot create the directory " + dir.string() + ": " + ec.message());
    if (damaged_in_place_ && !move_damaged_aside()) return false;

    const std::string text = format_prefs(values_);
    if (text.size() > kPrefsMaxBytes)
        return fail_save(std::to_string(text.size()) + " bytes is more than a store may hold (" +
                         std::to_string(kPrefsMaxBytes) + ")");
    const LinkEnd target = follow_links(file_);
    if (target.error != 0) return fail_save("cannot follow the link: " + errno_text(target.error));
    // The link may have been changed since the lock was taken. Writing to its new target would
    // touch a file whose lock this session does not hold.
    if (!guarded_.empty() && target.file != guarded_)
        return fail_save("it now leads to " + target.file.string() + ", not to " + guarded_.string() +
                         ", the file this session holds the lock of");
    if (const std::string error = replace_link_end(target.file, text); !error.empty()) return fail_save(error);
    // Flushed after the replacement, so the ticket covers the new file. The version is stored with
    // it because the values may change before the ticket ends.
    syncing_.push_back({durable_storage().flush(), version_});
    settle();
    // Where the storage reports done at once, settle has already emptied the queue and the
    // callback is not needed.
    if (!syncing_.empty() && syncing_started_) syncing_started_();
    return true;
}

void PrefsStore::changed() {
    dirty_ = true;
    ++version_;
}

void PrefsStore::settle() {
    // Takes tickets oldest first and stops at the first one pending, so results are counted in the
    // order of the saves. For example, a save at version 5 followed by a set_int that makes it 6
    // counts as a save when done, but dirty_ stays true until version 6 is saved.
    while (!syncing_.empty()) {
        const Syncing& next = syncing_.front();
        DurableStorage::Status status = durable_storage().status(next.ticket);
        if (status.state == DurableStorage::State::pending) return;
        // Writes made after this save started are still to be saved.
        const bool covers_all = next.version == version_;
        // next refers into the vector and dangles after this, so its version is compared above and
        // the status was taken as a copy.
        syncing_.erase(syncing_.begin());
        if (status.state == DurableStorage::State::failed) {
            fail_save(status.error);
        } else {
            if (covers_all) dirty_ = false;
            ++saves_;
        }
    }
}

// Tries out a save without touching the store: it writes a temporary file beside the real target,
// where a save's own file would go, and removes it again. Returns the reason saving would fail, or
// an empty string.
std::string PrefsStore::check_save() {
    const fs::path dir = directory_of(file_);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the directory " + dir.string() + ": " + ec.message();
    if (damaged_in_place_)
        return "the unreadable saved progress " + file_.string() + " could not be moved aside, so saving would lose it";
    const LinkEnd target = follow_links(file_);
    if (target.error != 0) return "cannot follow the link " + file_.string() + ": " + errno_text(target.error);
    TempFile temp = create_temp_beside(target.file);
    if (temp.fd < 0) return "cannot create " + temp.name.string() + ": " + errno_text(temp.error);
    std::string probe = format_prefs(values_);
    // The padding is 64 KiB, so a store of 300 bytes is tried with 65836. A disk with room for
    // today's progress but not for its growth is found at the start.
    probe.resize(probe.size() + kSaveRoomBytes, '\n');
    int error = write_all(temp.fd, probe);
    // Some file systems report a failed write at close. An earlier write error is kept, being the
    // first cause.
    if (::close(temp.fd) != 0 && error == 0) error = errno;
    ::unlink(temp.name.c_str());
    if (error != 0) return "cannot write " + temp.name.string() + ": " + errno_text(error);
    return {};
}

int PrefsStore::remove_leftover_temp_files() {
    int removed = 0;
    // Each file the game keeps in the data directory, and where the store's links lead.
    const fs::path dir = directory_of(file_);
    std::vector<fs::path> files;
    for (const std::string_view name : data_files::all)
        files.push_back(dir / name);
    // Added just when the store is a link, since its temporary files are then made beside the
    // target, perhaps in another directory.
    if (const LinkEnd target = follow_links(file_); target.error == 0 && target.file != file_)
        files.push_back(target.file);
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        std::error_code ec;
        // A directory that cannot be opened sets ec and is skipped, so a missing data directory
        // counts as nothing to remove.
        for (auto it = fs::directory_iterator(directory_of(file), ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            if (!is_temp_name_of(it->path().filename().string(), name)) continue;
            // A directory with a matching name is left alone, and a file that could not be removed
            // is not counted.
            if (it->is_directory(ec) || ::unlink(it->path().c_str()) != 0) continue;
            ++removed;
        }
    }
    if (removed > 0)
        log_->info("removed " + std::to_string(removed) + " temporary file(s) of an interrupted save beside " +
                   file_.string());
    return removed;
}

}  // namespace furrow::engine
