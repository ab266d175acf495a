// The headless runner: scripts against the test build list, through `furrow run` as main() runs it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "app/game_host.h"
#include "app/runner/runner.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_lock.h"
#include "platform/prefs/prefs_store.h"
#include "tests/app/app_fixture.h"
#include "tests/support/child_process.h"

namespace furrow::app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each test gets its own temporary directory and passes a script through the command line's entry
// point. The store lasts for the whole test, so runs that follow one another in a test see what
// the earlier ones saved.
class RunTest : public ::testing::Test {
protected:
    // The fixture does not create this directory, which lets a test check that a refused run left
    // nothing behind.
    fs::path data() const { return tmp_.path() / "data"; }
    fs::path script() const { return tmp_.path() / "play.script"; }
    // The prefix of a script error: path, line counted from 1, then a colon and a space.
    std::string where(int line) const { return script().string() + ":" + std::to_string(line) + ": "; }

    // Replaces the script at each call but leaves the data directory as it is. The extra options
    // go after --data.
    CliResult run(std::string_view text, std::vector<std::string> extra = {}) {
        write_file(script(), text);
        std::vector<std::string> args{"run", script().string(), "--data", data().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_cli(args);
    }

    // The store as the next launch would read it.
    engine::PrefsStore saved() {
        engine::Log log;
        auto opened = engine::PrefsStore::open_strict(data(), log);
        // Throwing makes a store that cannot be read fail the test with the reader's own message,
        // instead of passing for an empty one.
        if (!opened.store) throw std::runtime_error(opened.error);
        return std::move(*opened.store);
    }

    // The log lines printed that contain `text`, in order.
    static std::vector<std::string> lines_with(const std::string& out, std::string_view text) {
        // The match is a plain substring, so callers include part of the level tag, as in "] frame
        // ", to leave out lines that hold the words further on.
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos) lines.push_back(line);
        return lines;
    }

private:
    TempDir tmp_;
};

TEST_F(RunTest, PassingScriptPrintsTheLogAndSavesTheStore) {
    // The press and the call both reach the handler that logs Ping, so the counter goes to 1 and
    // then 2. A bare 42 is stored as an integer and a quoted "007" as text, and an unwritten key
    // reads as 0. LoadNext needs the frame after it before the new scene can be expected.
    const CliResult r = run(R"(# a set-pref before the first wait acts before any component runs
set-pref StartValue 42
set-pref Greeting "007"
wait 0.1
expect-log "StartValue=42"
expect-scene 0
expect-scene Yard
expect-text Counter "Clicks: 0"
press PlayButton
expect-text Counter "Clicks: 1"
expect-log "[info] Ping 1"
expect-no-log "Ping 2"
expect-no-log "[warning]"
call Probe.Add 5
call Probe.Ping
expect-log "Add 5"
expect-log "Ping 2"
expect-active PlayButton
expect-inactive HiddenButton
expect-inactive Spare
expect-pref StartValue 42
expect-pref Greeting "007"
expect-pref NeverWritten 0
call Probe.LoadNext
frames 1
expect-scene Barn
expect-scene 1
expect-text BarnSign Barn
)");
    // Checked before the exit code, so that a failing script shows its message first.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.code, kExitOk);
    // One line per entry, the text unchanged after the level tag.
    EXPECT_THAT(r.out, HasSubstr("[info] Probe first frame StartValue=42\n[info] Ping 1\n[info] Add 5\n"));

    // Opened again from disk once the run is over, so these values were really saved and not just
    // held in memory.
    const engine::PrefsStore store = saved();
    EXPECT_EQ(store.get_int("StartValue"), 42);
    EXPECT_EQ(store.get_string("Greeting"), "007");
}

TEST_F(RunTest, OnlyTimeCommandsAdvanceFrames) {
    // At 60 frames a second, wait 1.0 ends on frame 60. Setting a pref and checking the scene add
    // none, so the second report is 60 too. Three frames make 63, and 0.25 s and 0.5 s add 15 and
    // 30 to reach 108.
    const CliResult r = run(R"(wait 1.0
call Probe.ReportFrame
set-pref A 1
expect-scene Yard
call Probe.ReportFrame
frames 3
call Probe.ReportFrame
wait 0.25
move 0 0 0.5
call Probe.ReportFrame
)");
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // The tag's bracket in the filter leaves out the line "Probe first frame".
    EXPECT_EQ(lines_with(r.out, "] frame "),
              (std::vector<std::string>{"[info] frame 60", "[info] frame 60", "[info] frame 63", "[info] frame 108"}));
}

// One failing script with the place and the words of its error.
struct FailureCase {
    const char* what;
    const char* script;
    // The line of the command that must fail. Blank lines and comments count: in the "object not
    // found" case the failing command follows one of each and is on the fourth line.
    int line;
    // The message without the file and line prefix and without the final newline, which the loop
    // adds.
    const char* message;
};

TEST_F(RunTest, FailuresReportFileLineExpectedAndGot) {
    const FailureCase cases[] = {
        {"text", "wait 0.1\nexpect-text Counter \"Clicks: 9\"", 2,
         "expected text \"Clicks: 9\" on 'Counter', got \"Clicks: 0\""},
        {"text on an object without a label", "wait 0.1\nexpect-text PlayButton x", 2,
         "expected a text label on 'Canvas/PlayButton', got none"},
        {"scene by name", "wait 0.1\nexpect-scene Barn", 2, "expected scene 'Barn', got build index 0 'Yard'"},
        {"scene before the first frame", "expect-scene 0", 1, "expected scene build index 0, got no scene loaded yet"},
        {"pref value", "set-pref CoinStatus 5\nexpect-pref CoinStatus 6", 2, "expected CoinStatus = 6, got 5"},
        {"pref type", "set-pref CoinStatus 5\nexpect-pref CoinStatus \"5\"", 2, "expected CoinStatus = \"5\", got 5"},
        {"absent pref", "expect-pref UserCountry \"\"", 1, "expected UserCountry = \"\", got no such key"},
        {"log", "wait 0.1\nexpect-log Harvest", 2, "expected a log line containing \"Harvest\", got none in 1 line"},
        {"no-log", "wait 0.1\nexpect-no-log StartValue", 2,
         "expected no log line containing \"StartValue\", got \"[info] Probe first frame StartValue=0\""},
        {"active", "wait 0.1\nexpect-active HiddenButton", 2, "expected 'HiddenButton' active, got inactive"},
        {"inactive", "wait 0.1\nexpect-inactive PlayButton", 2, "expected 'PlayButton' inactive, got active"},
        {"object not found", "wait 0.1\n\n# gone\nexpect-active Scarecrow", 4,
         "expected an object named 'Scarecrow', got none"},
        {"duplicate active names", "wait 0.1\nexpect-active Twin", 2,
         "expected one active object named 'Twin', got 'Canvas/Twin' and 'Hud/Twin'"},
        {"press inactive", "wait 0.1\npress HiddenButton", 2, "expected button 'HiddenButton' active, got inactive"},
        {"press not interactable", "wait 0.1\npress LockedButton", 2,
         "expected button 'LockedButton' interactable, got not interactable"},
        {"press without a button", "wait 0.1\npress Counter", 2, "expected a button on 'Canvas/Counter', got none"},
        {"press duplicate", "wait 0.1\npress Twin", 2,
         "expected one active object named 'Twin', got 'Canvas/Twin' and 'Hud/Twin'"},
        {"call unknown class", "wait 0.1\ncall Scarecrow.Ping", 2,
         "expected a component of class 'Scarecrow', got none"},
        {"call before the scene exists", "call Probe.Ping", 1, "expected a component of class 'Probe', got none"},
        {"call unknown handler", "wait 0.1\ncall Probe.Harvest", 2,
         "expected a handler Probe.Harvest, got none; it publishes Ping, Add(INT), ReportFrame, ReportNetwork, "
         "LoadNext"},
        {"call missing argument", "wait 0.1\ncall Probe.Add", 2, "expected an INT for Probe.Add, got none"},
        {"call extra argument", "wait 0.1\ncall Probe.Ping 3", 2, "expected no argument for Probe.Ping, got 3"},
        {"hold not interactable", "wait 0.1\nhold LockedButton 1", 2,
         "expected button 'LockedButton' interactable, got not interactable"},
        {"log count", "wait 0.1\ncall Probe.Ping\nexpect-log-count Ping 2", 3,
         "expected 2 log lines containing \"Ping\", got 1"},
        {"log after a mark", "wait 0.1\nmark\nexpect-log StartValue", 3,
         "expected a log line containing \"StartValue\" since the mark on line 2, got none in 0 lines"},
        {"no-log after a mark", "wait 0.1\nmark\ncall Probe.Ping\nexpect-no-log Ping", 4,
         "expected no log line containing \"Ping\" since the mark on line 2, got \"[info] Ping 1\""},
        {"log count after a mark", "wait 0.1\ncall Probe.Ping\nmark\nexpect-log-count Ping 1", 4,
         "expected 1 log line containing \"Ping\" since the mark on line 3, got 0"},
        // A script's bytes come back escaped, never raw.
        {"escape bytes in a name", "wait 0.1\npress \"\x1b[2J\x1b]0;owned\x07\"", 2,
         "expected an object named '\\x1b[2J\\x1b]0;owned\\x07', got none"},
        {"escape bytes in a class", "wait 0.1\ncall \"\x1b[H.Ping\"", 2,
         "expected a component of class '\\x1b[H', got none"},
        {"escape bytes in a scene", "wait 0.1\nexpect-scene \"\x1b[2J\"", 2,
         "expected scene '\\x1b[2J', got build index 0 'Yard'"},
        {"escape bytes in a key", "expect-pref \"\x1b[2J\" 1", 1, "expected \"\\x1b[2J\" = 1, got no such key"},
        {"escape bytes in a value", "set-pref UserCountry \"P\x1bK\"\nexpect-pref UserCountry \"PK\"", 2,
         "expected UserCountry = \"PK\", got \"P\\x1bK\""},
    };
    // The cases share one data directory, and a failed script still saves, so their order matters.
    // "absent pref" needs UserCountry unwritten and must stay ahead of the last case, which stores
    // it.
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult r = run(c.script);
        EXPECT_EQ(r.code, kExitFailed);
        // The whole error output is compared, so a second line or a raw control byte fails the
        // case too.
        EXPECT_EQ(r.err, where(c.line) + c.message + "\n");
    }
}

TEST_F(RunTest, MarkStartsTheWindowTheLogExpectationsLookAt) {
    // Two pings come before the first mark, so the third is the only one in its window. The
    // component's counter is not reset by the mark, which is why that line still reads "Ping 3".
    // The second mark empties the window again.
    const CliResult r = run(R"(wait 0.1
call Probe.Ping
call Probe.Ping
expect-log-count "] Ping" 2
expect-log-count "Ping 3" 0
expect-log StartValue
mark
expect-no-log Ping
expect-no-log StartValue
call Probe.Ping
expect-log-count "] Ping" 1
expect-log "Ping 3"
mark
expect-log-count Ping 0
)");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.code, kExitOk);
}

TEST_F(RunTest, PressIsATapAndHoldKeepsTheButtonDownWhileTimeRuns) {
    // wait 0.1 is 6 frames. A press goes down, up and clicks within frame 6; a hold of 0.5 s runs
    // 30 frames and lets go on frame 36.
    const CliResult r = run(R"(wait 0.1
press Lever
hold Lever 0.5
call Probe.ReportFrame
)");
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(lines_with(r.out, "] lever"),
              (std::vector<std::string>{"[info] lever down at frame 6", "[info] lever up at frame 6",
                                        "[info] lever pulled at frame 6", "[info] lever down at frame 6",
                                        "[info] lever up at frame 36", "[info] lever pulled at frame 36"}));
    EXPECT_EQ(lines_with(r.out, "] frame "), std::vector<std::string>{"[info] frame 36"}) << "hold runs its time";
}

// A finger held across other commands, as a recording holds a button between two key presses.
TEST_F(RunTest, TouchHoldsAButtonAcrossCommandsAndLiftsIt) {
    // Unlike hold, touch runs no time itself: the wait between the two touches moves the release
    // to frame 6 + 30 = 36. The second "up" is there to fail, since the finger has already been
    // lifted.
    const CliResult r = run(R"(wait 0.1
touch Lever down
wait 0.5
touch Lever up
touch Lever up
)");
    // The failure comes from the last command alone; the log below shows that the touch before it
    // worked.
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_EQ(lines_with(r.out, "] lever"),
              (std::vector<std::string>{"[info] lever down at frame 6", "[info] lever up at frame 36",
                                        "[info] lever pulled at frame 36"}));
    EXPECT_THAT(r.err, HasSubstr(where(5) + "expected a finger on button 'Lever', got none"));
}

// A finger that slid off the button or was lost: released, and no click.
TEST_F(RunTest, ATouchCancelledLetsGoWithoutTheClick) {
    // The same timing as a normal touch, but the lever logs no pull after it comes up. A second
    // cancel finds no finger and fails.
    const CliResult r = run(R"(wait 0.1
touch Lever down
wait 0.5
touch Lever cancel
touch Lever cancel
)");
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_EQ(lines_with(r.out, "] lever"),
              (std::vector<std::string>{"[info] lever down at frame 6", "[info] lever up at frame 36"}));
    EXPECT_THAT(r.err, HasSubstr(where(5) + "expected a finger on button 'Lever', got none"));
}

// A recording's header line sets the device it replays on; a header this version cannot read
// is refused before anything runs.
TEST_F(RunTest, ARecordingsHeaderSetsTheDeviceAndTheStartScene) {
    // The script's first line carries run options. The scene check passes only if the header's
    // start scene took effect, as a run otherwise starts in Yard.
    CliResult r =
        run("#!furrow run --seed 3 --offline --ram-mb 512 --platform phone --start-scene Barn\n"
            "wait 0.1\nexpect-scene Barn\n");
    EXPECT_EQ(r.code, kExitOk) << r.err;
    r = run("#!furrow run --seed 3 --start-scene Nowhere\nframes 1\n");
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_THAT(r.err, HasSubstr("Nowhere")) << "the header's start scene is the one looked for";
    // The unknown scene in the header does no harm when the command line names another: just the
    // scene finally chosen is looked up.
    r = run("#!furrow run --seed 3 --start-scene Nowhere\nframes 1\n", {"--start-scene", "Yard"});
    EXPECT_EQ(r.code, kExitOk) << "the command line's start scene wins\n" << r.err;
    // Where progress is kept is not for a recording to choose, so --data is refused in a header
    // although the command line takes it.
    r = run("#!furrow run --data /tmp/elsewhere\nframes 1\n");
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_THAT(r.err, HasSubstr(where(1) + "the recording's header line sets --data"));
    r = run("#!furrow run --ram-mb lots\nframes 1\n");
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_THAT(r.err, HasSubstr(where(1) + "the recording's header line: "));
    // Each comparison with a NaN is false, so a range check written as "below the least or above
    // the most" would let it through. These options must refuse it outright.
    for (const char* option : {"--ad-fill", "--ad-latency", "--ad-open-fail"}) {
        r = run("#!furrow run " + std::string(option) + " nan\nframes 1\n");
        EXPECT_EQ(r.code, kExitUsage) << option;
        EXPECT_THAT(r.err, HasSubstr(where(1) + "the recording's header line: " + option + ": takes a number from 0"));
    }
}

TEST_F(RunTest, FailedExpectationStopsTheScriptButStillSaves) {
    // The middle command fails: 5 is stored before it, and the 7 after it is never reached.
    // Finding 5 in the store shows both that the script stopped and that the run still saved.
    const CliResult r = run("set-pref CoinStatus 5\nexpect-pref CoinStatus 6\nset-pref CoinStatus 7\n");
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_EQ(saved().get_int("CoinStatus"), 5);
}

TEST_F(RunTest, QuitEndsTheScriptAndSaves) {
    // The expectation after quit would fail if it ran, so a successful exit shows that the rest of
    // the script was skipped.
    const CliResult r = run("set-pref CoinStatus 3\nquit\nexpect-pref CoinStatus 99\n");
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(saved().get_int("CoinStatus"), 3);
}

TEST_F(RunTest, NetworkSwitchIsSeenByTheDevice) {
    // The run starts with --offline, so the first report finds no network; each switch must be
    // seen by the very next call, with no frame between them.
    const CliResult r = run(R"(wait 0.1
call Probe.ReportNetwork
network on
call Probe.ReportNetwork
network off
call Probe.ReportNetwork
)",
                            {"--offline"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(lines_with(r.out, "network"),
              (std::vector<std::string>{"[info] network not reachable", "[info] network reachable",
                                        "[info] network not reachable"}));
}

TEST_F(RunTest, LogFileTakesTheLogInsteadOfStandardOutput) {
    // The log is put beside the data directory, not inside it.
    const fs::path log = data().parent_path() / "run.log";
    const CliResult r = run("wait 0.1\ncall Probe.Ping\n", {"--log", log.string()});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(r.out, "");
    // The file holds the same tagged lines that standard output would have had, and nothing else.
    EXPECT_EQ(read_file(log), "[info] Probe first frame StartValue=0\n[info] Ping 1\n");
}

TEST_F(RunTest, StartSceneByIndexOrName) {
    // An index given as text and a scene name lead to the same scene, the second in the build
    // list.
    for (const char* scene : {"1", "Barn"}) {
        SCOPED_TRACE(scene);
        const CliResult r = run("wait 0.1\nexpect-scene Barn\nexpect-text BarnSign Barn\n", {"--start-scene", scene});
        EXPECT_EQ(r.code, kExitOk) << r.err;
    }
}

TEST_F(RunTest, UnknownStartSceneIsRefusedBeforeAnythingIsWritten) {
    const fs::path log = data().parent_path() / "run.log";
    // One index past the list's last entry, 3, and one name that is not in the list.
    for (const char* scene : {"7", "Orchard"}) {
        SCOPED_TRACE(scene);
        const CliResult r = run("wait 1\n", {"--start-scene", scene, "--log", log.string()});
        EXPECT_EQ(r.code, kExitUsage);
        EXPECT_THAT(r.err, HasSubstr(": the build list holds 0 Yard, 1 Barn, 2 Field, 3 Kiosk\n"));
        // Neither the store nor the log file exists, so the scene is looked up before either is
        // opened.
        EXPECT_FALSE(fs::exists(data()));
        EXPECT_FALSE(fs::exists(log));
    }
}

TEST_F(RunTest, MissingScriptIsOneLineAndExitTwo) {
    // The script path lies inside the data directory, which does not exist; the check at the end
    // shows that failing to read the script did not create it.
    const CliResult r = run_cli({"run", (data() / "none.script").string(), "--data", data().string()});
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_EQ(r.err, "furrow run: cannot read " + (data() / "none.script").string() + ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(data()));
}

TEST_F(RunTest, ScriptNamesAndLogLinesAreShownEscaped) {
    const std::string odd = (data().parent_path() / "odd").string();
    // The escape byte in the file name must come out as the four characters \x1b, so that a name
    // cannot move the cursor or clear the terminal.
    const CliResult missing = run_cli({"run", odd + "\x1b[2J.script", "--data", data().string()});
    EXPECT_EQ(missing.err, "furrow run: cannot read " + odd + "\\x1b[2J.script: No such file or directory\n");

    // This script does exist, so its odd name reaches the other place where it is shown: the
    // prefix of a failed expectation.
    write_file(odd + "\x1b]0;t\x07.script", "wait 0.1\nexpect-log nothing-like-it");
    const CliResult failed = run_cli({"run", odd + "\x1b]0;t\x07.script", "--data", data().string()});
    EXPECT_EQ(failed.code, kExitFailed);
    EXPECT_THAT(failed.err, ::testing::StartsWith(odd + "\\x1b]0;t\\x07.script:2: "));
}

// Refused before the first frame, with nothing of the script run: a directory that cannot keep
// the progress, or one another run is using. Each case is one even root cannot write past.
TEST_F(RunTest, ADataDirectoryThatCannotKeepProgressIsRefusedBeforePlay) {
    // A way to make a data directory unusable, with the reason the run must give.
    struct Case {
        const char* name;
        // A function, because each case needs its file put in place after the loop has cleared the
        // directory, not while the table is built.
        std::function<fs::path()> data_dir;
        const char* message;
    };
    const Case cases[] = {
        {"a file where the directory should be",
         [&] {
             write_file(data(), "x");
             return data();
         },
         "is a regular file, not a directory; nothing was played"},
        {"a parent that is a file",
         [&] {
             write_file(data(), "x");
             return data() / "furrow";
         },
         "is a regular file, not a directory; nothing was played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away what the case before left at this path; here that is a regular file, not a
        // directory.
        fs::remove_all(data());
        const fs::path dir = c.data_dir();
        // Written by hand because the run helper would pass data() as the directory, and the
        // second case needs a path below it.
        write_file(script(), "set-pref CoinStatus 5\nwait 0.1\n");
        const CliResult r = run_cli({"run", script().string(), "--data", dir.string()});
        EXPECT_EQ(r.code, kExitFailed);
        EXPECT_THAT(r.err,
                    ::testing::StartsWith("furrow run: the data directory " + dir.string() + " cannot be used: "));
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        EXPECT_EQ(r.out, "") << "not a frame ran";
    }

    // No room for a save, as a full disk: a file-size limit fails the writes even for root.
    fs::remove_all(data());
    // Done in a child process: the signal setting and the size limit belong to the whole process,
    // and a lowered hard limit would stay in force for the tests that follow. SIGXFSZ is ignored
    // so that a write past the limit returns an error instead of ending the child.
    const test_support::ChildResult full = test_support::run_child([&](int out) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 16 << 10 is 16384 bytes, as both soft and hard limit. It applies to each file's size, so
        // writes below it still succeed.
        const rlimit limit{16 << 10, 16 << 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Runs the script left by the last case above, on a data directory that no longer exists.
        const CliResult r = run_cli({"run", script().string(), "--data", data().string()});
        // The child's error text goes to the parent, which checks it as full.output; the returned
        // code becomes full.code.
        test_support::put(out, r.err);
        return r.code;
    });
    EXPECT_EQ(full.code, kExitFailed) << full.describe();
    EXPECT_THAT(full.output, ::testing::StartsWith("furrow run: progress could not be saved in " + data().string()));
    EXPECT_THAT(full.output, HasSubstr("File too large; nothing was played"));
}

TEST_F(RunTest, ASecondRunOnTheSameDataIsRefusedNamingTheFirst) {
    // The lock is held by this test for as long as `first` lives, which must be past the run
    // below. The run is in the same process, so the message names this process, and the lock has
    // to refuse a second holder even there.
    const engine::PrefsLockResult first = engine::PrefsLock::acquire(data());
    ASSERT_TRUE(first.lock);
    const CliResult r = run("set-pref CoinStatus 5\nwait 0.1\n");
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_EQ(r.err, "furrow run: the saved progress in " + data().string() + " is in use by process " +
                         std::to_string(::getpid()) +
                         "; quit that game first, or pass --data DIR to play on another store\n");
    EXPECT_EQ(r.out, "");
    // Only the store file is checked: the directory itself exists by now, since the lock lives in
    // it.
    EXPECT_FALSE(fs::exists(data() / "prefs.txt"));
}

TEST_F(RunTest, GotoWalksTheFarmerUntilItTouchesTheTarget) {
    // The number is the longest time allowed, in seconds. The log line is expected straight after
    // goto, with no wait, so the touch has been logged by the time goto ends.
    const CliResult r = run(R"(wait 0.1
goto Well 10
expect-log "Well touched by Farmer"
goto Marker 10
)");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.code, kExitOk);
}

TEST_F(RunTest, GotoEndsOnATargetThatDestroysItselfWhenTouched) {
    // The touch removes the target, so goto has to accept that as its arrival and not wait for an
    // object it can no longer find.
    const CliResult r = run(R"(wait 0.1
goto Stile 10
expect-log "Stile touched by Farmer"
)");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.code, kExitOk);
}

TEST_F(RunTest, GotoFailsWithItsLineWhenTimeRunsOut) {
    // The last command would fail with a message of its own if the script went on, as the run
    // never leaves Yard.
    const CliResult r = run("wait 0.1\ngoto Faraway 2\nexpect-scene Barn\n");
    EXPECT_EQ(r.code, kExitFailed);
    // Checked in two pieces because the position and distance between them depend on how far the
    // walk got.
    EXPECT_THAT(r.err, HasSubstr(where(2) + "expected to reach 'Faraway' within 2 s, got 'Farmer' "));
    EXPECT_THAT(r.err, HasSubstr(" m away\n"));
}

TEST_F(RunTest, GotoDrivesTheRunningVehicleAheadBehindAndToAPoint) {
    // In Field it is the tractor that goto moves, not the farmer, as the touch lines show. The
    // limits are longer than on foot, and Post is reached without a touch line being expected.
    const CliResult r = run(R"(wait 0.1
goto Gate 60
expect-log "Gate touched by Tractor"
goto Shed 60
expect-log "Shed touched by Tractor"
goto Post 60
)",
                            {"--start-scene", "Field"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.code, kExitOk);
}

// Between frames, the way the runner executes a script, with the host at hand.
class HostTest : public ::testing::Test {
protected:
    // Builds the host as the command line does, but with a sink that keeps the log for the test to
    // search. The options are moved into the host, so the sink has to be set before that.
    HostTest() {
        CommonOptions common;
        common.data = (tmp_.path() / "data").string();
        HostSetup setup = host_options(common, test_build_list);
        setup.options->log_sinks = {&log_};
        host_ = std::make_unique<GameHost>(std::move(*setup.options));
        runner_ = std::make_unique<runner::ScriptRunner>(*host_, log_);
    }
    // Shutdown runs in the destructor's body, while the runner, the log sink and the directory are
    // still alive.
    ~HostTest() override { host_->shutdown(); }

    // Parses the text and runs its commands one after another on the same runner, so what one call
    // sets, such as a held stick, lasts into the next. Each command must end with Status::next: a
    // failure or a quit fails the test. A fatal check here leaves this helper but not the test
    // that called it.
    void execute(std::string_view text) {
        const runner::ParseResult parsed = runner::parse_script(text, "t");
        ASSERT_TRUE(parsed.script) << parsed.error;
        for (const runner::Command& c : parsed.script->commands) {
            const auto outcome = runner_->execute(c);
            ASSERT_EQ(outcome.status, runner::Status::next) << outcome.message;
        }
    }

    // Reads the saved file while the host is still running, so it shows the last save and not the
    // values in memory. A store that does not open and a missing key both give nullopt.
    std::optional<std::int32_t> on_disk(std::string_view key) {
        engine::Log log;
        auto opened = engine::PrefsStore::open_strict(tmp_.path() / "data", log);
        if (!opened.store || !opened.store->has_key(key)) return std::nullopt;
        return opened.store->get_int(key);
    }

    engine::Object& object(std::string_view name) { return *host_->engine().find_objects(name).at(0); }

    // Members are destroyed in reverse order: the runner before the host it refers to, the host
    // before the sink it logs to, and the directory last.
    TempDir tmp_;
    engine::CaptureSink log_;
    std::unique_ptr<GameHost> host_;
    std::unique_ptr<runner::ScriptRunner> runner_;
};

TEST_F(HostTest, BackgroundSavesTheStoreAndBothNotificationsReachComponents) {
    execute("frames 1\nset-pref CoinStatus 7");
    // set-pref has changed the value in memory, but nothing has been saved yet; that makes the 7
    // found after "background" the work of that command.
    EXPECT_EQ(on_disk("CoinStatus"), std::nullopt);
    execute("background");
    EXPECT_EQ(on_disk("CoinStatus"), 7);
    EXPECT_TRUE(log_.contains("Probe went to the background"));
    EXPECT_FALSE(log_.contains("Probe came back"));
    execute("foreground");
    EXPECT_TRUE(log_.contains("Probe came back"));
}

TEST_F(HostTest, ACommandEnteredAsActingBetweenFramesCannotRunOne) {
    // The definition claims to act between frames while its action advances one. The runner has to
    // catch the contradiction itself, since the parser is not involved here.
    const runner::CommandDef wrong{"sneak",
                                   {},
                                   "runs a frame it says it does not",
                                   runner::kBetweenFrames,
                                   [](runner::ScriptRunner& run, const runner::Command&) { return run.advance(1); }};
    runner::Command command;
    command.def = &wrong;
    EXPECT_THROW(runner_->execute(command), std::logic_error);
    // The count is still zero, so the frame was refused before it ran and not noticed afterwards.
    EXPECT_EQ(runner_->frames(), 0u);
}

TEST_F(HostTest, MoveHoldsTheInputForItsTimeThenReleasesIt) {
    // One frame first, so that the scene and its farmer exist before the position is read.
    execute("frames 1");
    const engine::Vec3 start = object("Farmer").position();
    // Full left for one second. The farmer must cover more than 2 m along x without drifting in z.
    execute("move -1 0 1");
    const engine::Vec3 moved = object("Farmer").position() - start;
    EXPECT_LT(moved.x, -2.0f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
    EXPECT_EQ(host_->input().horizontal(), 0.0f);
    EXPECT_EQ(host_->input().vertical(), 0.0f);
    // One frame from the first command and 60 from the move; releasing the input takes no frame of
    // its own.
    EXPECT_EQ(runner_->frames(), 61u);
}

// The stick and the brake stay held from frame to frame, even where a component clears the input
// between them, until the script changes them; a move takes the stick over.
TEST_F(HostTest, StickAndBrakeHoldAcrossFramesUntilChanged) {
    execute("frames 1");
    const engine::Vec3 start = object("Farmer").position();
    execute("stick 1 0\nbrake on\nframes 30");
    EXPECT_EQ(host_->input().horizontal(), 1.0f);
    EXPECT_TRUE(host_->input().brake());
    // Stands in for a component that clears the input. The stick must be back after the next
    // frames, because the runner sets it again.
    host_->input().clear();
    execute("frames 30");
    EXPECT_EQ(host_->input().horizontal(), 1.0f) << "held again every frame";
    // Sixty frames at full stick, 30 on each side of the clear; the distance shows that the farmer
    // kept walking.
    EXPECT_GT(object("Farmer").position().x - start.x, 3.0f);
    // The frame at the end lets the runner pass on the changed stick and brake before they are
    // read.
    execute("stick 0 0\nbrake off\nframes 1");
    EXPECT_EQ(host_->input().horizontal(), 0.0f);
    EXPECT_FALSE(host_->input().brake());
    // The stick points forward when the move starts. The extra frame after the move would bring
    // that back if the runner still remembered it.
    execute("stick 0 1\nmove 1 0 0.1\nframes 1");
    EXPECT_EQ(host_->input().vertical(), 0.0f) << "a move takes the stick over and leaves it at rest";
}

TEST(FindNamedObject, ActiveBeforeInactiveAndFirstInactiveWhenNoneActive) {
    engine::Engine engine;
    // Created inactive, which also hides its children: the Label and the Hint below it count as
    // inactive though neither is switched off itself.
    engine::Object& parent = engine.create_object("Panel", nullptr, false);
    engine.create_object("Label", &parent);
    engine::Object& shown = engine.create_object("Label");
    engine::Object& first_hidden = engine.create_object("Hint", &parent);
    engine.create_object("Hint", nullptr, false);

    // The visible Label wins although the hidden one was created first.
    EXPECT_EQ(runner::find_named_object(engine, "Label").object, &shown);
    // Both Hints are hidden, one by its parent and one by itself, so the order of creation
    // decides.
    EXPECT_EQ(runner::find_named_object(engine, "Hint").object, &first_hidden);
    EXPECT_EQ(runner::object_path(first_hidden), "Panel/Hint");
}

}  // namespace
}  // namespace furrow::app::testing
