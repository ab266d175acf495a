/*
 * Tells whether an output path would land on one of the game's own data files, or on a temporary
 * or kept-aside copy of one. written_over resolves the output's links once, then compares it with
 * each listed name, both in the data directory and where that name's links lead. Identity by
 * device and inode is tried first, then the name within the same directory.
 */
#include "platform/prefs/data_dir_files.h"

#include <sys/stat.h>

#include <optional>

#include "platform/prefs/file_rules.h"

namespace furrow::engine::data_files {

namespace fs = std::filesystem;

namespace {

std::string_view words_for(std::string_view name) {
    if (name == prefs) return "the saved progress";
    if (name == lock) return "the saved progress's lock";
    if (name == consent) return "the consent answers";
    if (name == ad_preferences) return "the ad network's preferences";
    if (name == tracking) return "the tracking answer";
    // Everything not matched above falls through to analytics, so a name added to the list needs
    // its own case here.
    return "the analytics events";
}

std::optional<struct stat> stat_of(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st;
}

bool same_file(const std::optional<struct stat>& a, const std::optional<struct stat>& b) {
    // Two missing files do not count as the same one: both sides must have been found.
    return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

fs::path directory_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// How NAME stands to FILE_NAME when both are in one directory: the file itself (""), one of its
// temporary files, a kept-aside copy, or nothing (nullopt).
std::optional<std::string> relation(std::string_view name, std::string_view file_name) {
    if (name == file_name) return "";
    if (is_temp_name_of(name, file_name)) return "a temporary file of ";
    if (name.starts_with(std::string(file_name) + ".damaged-")) return "a kept-aside copy of ";
    return std::nullopt;
}

}  // namespace

std::string written_over(const fs::path& data_dir, const fs::path& output) {
    const LinkEnd out = follow_links(output);
    if (out.error != 0) return {};  // the open says why it cannot be written
    const std::optional<struct stat> out_file = stat_of(out.file);
    const std::optional<struct stat> out_dir = stat_of(directory_of(out.file));
    const std::string out_name = out.file.filename().string();
    for (const std::string_view name : all) {
        const fs::path in_dir = data_dir / name;
        const LinkEnd end = follow_links(in_dir);
        const std::string what = std::string(words_for(name)) + " (" + std::string(name) + ")";
        for (const fs::path& place : {in_dir, end.error == 0 ? end.file : in_dir}) {
            if (out_file && same_file(out_file, stat_of(place))) return what;
            // Names mean something only within one directory, so they are compared once both
            // parents prove to be the same. This also catches files that do not exist yet.
            if (!same_file(out_dir, stat_of(directory_of(place)))) continue;
            // With /data as the data directory, /data/consent.json.tmp-7-0 gives "a temporary file
            // of the consent answers (consent.json)".
            if (const auto how = relation(out_name, place.filename().string())) return *how + what;
        }
    }
    return {};
}

}  // namespace furrow::engine::data_files
