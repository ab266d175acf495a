/*
 * Replaces a file whole by way of a temporary one beside it, and reads small files back under a
 * size limit. replace_file prepares the directory, turns away unsuitable targets and resolves
 * links, then hands the end path to replace_link_end, which writes, flushes, closes and renames in
 * that order. Failed system calls come back as text, in the return value or in SmallFile, built
 * from the errno values that the lower steps return.
 */
#include "platform/prefs/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/prefs/file_rules.h"

namespace furrow::engine {

namespace fs = std::filesystem;

std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

int write_all(int fd, std::string_view text) {
    // One write may take only part of the text, so what was accepted is cut from the front and the
    // rest is tried again. Empty text returns 0 without a call.
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return 0;
}

int sync_directory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

std::string replace_file(const fs::path& file, std::string_view text) {
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the directory " + dir.string() + ": " + ec.message();
    if (const std::string why = refused_file_kind(file); !why.empty())
        return "cannot write " + file.string() + ": " + why;
    // Renaming onto a symbolic link would replace the link itself, so the path passed on is the
    // end of the chain.
    return replace_link_end(follow_links(file).file, text);
}

std::string replace_link_end(const fs::path& target, std::string_view text) {
    if (const std::string kind = not_a_regular_file(target); !kind.empty())
        return "cannot write " + target.string() + ": it is " + kind + ", not a regular file";
    TempFile temp = create_temp_beside(target);
    if (temp.fd < 0) return "cannot create " + temp.name.string() + ": " + errno_text(temp.error);
    // The first failure wins: later steps run only while error is 0, and step names the one that
    // failed. It starts as "write" because write_all sets no name of its own.
    std::string_view step = "write";
    int error = 0;
    // The replaced file's mode, not whatever a new file would get.
    if (struct stat st{}; ::stat(target.c_str(), &st) == 0 && ::fchmod(temp.fd, st.st_mode & 07777) != 0) {
        error = errno;
        step = "set the mode of";
    }
    if (error == 0) error = write_all(temp.fd, text);
    // The contents are flushed before the rename, or a power cut could leave the new name pointing
    // at data that never reached the disk.
    if (error == 0 && ::fsync(temp.fd) != 0) {
        error = errno;
        step = "flush";
    }
    // The descriptor is closed even after a failure, but a close error is reported only when
    // nothing failed earlier.
    if (::close(temp.fd) != 0 && error == 0) {
        error = errno;
        step = "close";
    }
    if (error == 0 && std::rename(temp.name.c_str(), target.c_str()) != 0) {
        error = errno;
        step = "rename";
    }
    if (error != 0) {
        ::unlink(temp.name.c_str());
        return "cannot " + std::string(step) + " " + temp.name.string() + ": " + errno_text(error);
    }
    // The new file is in place, but until the directory is flushed a power cut may undo the rename.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (const int sync_error = sync_directory(dir); sync_error != 0)
        return "cannot flush the directory " + dir.string() + ": " + errno_text(sync_error);
    return {};
}

SmallFile read_small_file(const fs::path& file) {
    SmallFile result;
    const auto refuse = [&] {
        result.found = true;
        result.error = "cannot read " + file.string() + ": not a small regular file";
        return std::move(result);
    };
    // Looked at first and opened without blocking, so a FIFO put in its place cannot hang the game.
    if (!not_a_regular_file(file).empty()) return refuse();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A missing file is no error: found stays false and error empty, which callers can tell
        // from a file that exists but cannot be read.
        if (error == ENOENT || error == ENOTDIR) return result;
        result.found = true;
        result.error = "cannot read " + file.string() + ": " + errno_text(error);
        return result;
    }
    result.found = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kSmallFileMaxBytes) {
        ::close(fd);
        return refuse();
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        // The size is checked again while reading, since the file can grow after fstat. Exactly
        // 65536 bytes pass; one more drops the text already gathered, so no partial contents are
        // returned.
        if (got < 0 || result.text.size() + static_cast<std::size_t>(got) > kSmallFileMaxBytes) {
            result.error = "cannot read " + file.string();
            result.text.clear();
            break;
        }
        result.text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

}  // namespace furrow::engine
