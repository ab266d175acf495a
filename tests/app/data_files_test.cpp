// The files beside the saved progress, against the game itself: what someone leaves at their names
// (a FIFO, a line cut short) neither hangs nor garbles a run, and an output a run is asked to write
// never lands on one of them. Each run is in a child that an alarm ends, since the fault guarded
// against is a run that never returns.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "app/autoplay/autoplay_command.h"
#include "app/play/play_command.h"
#include "tests/app/app_fixture.h"
#include "tests/support/child_process.h"

namespace furrow::app::testing {
namespace {

using ::testing::HasSubstr;

// The furrow command line with the game's own scenes.
CliResult run_game(const std::vector<std::string>& args) {
    CommandLine cli;
    runner::add_run_command(cli);
    autoplay::add_autoplay_command(cli);
    play::add_play_command(cli);
    return run_on(cli, args);
}

// In a child under an alarm; the child's exit status is the run's, its output what it printed.
test_support::ChildResult in_child(const std::vector<std::string>& args) {
    return test_support::run_child(
        [&](int out) {
            const CliResult r = run_game(args);
            test_support::put(out, r.out + r.err);
            return r.code;
        },
        30);
}

void make_fifo(const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << at; }

class DataFiles : public ::testing::Test {
protected:
    fs::path base() const { return tmp_.path(); }
    fs::path data() const { return tmp_.path() / "data"; }
    fs::path script() const { return tmp_.path() / "play.furrow"; }

private:
    TempDir tmp_;
};

// A first start that answers the cookie question: analytics, consent and the ad network's
// preferences all write their files (with --platform ios the tracking answer too).
constexpr const char* kFirstStart = "frames 1\ntracking allow\nframes 2\npress yesButton\nwait 1.5\n";

TEST_F(DataFiles, WhatStandsAtASideFilesNameNeitherHangsNorGarblesTheGame) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& data)> make;
        std::function<void(const fs::path& data, const std::string& printed)> check;
    };
    const Case cases[] = {
        {"a FIFO at the analytics events", [](const fs::path& d) { make_fifo(d / "analytics.jsonl"); },
         [](const fs::path& d, const std::string& printed) {
             EXPECT_THAT(printed, HasSubstr("analytics: cannot write " + (d / "analytics.jsonl").string() +
                                            ": it is a FIFO, not a regular file; events are kept in memory only"));
             EXPECT_TRUE(fs::is_fifo(d / "analytics.jsonl"));
         }},
        {"a FIFO at the consent answers' old temporary name",
         [](const fs::path& d) { make_fifo(d / "consent.json.tmp"); },
         [](const fs::path& d, const std::string&) {
             EXPECT_THAT(read_file(d / "consent.json"), HasSubstr("\"answer\""));
         }},
        {"a FIFO at the ad network's preferences' old temporary name",
         [](const fs::path& d) { make_fifo(d / "ad_preferences.json.tmp"); },
         [](const fs::path& d, const std::string&) {
             EXPECT_EQ(read_file(d / "ad_preferences.json"), "{\"gad_has_consent_for_cookies\":1}\n");
         }},
        {"a FIFO at the tracking answer's old temporary name",
         [](const fs::path& d) { make_fifo(d / "tracking.json.tmp"); },
         [](const fs::path& d, const std::string&) {
             EXPECT_EQ(read_file(d / "tracking.json"), "{\"status\":\"AUTHORIZED\"}\n");
         }},
        {"an analytics line cut short by a killed game",
         [](const fs::path& d) { write_file(d / "analytics.jsonl", "{\"name\":\"x\""); },
         [](const fs::path& d, const std::string&) {
             const std::string lines = read_file(d / "analytics.jsonl");
             EXPECT_THAT(lines, ::testing::StartsWith("{\"name\":\"x\"\n{\"name\":\"app_open\",")) << lines;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data());
        fs::create_directories(data());
        c.make(data());
        write_file(script(), kFirstStart);
        const test_support::ChildResult run =
            in_child({"run", script().string(), "--data", data().string(), "--platform", "ios"});
        ASSERT_TRUE(run.ok()) << run.describe();
        c.check(data(), run.output);
    }
}

// --log or --record naming the saved progress or a file beside it is a usage error, found before
// the store is read or anything is opened.
TEST_F(DataFiles, AnOutputOnAFileOfTheDataDirectoryIsRefusedBeforeAnythingIsTouched) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // the output option last
        std::function<fs::path(const fs::path& data)> output;
        const char* message;
    };
    const auto store = [](const fs::path& d) { return d / "prefs.txt"; };
    const Case cases[] = {
        {"run --log the store", {"run", "SCRIPT", "--log"}, store, "would write over the saved progress (prefs.txt)"},
        {"autoplay --log the store", {"autoplay", "--log"}, store, "would write over the saved progress (prefs.txt)"},
        {"play --log the analytics events",
         {"play", "--log"},
         [](const fs::path& d) { return d / "analytics.jsonl"; },
         "would write over the analytics events (analytics.jsonl)"},
        {"play --record the store", {"play", "--record"}, store, "would write over the saved progress (prefs.txt)"},
        {"run --log a link to the store",
         {"run", "SCRIPT", "--log"},
         [](const fs::path& d) {
             fs::create_symlink(d / "prefs.txt", d.parent_path() / "engine.log");
             return d.parent_path() / "engine.log";
         },
         "would write over the saved progress (prefs.txt)"},
        {"run --log a FIFO",
         {"run", "SCRIPT", "--log"},
         [](const fs::path& d) {
             make_fifo(d.parent_path() / "pipe.log");
             return d.parent_path() / "pipe.log";
         },
         "it is a FIFO, not a regular file"},
    };
    const std::string progress = "furrow-prefs 1\nint \"CoinStatus\" 7000\nend 1\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data());
        fs::remove(base() / "engine.log");
        fs::remove(base() / "pipe.log");
        fs::create_directories(data());
        write_file(data() / "prefs.txt", progress);
        write_file(data() / "analytics.jsonl", "{\"name\":\"app_open\"}\n");
        write_file(script(), "wait 1\n");
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(a == "SCRIPT" ? script().string() : a);
        args.push_back(c.output(data()).string());
        args.insert(args.end(), {"--data", data().string()});
        const test_support::ChildResult r = in_child(args);
        ASSERT_TRUE(r.exited) << r.describe();
        EXPECT_EQ(r.code, kExitUsage) << r.output;
        EXPECT_THAT(r.output, HasSubstr(c.message));
        EXPECT_EQ(read_file(data() / "prefs.txt"), progress) << "the store as it was";
        EXPECT_EQ(listing(data()), (std::vector<std::string>{"analytics.jsonl", "prefs.txt"})) << "not even locked";
        EXPECT_EQ(read_file(data() / "analytics.jsonl"), "{\"name\":\"app_open\"}\n");
    }
}

}  // namespace
}  // namespace furrow::app::testing
