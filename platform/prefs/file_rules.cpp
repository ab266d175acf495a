/*
 * Holds the checks and opening steps shared by code that writes files. Links are resolved first,
 * then the kind of file at the end is judged, and only then is anything opened. open_for_writing
 * runs that whole sequence for outputs written in place, while create_temp_beside serves writers
 * that replace a file by renaming.
 */
#include "platform/prefs/file_rules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "platform/prefs/atomic_file.h"
#include "platform/prefs/file_kind.h"

namespace furrow::engine {

namespace fs = std::filesystem;

namespace {

fs::path directory_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

constexpr std::string_view kTempMark = ".tmp";

}  // namespace

LinkEnd follow_links(const fs::path& path) {
    fs::path at = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        // A path that cannot be examined, such as one not made yet, ends the chain without an
        // error, so new files can be created there.
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {at, 0};
        std::error_code ec;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) return {{}, ec.value()};
        // A relative link counts from the directory holding the link, not the working directory:
        // /a/b pointing to c leads to /a/c.
        at = next.is_absolute() ? next : directory_of(at) / next;
    }
    return {{}, ELOOP};
}

std::string not_a_regular_file(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return file_kind_name(st.st_mode);
}

std::string refused_file_kind(const fs::path& path) {
    const LinkEnd end = follow_links(path);
    if (end.error != 0) return "its links cannot be followed: " + errno_text(end.error);
    const std::string kind = not_a_regular_file(end.file);
    if (kind.empty()) return {};
    if (end.file == path) return "it is " + kind + ", not a regular file";
    return "it leads to " + end.file.string() + ", " + kind + ", not a regular file";
}

TempFile create_temp_beside(const fs::path& target) {
    static std::atomic<unsigned> count{0};
    fs::path prefix = target;
    prefix += kTempMark;
    // Starting at EEXIST lets the loop run its first attempt. Any other error ends it, and after
    // 100 taken names the caller gets fd -1 with EEXIST.
    TempFile temp{prefix, -1, EEXIST};
    // A name taken (a killed process with this pid left it, or anything planted there) is skipped.
    for (int attempt = 0; attempt < 100 && temp.error == EEXIST; ++attempt) {
        temp.name = prefix;
        // The count is shared by all calls and goes up on each attempt, so threads of one process
        // get different names.
        temp.name += "-" + std::to_string(process_id()) + "-" + std::to_string(count++);
        temp.fd = ::open(temp.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
        temp.error = temp.fd >= 0 ? 0 : errno;
    }
    return temp;
}

bool is_temp_name_of(std::string_view name, std::string_view file_name) {
    if (!name.starts_with(file_name)) return false;
    name.remove_prefix(file_name.size());
    if (!name.starts_with(kTempMark)) return false;
    name.remove_prefix(kTempMark.size());
    // For prefs.txt, both prefs.txt.tmp and prefs.txt.tmp-42-0 match, while prefs.txt.tmpx does
    // not.
    return name.empty() || name.front() == '-';
}

OpenedForWriting open_for_writing(const fs::path& path, WriteMode mode) {
    const auto refuse = [&](const std::string& why) {
        return OpenedForWriting{-1, "cannot write " + path.string() + ": " + why};
    };
    if (const std::string why = refused_file_kind(path); !why.empty()) return refuse(why);
    const fs::path file = follow_links(path).file;
    // Appending reads the last byte, to know whether a line was left unfinished.
    int flags = O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    flags |= mode == WriteMode::append_lines ? O_RDWR | O_APPEND : O_WRONLY;
    const int fd = ::open(file.c_str(), flags, 0666);
    if (fd < 0) return refuse(errno_text(errno));
    const auto fail = [&](const std::string& why) {
        ::close(fd);
        return refuse(why);
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(errno_text(errno));
    if (!S_ISREG(st.st_mode)) return fail("it is " + file_kind_name(st.st_mode) + ", not a regular file");
    // Non-blocking mode was needed only for the open; it is cleared so that later writes behave
    // normally.
    if (const int status = ::fcntl(fd, F_GETFL); status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return fail(errno_text(errno));
    // Emptying waits until the descriptor is known to be a regular file, which is why O_TRUNC is
    // not among the open flags.
    if (mode == WriteMode::truncate && ::ftruncate(fd, 0) != 0) return fail(errno_text(errno));
    if (mode == WriteMode::append_lines && st.st_size > 0) {
        char last = '\n';
        // For a file holding "a\nb" the size is 3, so offset 2 reads "b" and a newline is added.
        // pread leaves the file offset alone, and O_APPEND puts the newline at the end.
        if (::pread(fd, &last, 1, st.st_size - 1) != 1) return fail(errno_text(errno));
        if (last != '\n')
            if (const int error = write_all(fd, "\n"); error != 0) return fail(errno_text(error));
    }
    return {fd, {}};
}

}  // namespace furrow::engine
