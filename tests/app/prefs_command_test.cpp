// `furrow prefs`: the saved progress store read and changed from the shell.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/app_fixture.h"

namespace furrow::app::testing {
namespace {

using ::testing::HasSubstr;

class PrefsTest : public ::testing::Test {
protected:
    fs::path data() const { return tmp_.path() / "data"; }
    CliResult prefs(std::vector<std::string> args) {
        args.insert(args.begin(), "prefs");
        args.insert(args.end(), {"--data", data().string()});
        return run_cli(args);
    }

private:
    TempDir tmp_;
};

TEST_F(PrefsTest, SetGetListResetRoundTrip) {
    EXPECT_EQ(prefs({"set", "CoinStatus", "5"}).code, kExitOk);
    CliResult r = prefs({"get", "CoinStatus"});
    EXPECT_EQ(r.code, kExitOk);
    EXPECT_EQ(r.out, "5\n");

    EXPECT_EQ(prefs({"set", "UserCountry", "PK"}).code, kExitOk);
    EXPECT_EQ(prefs({"set", "--string", "Code", "007"}).code, kExitOk);
    EXPECT_EQ(prefs({"set", "Debt", "-12"}).code, kExitOk);
    r = prefs({"list"});
    EXPECT_EQ(r.code, kExitOk);
    EXPECT_EQ(r.out, "Code = \"007\"\nCoinStatus = 5\nDebt = -12\nUserCountry = \"PK\"\n");
    EXPECT_EQ(prefs({"get", "UserCountry"}).out, "\"PK\"\n");
    // An absent key prints what the game reads for it.
    EXPECT_EQ(prefs({"get", "SkipTimeline"}).out, "0\n");

    EXPECT_EQ(prefs({"reset"}).code, kExitOk);
    EXPECT_EQ(prefs({"list"}).out, "");
    EXPECT_EQ(prefs({"get", "CoinStatus"}).out, "0\n");
}

TEST_F(PrefsTest, IntegerTooLargeIsRefusedAndNothingWritten) {
    const CliResult r = prefs({"set", "CoinStatus", "4294967296"});
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_EQ(r.err,
              "furrow prefs set: the integer 4294967296 does not fit in 32 bits (use --string to store it as text)\n");
    EXPECT_FALSE(fs::exists(data()));
}

TEST_F(PrefsTest, DamagedStoreIsReportedStrictlyAndLeftByteForByte) {
    fs::create_directories(data());
    const fs::path file = data() / "prefs.txt";
    const std::string damaged = "furrow-prefs 1\nint \"CoinStatus\" 12\nint \"Level\" twelve\nend 2\n";
    write_file(file, damaged);
    const std::vector<std::vector<std::string>> commands = {
        {"list"}, {"get", "CoinStatus"}, {"set", "CoinStatus", "5"}, {"reset"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        const CliResult r = prefs(command);
        EXPECT_EQ(r.code, kExitFailed);
        EXPECT_EQ(r.out, "");
        // One line, naming the file and the line.
        EXPECT_THAT(r.err, ::testing::StartsWith(file.string() + ":3: "));
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        EXPECT_EQ(read_file(file), damaged);
        EXPECT_EQ(listing(data()), std::vector<std::string>{"prefs.txt"});
    }
}

TEST_F(PrefsTest, BadCommandLinesAreUsageErrorsAndHelpSucceeds) {
    EXPECT_EQ(run_cli({"prefs"}).code, kExitUsage);
    EXPECT_EQ(run_cli({"prefs", "get"}).code, kExitUsage);
    EXPECT_EQ(run_cli({"prefs", "list", "--data", ""}).code, kExitUsage);
    for (const char* command : {"prefs", "run"}) {
        const CliResult r = run_cli({command, "--help"});
        EXPECT_EQ(r.code, kExitOk);
        EXPECT_THAT(r.out, HasSubstr("--help"));
    }
    const CliResult r = run_cli({"prefs", "set", "--help"});
    EXPECT_EQ(r.code, kExitOk);
    EXPECT_THAT(r.out, HasSubstr("--data"));
}

}  // namespace
}  // namespace furrow::app::testing
