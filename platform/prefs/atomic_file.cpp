#include "platform/prefs/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace furrow::engine {

namespace fs = std::filesystem;

namespace {

int write_all(int fd, std::string_view text) {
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

fs::path directory_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

}  // namespace

std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

int sync_directory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

std::string replace_file(const fs::path& file, std::string_view text) {
    const fs::path dir = directory_of(file);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the directory " + dir.string() + ": " + ec.message();

    fs::path temp = file;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        const int error = errno;
        return "cannot create " + temp.string() + ": " + errno_text(error);
    }
    std::string_view step = "write";
    int error = write_all(fd, text);
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
        step = "flush";
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
        step = "close";
    }
    if (error == 0 && std::rename(temp.c_str(), file.c_str()) != 0) {
        error = errno;
        step = "rename";
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return "cannot " + std::string(step) + " " + temp.string() + ": " + errno_text(error);
    }
    // The new file is in place, but until the directory is flushed a power cut may undo the rename.
    if (const int sync_error = sync_directory(dir); sync_error != 0)
        return "cannot flush the directory " + dir.string() + ": " + errno_text(sync_error);
    return {};
}

FileText read_small_file(const fs::path& file) {
    FileText result;
    std::error_code ec;
    if (!fs::exists(file, ec)) return result;
    result.found = true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        result.error = "cannot read " + file.string() + ": " + errno_text(errno);
        return result;
    }
    result.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) result.error = "cannot read " + file.string();
    return result;
}

}  // namespace furrow::engine
