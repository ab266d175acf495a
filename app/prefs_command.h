#pragma once
// `furrow prefs`: read and change the saved progress store from the shell. It opens the store
// strictly: a damaged file is reported as "FILE:LINE: what is wrong" and left exactly as it is, so
// a tool never destroys the progress the game might still recover by hand. set and reset hold the
// data directory's lock for their read-change-write, so they wait for each other and are refused
// (exit 1, naming the holder's process) while a game plays on that directory.

#include <filesystem>
#include <string>

#include "app/command_line.h"

namespace furrow::app {

void add_prefs_command(CommandLine& cli);

// Every entry in key order, one "KEY = VALUE" line each; strings are quoted.
int prefs_list(const std::filesystem::path& data_dir, Console& console);
// The value as list shows it; an absent key prints 0, the value the game reads for it.
int prefs_get(const std::filesystem::path& data_dir, const std::string& key, Console& console);
// Decimal integers are stored as integers unless `as_string`; then the store is saved.
int prefs_set(const std::filesystem::path& data_dir, const std::string& key, const std::string& value, bool as_string,
              Console& console);
// Removes every key and saves, as a fresh install.
int prefs_reset(const std::filesystem::path& data_dir, Console& console);

}  // namespace furrow::app
