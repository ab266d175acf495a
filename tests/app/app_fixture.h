#pragma once
// What the app tests share: a temporary directory per test, and the furrow command line run with
// string streams and the test build list, as main() would run it.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/prefs_command.h"
#include "app/runner/runner.h"
#include "tests/app/test_scenes.h"

namespace furrow::app::testing {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::path(::testing::TempDir()) / "furrow-app-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void write_file(const fs::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// File names in `dir`, sorted; empty when it does not exist.
inline std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct CliResult {
    int code = -1;
    std::string out;
    std::string err;
};

inline CliResult run_cli(const std::vector<std::string>& args) {
    CommandLine cli;
    runner::add_run_command(cli, test_build_list);
    add_prefs_command(cli);
    std::ostringstream out, err;
    CliResult result;
    result.code = cli.run(args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace furrow::app::testing
