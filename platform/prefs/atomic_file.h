#pragma once
// Files a crash must never leave half-written: the saved progress and the phone services' own
// small stores (consent answers, the ad network's preferences, the tracking answer), and the
// low-level steps they share.
//
// replace_file writes a temp file beside the target, flushes it, renames it over the target and
// flushes the directory, so after a crash the file holds either the old text or the new one. It
// keeps to the rules of file_rules.h: a regular file only, through links, under a temporary name
// no other writer uses; the replaced file's mode is kept.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace furrow::engine {

// Creates the directory when needed. Returns "" on success, else what failed, naming the file:
// "cannot write /dir/f.tmp-42-0: No space left on device". On failure the old file is untouched.
std::string replace_file(const std::filesystem::path& file, std::string_view text);

// The same for TARGET, the end of its links already followed (follow_links), in a directory that
// exists.
std::string replace_link_end(const std::filesystem::path& target, std::string_view text);

// A small file read whole. Only a regular file is read (a FIFO or a device is refused without
// being opened for long), and one larger than the limit is refused.
struct SmallFile {
    bool found = false;
    std::string text;
    std::string error;  // set when the file exists but cannot be read
};
inline constexpr std::size_t kSmallFileMaxBytes = 64u << 10;
SmallFile read_small_file(const std::filesystem::path& file);

// The steps below return 0 or the errno of the step that failed.
// Makes renames in DIR survive a power cut.
int sync_directory(const std::filesystem::path& dir);
// Writes all of TEXT, through interruptions.
int write_all(int fd, std::string_view text);

std::string errno_text(int error);

}  // namespace furrow::engine
