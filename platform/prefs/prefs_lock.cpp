#include "platform/prefs/prefs_lock.h"

#include <sys/stat.h>

#include <charconv>
#include <system_error>
#include <utility>

#include "platform/prefs/atomic_file.h"
#include "platform/prefs/data_dir_files.h"
#include "platform/prefs/file_kind.h"
#include "platform/prefs/file_rules.h"
#include "platform/prefs/lock_file.h"

namespace furrow::engine {

namespace fs = std::filesystem;

namespace {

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

// The lock beside the file a save writes: its name with ".lock" for its extension, so the store of
// a data directory is guarded by that directory's own prefs.lock.
fs::path lock_beside(const fs::path& file) {
    fs::path lock = file;
    lock.replace_extension(".lock");
    if (lock == file) lock += ".lock";
    return lock;
}

// The lock file at FILE, held by the rules of file_rules.h: links followed, a regular file only.
struct Taken : lock_file::Held {
    fs::path end;  // what was held: FILE's links followed
};

Taken take(const fs::path& file, lock_file::Clock::time_point deadline) {
    Taken taken;
    const LinkEnd link = follow_links(file);
    if (link.error != 0) {
        taken.error = "cannot follow the link " + file.string() + ": " + errno_text(link.error);
        return taken;
    }
    taken.end = link.file;
    if (const std::string kind = not_a_regular_file(taken.end); !kind.empty()) {
        taken.error = file.string() + " is " +
                      (taken.end == file ? "" : "a symbolic link to " + taken.end.string() + ", ") + kind +
                      ", not a regular file";
        return taken;
    }
    static_cast<lock_file::Held&>(taken) = lock_file::hold(taken.end, file, deadline);
    return taken;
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

    const lock_file::Clock::time_point deadline = lock_file::Clock::now() + wait;
    const Taken own = take(data_dir / file_name, deadline);
    if (own.held_elsewhere) return in_use(own, "");
    if (own.fd < 0) return unusable(own.error);

    // A store that is a link elsewhere is saved there: the lock beside that file guards it, so two
    // data directories linked to one store take turns.
    const fs::path store = data_dir / data_files::prefs;
    const LinkEnd target = follow_links(store);
    if (target.error != 0) {
        lock_file::let_go(own.fd, own.end);
        return unusable("cannot follow the link " + store.string() + ": " + errno_text(target.error));
    }
    Held beside_held;
    const fs::path beside = lock_beside(target.file);
    struct stat own_st {
    }, beside_st{};
    const bool same = ::fstat(own.fd, &own_st) == 0 && ::stat(beside.c_str(), &beside_st) == 0 &&
                      own_st.st_dev == beside_st.st_dev && own_st.st_ino == beside_st.st_ino;
    if (!same) {
        const Taken other = take(beside, deadline);
        if (other.fd < 0) {
            lock_file::let_go(own.fd, own.end);
            if (other.held_elsewhere)
                return in_use(other,
                              " (its " + std::string(data_files::prefs) + " leads to " + target.file.string() + ")");
            return unusable(other.error);
        }
        beside_held = {other.fd, other.end};
    }
    result.lock.emplace(PrefsLock(data_dir, target.file, {own.fd, own.end}, std::move(beside_held)));
    return result;
}

PrefsLock::PrefsLock(PrefsLock&& other) noexcept
    : data_dir_(std::move(other.data_dir_)),
      guarded_(std::move(other.guarded_)),
      own_(std::exchange(other.own_, {})),
      beside_(std::exchange(other.beside_, {})) {}

PrefsLock& PrefsLock::operator=(PrefsLock&& other) noexcept {
    if (this != &other) {
        release();
        data_dir_ = std::move(other.data_dir_);
        guarded_ = std::move(other.guarded_);
        own_ = std::exchange(other.own_, {});
        beside_ = std::exchange(other.beside_, {});
    }
    return *this;
}

PrefsLock::~PrefsLock() { release(); }

void PrefsLock::release() {
    for (Held* held : {&beside_, &own_}) {
        const Held gone = std::exchange(*held, {});
        lock_file::let_go(gone.fd, gone.end);
    }
}

pid_t lock_file::holder_named(std::string_view text) {
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (ec != std::errc() || end == text.data() || pid <= 0) return 0;
    return pid;
}

}  // namespace furrow::engine
