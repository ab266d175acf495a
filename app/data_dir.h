#pragma once
// Where a run keeps the saved progress: `--data DIR` when given, else the XDG data home.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace furrow::app {

// Reads one environment variable; absent and empty both come back as nullopt.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

std::optional<std::string> process_env(std::string_view name);

// $XDG_DATA_HOME/furrow, else $HOME/.local/share/furrow, else the password database's home.
// Relative values are ignored, as the XDG base directory rules ask. Nullopt when no home is known.
std::optional<std::filesystem::path> default_data_dir(const EnvLookup& env = process_env);

struct DataDirChoice {
    std::optional<std::filesystem::path> dir;
    std::string error;  // set when dir is empty
};

// The explicit directory when one was given (an empty one is an error), else the default.
DataDirChoice choose_data_dir(const std::optional<std::string>& explicit_dir, const EnvLookup& env = process_env);

}  // namespace furrow::app
