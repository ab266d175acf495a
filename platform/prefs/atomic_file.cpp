/*
 * Replaces and reads small files whole through raw POSIX descriptors. The low-level steps hand
 * back an errno value, and replace_file carries the first failure through writing, flushing,
 * closing and renaming, so the rename runs only if everything before it succeeded. Calls share no
 * state but the temp name, which is derived from the target, so two replacements of one file must
 * not overlap.
 */
#include "platform/prefs/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace furrow::engine {

namespace fs = std::filesystem;

std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

int write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take only part of the text; dropping what was taken makes the next pass
        // continue from there.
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

    // Staying in the target's directory keeps both names on one filesystem, which rename needs:
    // save.txt goes through save.txt.tmp.
    fs::path temp = file;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        // Copied at once, because building the message may allocate and change errno.
        const int error = errno;
        return "cannot create " + temp.string() + ": " + errno_text(error);
    }
    int error = write_all(fd, text);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // Closing happens even after a failure, but its error counts only when nothing failed earlier,
    // so the message names the first cause.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return "cannot write " + file.string() + ": " + errno_text(error);
    }
    if (const int sync_error = sync_directory(dir); sync_error != 0)
        return "cannot flush the directory " + dir.string() + ": " + errno_text(sync_error);
    return {};
}

SmallFile read_small_file(const fs::path& file) {
    SmallFile result;
    // Without blocking, so a FIFO put in its place cannot hang the game.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A missing file is not an error: found stays false and error empty. Other failures set
        // both.
        if (error == ENOENT || error == ENOTDIR) return result;
        result.found = true;
        result.error = "cannot read " + file.string() + ": " + errno_text(error);
        return result;
    }
    result.found = true;
    struct stat st {};
    // Checking the open descriptor rather than the path means the file tested is the one read. A
    // size of exactly 65536 bytes still passes.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kSmallFileMaxBytes) {
        ::close(fd);
        result.error = "cannot read " + file.string() + ": not a small regular file";
        return result;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        // The limit is tested again because the file can grow after fstat. Clearing the text keeps
        // a partial read from accompanying an error.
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
