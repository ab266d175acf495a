#pragma once
// The files the game keeps in its data directory, and the one check every output a run is asked to
// write (--log FILE, --record FILE) passes before anything is opened: it must not be one of them.
// Each stand-in names its file from this list, so the list is all of them.

#include <filesystem>
#include <string>
#include <string_view>

namespace furrow::engine::data_files {

inline constexpr std::string_view prefs = "prefs.txt";
inline constexpr std::string_view lock = "prefs.lock";
inline constexpr std::string_view consent = "consent.json";
inline constexpr std::string_view ad_preferences = "ad_preferences.json";
inline constexpr std::string_view tracking = "tracking.json";
inline constexpr std::string_view analytics = "analytics.jsonl";
inline constexpr std::string_view all[] = {prefs, lock, consent, ad_preferences, tracking, analytics};

// What OUTPUT would write over in DATA_DIR, in words ("the saved progress (prefs.txt)", "a
// temporary file of the consent answers (consent.json)"), or empty when it is a file of its own.
// Files are compared by device and inode, not by the path's text, so a link, a hard link or a
// path through ".." is found; a name not made yet is compared by its directory's. The files count
// where their links lead as well as in the data directory, and so do their temporary files and the
// copies of a damaged store kept aside.
std::string written_over(const std::filesystem::path& data_dir, const std::filesystem::path& output);

}  // namespace furrow::engine::data_files
