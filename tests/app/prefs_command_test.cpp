// `furrow prefs`: the saved progress store read and changed from the shell.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <iostream>

#include "app/game_host.h"
#include "tests/app/app_fixture.h"
#include "tests/support/child_process.h"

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
        // Nothing set aside or written beside it; set and reset leave only the emptied lock file.
        EXPECT_THAT(listing(data()), ::testing::IsSubsetOf({"prefs.lock", "prefs.txt"}));
        EXPECT_EQ(read_file(data() / "prefs.lock"), "");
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

// Writers in separate processes, each setting keys of its own as fast as it can: every write the
// tool acknowledged (exit 0) must be in the store at the end, and the store must read whole. The
// tally is printed.
TEST_F(PrefsTest, TwoWriterProcessesLoseNoAcknowledgedWrite) {
    constexpr int writers = 4, writes = 30;
    std::vector<pid_t> pids;
    std::vector<int> reports;
    for (int w = 0; w < writers; ++w) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            std::string acknowledged;
            for (int n = 0; n < writes; ++n) {
                std::ostringstream out, err;
                Console console{out, err};
                const std::string key = "writer " + std::to_string(w) + " key " + std::to_string(n);
                acknowledged += prefs_set(data(), key, std::to_string(n), false, console) == kExitOk ? 'y' : 'n';
            }
            test_support::put(fds[1], acknowledged);
            ::_exit(0);
        }
        ::close(fds[1]);
        pids.push_back(pid);
        reports.push_back(fds[0]);
    }
    int acknowledged = 0, refused = 0, lost = 0;
    engine::Log log;
    std::vector<std::string> answers;
    for (int w = 0; w < writers; ++w) {
        std::string answer;
        char buffer[256];
        for (ssize_t got; (got = ::read(reports[static_cast<std::size_t>(w)], buffer, sizeof buffer)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(got));
        ::close(reports[static_cast<std::size_t>(w)]);
        int status = 0;
        ASSERT_EQ(::waitpid(pids[static_cast<std::size_t>(w)], &status, 0), pids[static_cast<std::size_t>(w)]);
        ASSERT_EQ(answer.size(), static_cast<std::size_t>(writes)) << "writer " << w << " stopped short";
        answers.push_back(answer);
    }
    engine::PrefsOpenResult opened = engine::PrefsStore::open_strict(data(), log);
    ASSERT_TRUE(opened.store) << "the store was damaged: " << opened.error;
    for (int w = 0; w < writers; ++w) {
        for (int n = 0; n < writes; ++n) {
            if (answers[static_cast<std::size_t>(w)][static_cast<std::size_t>(n)] != 'y') {
                ++refused;
                continue;
            }
            ++acknowledged;
            const std::string key = "writer " + std::to_string(w) + " key " + std::to_string(n);
            if (!opened.store->has_key(key) || opened.store->get_int(key) != n) ++lost;
        }
    }
    std::cout << writers << " writer processes: " << acknowledged << " writes acknowledged, " << lost << " lost, "
              << refused << " refused\n";
    EXPECT_EQ(lost, 0);
    EXPECT_GT(acknowledged, 0);
    EXPECT_EQ(listing(data()), (std::vector<std::string>{"prefs.lock", "prefs.txt"})) << "no temporary file left";
}

// A change made with the tool while the game runs would be reverted by the game's next save: it is
// refused instead, naming the game's process, and the game's progress stands.
TEST_F(PrefsTest, ChangingTheStoreWhileAGameRunsIsRefusedNamingTheGame) {
    CommonOptions common;
    common.data = data().string();
    HostSetup setup = host_options(common, test_build_list);
    {
        GameHost game(std::move(*setup.options));
        game.prefs().set_int("CoinStatus", 9000);
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"set", "CoinStatus", "5"}, std::vector<std::string>{"reset"}}) {
            SCOPED_TRACE(command[0]);
            const CliResult r = prefs(command);
            EXPECT_EQ(r.code, kExitFailed);
            EXPECT_EQ(r.err, "furrow prefs: the saved progress in " + data().string() + " is in use by process " +
                                 std::to_string(::getpid()) + "; nothing was changed\n");
        }
        // Reading does not wait for the game: it shows the last save.
        EXPECT_EQ(prefs({"get", "CoinStatus"}).code, kExitOk);
        game.shutdown();
    }
    EXPECT_EQ(prefs({"get", "CoinStatus"}).out, "9000\n");
    EXPECT_EQ(prefs({"set", "CoinStatus", "5"}).code, kExitOk) << "once the game is gone";
    EXPECT_EQ(prefs({"get", "CoinStatus"}).out, "5\n");
}
}  // namespace
}  // namespace furrow::app::testing

namespace furrow::app::testing {
namespace {

// A mistyped command is named with the one it is closest to, when it is close to any; a command
// of commands is looked into the same way. The version is a success.
TEST(CommandLineWords, AnUnknownCommandIsNamedWithTheClosestOne) {
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    for (const Case& c : std::vector<Case>{
             {{"rnu", "x.furrow"},
              "furrow: there is no command 'rnu'; did you mean 'run'? (furrow --help lists the commands)"},
             {{"prefs", "lsit"},
              "furrow prefs: there is no command 'lsit'; did you mean 'list'? (furrow prefs --help lists the "
              "commands)"},
             {{"harvest"}, "furrow: there is no command 'harvest' (furrow --help lists the commands)"},
             {{"p\x1b[2J"}, "furrow: there is no command 'p\\x1b[2J' (furrow --help lists the commands)"},
         }) {
        const CliResult r = run_cli(c.args);
        EXPECT_EQ(r.code, kExitUsage) << c.said;
        EXPECT_EQ(r.err, c.said + "\n");
    }
    const CliResult version = run_cli({"--version"});
    EXPECT_EQ(version.code, kExitOk);
    EXPECT_THAT(version.out, ::testing::StartsWith("furrow ")) << version.out;
}

}  // namespace
}  // namespace furrow::app::testing
