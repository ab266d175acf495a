// The device profile's options, shared by every command that runs the game.

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "tests/app/app_fixture.h"

namespace furrow::app::testing {
namespace {

// The outcome of one command line. The options stay empty unless the command's body ran, so a test
// must check the code before it reads them; -1 marks a run that has not returned a code.
struct Parsed {
    int code = -1;
    std::optional<HostOptions> options;
    std::string err;
};

// Runs a throwaway command that carries the game options and keeps the profile they produce. The
// body captures these locals by reference, which holds because the run finishes before the
// function returns.
Parsed parse(std::vector<std::string> args) {
    CommandLine cli;
    CommonOptions common;
    Parsed parsed;
    CLI::App& command = cli.add_command("game", "a game", [&](Console&) {
        parsed.options = host_options(common, {}).options;
        return kExitOk;
    });
    add_game_options(command, common);
    // The command's name goes in front here, so callers pass options only.
    args.insert(args.begin(), "game");
    std::ostringstream out, err;
    parsed.code = cli.run(args, out, err);
    parsed.err = err.str();
    return parsed;
}

// Where the defaults test checks the same field, the value given here differs from the default, so
// an option that was parsed but never copied into the profile would fail: 3900 MB against 4096, a
// fill of 0.25 against 1.
TEST(DeviceOptions, SetTheProfile) {
    TempDir dir;
    const Parsed p = parse({"--data",
                            dir.path().string(),
                            "--seed",
                            "9",
                            "--ram-mb",
                            "3900",
                            "--vram-mb",
                            "256",
                            "--ad-fill",
                            "0.25",
                            "--ad-latency",
                            "2.5",
                            "--ad-open-fail",
                            "1",
                            "--ads-live",
                            "--ads-debug",
                            "--analytics-unavailable",
                            "--platform",
                            "ios",
                            "--country-url",
                            "http://127.0.0.1:1/country",
                            "--offline"});
    // Has to stop the test on failure, since the next line dereferences options that a refused
    // command line leaves empty.
    ASSERT_EQ(p.code, kExitOk) << p.err;
    const engine::DeviceProfile& d = p.options->device;
    EXPECT_EQ(d.seed, 9u);
    EXPECT_EQ(d.system_memory_mb, 3900);
    EXPECT_EQ(d.graphics_memory_mb, 256);
    EXPECT_DOUBLE_EQ(d.ads.fill, 0.25);
    EXPECT_DOUBLE_EQ(d.ads.latency, 2.5);
    EXPECT_DOUBLE_EQ(d.ads.open_fail, 1);
    EXPECT_TRUE(d.ads.live);
    EXPECT_TRUE(d.ads_debug);
    EXPECT_TRUE(d.analytics_unavailable);
    EXPECT_EQ(d.platform, engine::Platform::ios);
    EXPECT_EQ(d.country_url, "http://127.0.0.1:1/country");
    EXPECT_FALSE(d.network);
}

// Passes only a data directory, so every value checked below comes from the defaults. An empty
// country URL is how the profile says there is no such service.
TEST(DeviceOptions, DefaultsAreAPhoneWithoutACountryService) {
    TempDir dir;
    const Parsed p = parse({"--data", dir.path().string()});
    ASSERT_EQ(p.code, kExitOk) << p.err;
    const engine::DeviceProfile& d = p.options->device;
    EXPECT_EQ(d.platform, engine::Platform::android);
    EXPECT_EQ(d.system_memory_mb, 4096);
    EXPECT_EQ(d.graphics_memory_mb, 1024);
    EXPECT_DOUBLE_EQ(d.ads.fill, 1);
    EXPECT_DOUBLE_EQ(d.ads.latency, 1);
    EXPECT_DOUBLE_EQ(d.ads.open_fail, 0);
    EXPECT_FALSE(d.ads.live);
    EXPECT_EQ(d.country_url, "");
}

// Checks the exit code and the message together, so a row refused over some other option does not
// pass.
TEST(DeviceOptions, OutOfRangeValuesAreUsageErrors) {
    struct Row {
        std::vector<std::string> args;
        const char* message;  // the option's own line
    };
    // The bad values fail in different ways: 1.5 is past the upper bound, 1e999 is too large for a
    // double, and 0.5x starts as a valid number but has a trailing letter. The last two rows pin
    // only the option's name, leaving the rest of the wording free.
    const Row rows[] = {
        {{"--ad-fill", "1.5"}, "--ad-fill: takes a number from 0 to 1, got '1.5'"},
        {{"--ad-open-fail", "-0.1"}, "--ad-open-fail: takes a number from 0 to 1, got '-0.1'"},
        {{"--ad-latency", "-1"}, "--ad-latency: takes a number from 0 up, got '-1'"},
        // Not a number, and the infinities: no comparison refuses them, so each is named.
        {{"--ad-fill", "nan"}, "--ad-fill: takes a number from 0 to 1, got 'nan'"},
        {{"--ad-open-fail", "NaN"}, "--ad-open-fail: takes a number from 0 to 1, got 'NaN'"},
        {{"--ad-latency", "nan"}, "--ad-latency: takes a number from 0 up, got 'nan'"},
        {{"--ad-latency", "inf"}, "--ad-latency: takes a number from 0 up, got 'inf'"},
        {{"--ad-fill", "-inf"}, "--ad-fill: takes a number from 0 to 1, got '-inf'"},
        {{"--ad-latency", "1e999"}, "--ad-latency: takes a number from 0 up, got '1e999'"},
        {{"--ad-fill", "0.5x"}, "--ad-fill: takes a number from 0 to 1, got '0.5x'"},
        {{"--ram-mb", "-5"}, "--ram-mb"},
        {{"--platform", "desktop"}, "--platform"},
    };
    for (const Row& r : rows) {
        // Reads two entries, so each row needs an option followed by its value.
        SCOPED_TRACE(r.args[0] + " " + r.args[1]);
        const Parsed p = parse(r.args);
        EXPECT_EQ(p.code, kExitUsage);
        EXPECT_NE(p.err.find(r.message), std::string::npos) << p.err;
    }
}

}  // namespace
}  // namespace furrow::app::testing
