#pragma once
// What the app tests share: a temporary directory per test, and the furrow command line run with
// string streams and the test build list, as main() would run it.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/prefs_command.h"
#include "app/runner/runner.h"
#include "tests/app/test_scenes.h"
#include "tests/support/temp_dir.h"

namespace furrow::app::testing {

namespace fs = std::filesystem;

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// File names in `dir`, sorted; empty when it does not exist.
inline std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct CliResult {
    int code = -1;
    std::string out;
    std::string err;
};

// ARGS on a command line the caller has put its commands on.
inline CliResult run_on(CommandLine& cli, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CliResult result;
    result.code = cli.run(args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

inline CliResult run_cli(const std::vector<std::string>& args) {
    CommandLine cli;
    runner::add_run_command(cli, test_build_list);
    add_prefs_command(cli);
    return run_on(cli, args);
}

}  // namespace furrow::app::testing
