#pragma once
// Files a crash must never leave half-written: the saved progress and the phone services' own
// small stores (consent answers, the ad network's preferences, the tracking answer).
//
// replace_file writes a temp file beside the target, flushes it, renames it over the target and
// flushes the directory, so after a crash the file holds either the old text or the new one.

#include <filesystem>
#include <string>
#include <string_view>

namespace furrow::engine {

// Creates the directory when needed. Returns "" on success, else what failed, naming the file:
// "cannot write /dir/f.tmp: No space left on device". On failure the old file is untouched.
std::string replace_file(const std::filesystem::path& file, std::string_view text);

// Makes renames in DIR survive a power cut. Returns 0 or the errno of the step that failed.
int sync_directory(const std::filesystem::path& dir);

// The whole file, or nothing when it does not exist or cannot be read.
struct FileText {
    bool found = false;
    std::string text;
    std::string error;  // set when the file exists but cannot be read
};
FileText read_small_file(const std::filesystem::path& file);

std::string errno_text(int error);

}  // namespace furrow::engine
