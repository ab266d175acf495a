#pragma once
// What sits at a path, in words for messages: "a directory", "a FIFO". Internal to the store.

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace furrow::engine {

inline std::string file_kind_name(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "a special file";
}

// Follows symbolic links, as opening the path would.
inline std::string describe_file_kind(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "unreadable";
    return file_kind_name(st.st_mode);
}

}  // namespace furrow::engine
