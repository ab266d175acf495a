// The data directory's lock: one holder at a time, whoever it is, and a clear word to the one refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/prefs/file_rules.h"
#include "platform/prefs/prefs_lock.h"
#include "platform/prefs/prefs_store.h"
#include "tests/support/child_task.h"
#include "tests/support/temp_dir.h"

namespace furrow::engine {
namespace {

namespace fs = std::filesystem;
using test_support::ChildIo;
using test_support::ChildResult;
using test_support::ChildTask;
using test_support::read_file;
using test_support::RunningChild;
using test_support::TempDir;
using test_support::Words;
using test_support::write_file;
using ::testing::HasSubstr;

const std::string kOwnPid = std::to_string(process_id());

TEST(PrefsLock, OneHolderAtATimeAndTheRefusedOneIsToldWho) {
    const TempDir tmp;
    const fs::path data = tmp.path() / "new" / "furrow";
    {
        PrefsLockResult first = PrefsLock::acquire(data);
        ASSERT_TRUE(first.lock) << first.error;
        EXPECT_TRUE(fs::is_directory(data)) << "taking the lock makes the data directory";
        EXPECT_EQ(read_file(data / "prefs.lock"), kOwnPid + "\n");

        // Another open of the lock file is another holder, in this process too.
        const PrefsLockResult second = PrefsLock::acquire(data);
        EXPECT_FALSE(second.lock);
        EXPECT_TRUE(second.held_elsewhere);
        EXPECT_EQ(second.holder, process_id());
        EXPECT_EQ(second.error, "the saved progress in " + data.string() + " is in use by process " + kOwnPid);

        // Moving the lock keeps it held.
        PrefsLock moved = std::move(*first.lock);
        first.lock.reset();
        EXPECT_FALSE(PrefsLock::acquire(data).lock);
    }
    EXPECT_EQ(read_file(data / "prefs.lock"), "") << "released: nobody named";
    EXPECT_TRUE(PrefsLock::acquire(data).lock);
}

// Holds the lock of the data directory named by the word until told to let go, or killed; puts "y"
// once it holds it.
const ChildTask kHolder{"lock.holder", [](ChildIo& io, const Words& words) {
                            const PrefsLockResult got = PrefsLock::acquire(words.at(0));
                            io.put(got.lock ? "y" : "n: " + got.error);
                            return io.wait_told() ? 0 : 3;
                        }};

// Is refused the lock of the data directory named by the word, says so, then waits for it.
const ChildTask kWaiter{"lock.waiter", [](ChildIo& io, const Words& words) {
                            if (PrefsLock::acquire(words.at(0)).lock) return 2;
                            io.put("refused");
                            return PrefsLock::acquire(words.at(0), std::chrono::seconds(10)).lock ? 0 : 1;
                        }};

TEST(PrefsLock, AWaiterGetsItWhenTheHolderLetsGoAndAKilledHolderHoldsNothing) {
    const TempDir tmp;
    const Words data = {tmp.path().string()};
    RunningChild holder(kHolder, data);
    ASSERT_EQ(holder.output(1), "y");
    const PrefsLockResult refused = PrefsLock::acquire(tmp.path());
    EXPECT_FALSE(refused.lock);
    EXPECT_EQ(refused.holder, holder.pid());

    // Let go while a waiter waits: the waiter gets it.
    RunningChild waiter(kWaiter, data);
    ASSERT_EQ(waiter.output(7), "refused");
    holder.tell();
    const ChildResult let_go = holder.wait(), waited = waiter.wait();
    EXPECT_TRUE(let_go.ok()) << let_go.describe();
    EXPECT_TRUE(waited.ok()) << waited.describe();

    // A holder killed outright takes its lock with it.
    RunningChild killed(kHolder, data);
    ASSERT_EQ(killed.output(1), "y");
    EXPECT_FALSE(PrefsLock::acquire(tmp.path()).lock);
    killed.kill();
    EXPECT_EQ(killed.wait().signal, SIGKILL);
    const PrefsLockResult after = PrefsLock::acquire(tmp.path());
    EXPECT_TRUE(after.lock) << after.error;
    EXPECT_EQ(read_file(tmp.path() / "prefs.lock"), kOwnPid + "\n") << "the stale pid is replaced";
}

const ChildTask kEnds{"lock.ends", [](ChildIo&, const Words&) { return 0; }};

pid_t ended_process() {
    RunningChild child(kEnds);
    const pid_t pid = child.pid();
    child.wait();
    return pid;
}

// What a holder that is gone may have left in the lock file; none of it holds the lock.
TEST(PrefsLock, WhatAnEndedHolderLeftHoldsNothing) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"an empty file, as a released lock is", ""},
        {"the pid of a process that has ended", std::to_string(ended_process())},
        {"this process's own pid, from an earlier process that had it", kOwnPid + "\n"},
        {"no pid at all", "furrow\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir tmp;
        const fs::path lock = tmp.path() / "prefs.lock";
        write_file(lock, c.text);
        // Well older than a holder takes to write its pid in.
        fs::last_write_time(lock, fs::file_time_type::clock::now() - std::chrono::hours(1));
        const PrefsLockResult got = PrefsLock::acquire(tmp.path());
        ASSERT_TRUE(got.lock) << got.error;
        EXPECT_EQ(read_file(lock), kOwnPid + "\n");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tmp.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"prefs.lock"}) << "nothing left beside it";
    }
}

// Changes the store of the data directory named by the word a hundred times, each under the lock
// as `furrow prefs set` does, and puts how many saves were acknowledged.
constexpr int kChanges = 100;
const ChildTask kChanger{"lock.changer", [](ChildIo& io, const Words& words) {
                             int acknowledged = 0;
                             for (int i = 0; i < kChanges; ++i) {
                                 PrefsLockResult locked = PrefsLock::acquire(words.at(0), std::chrono::seconds(10));
                                 if (!locked.lock) continue;
                                 Log log;
                                 PrefsOpenResult opened = PrefsStore::open_strict(words.at(0), log);
                                 if (!opened.store) return 2;
                                 opened.store->keep_to(locked.lock->guarded_file());
                                 opened.store->remove_leftover_temp_files();
                                 opened.store->add_int("Changes", 1);
                                 if (opened.store->save()) ++acknowledged;
                             }
                             io.put(std::to_string(acknowledged));
                             return 0;
                         }};

// Two data directories whose stores are links to one file: each game's saves go to that file, so
// the lock beside it makes them take turns. Two processes change the store a hundred times each,
// as `furrow prefs set` does, and every change acknowledged is there at the end.
TEST(PrefsLock, DataDirectoriesLinkedToOneStoreTakeTurnsOnIt) {
    const TempDir tmp;
    const fs::path shared = tmp.path() / "synced" / "prefs.txt";
    fs::create_directories(shared.parent_path());
    for (const char* dir : {"a", "b"}) {
        fs::create_directories(tmp.path() / dir);
        fs::create_symlink(shared, tmp.path() / dir / "prefs.txt");
    }
    {
        // Both at once, each in a process of its own.
        RunningChild first(kChanger, {(tmp.path() / "a").string()}, {.seconds = 60});
        RunningChild second(kChanger, {(tmp.path() / "b").string()}, {.seconds = 60});
        const ChildResult a = first.wait(), b = second.wait();
        ASSERT_TRUE(a.ok()) << a.describe();
        ASSERT_TRUE(b.ok()) << b.describe();
        EXPECT_EQ(a.output, std::to_string(kChanges)) << "no save failed";
        EXPECT_EQ(b.output, std::to_string(kChanges));
    }
    Log log;
    EXPECT_EQ(PrefsStore::open(tmp.path() / "a", log).get_int("Changes"), 2 * kChanges) << "no change lost";
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "a" / "prefs.txt"));

    // While one game holds it, the other is told whose it is and where its store leads.
    const PrefsLockResult held = PrefsLock::acquire(tmp.path() / "a");
    ASSERT_TRUE(held.lock) << held.error;
    EXPECT_EQ(held.lock->guarded_file(), shared);
    EXPECT_EQ(read_file(shared.parent_path() / "prefs.lock"), kOwnPid + "\n") << "the lock beside the shared store";
    const PrefsLockResult refused = PrefsLock::acquire(tmp.path() / "b");
    EXPECT_FALSE(refused.lock);
    EXPECT_TRUE(refused.held_elsewhere);
    EXPECT_EQ(refused.holder, process_id());
    EXPECT_THAT(refused.error, HasSubstr("(its prefs.txt leads to " + shared.string() + ") is in use by process"));

    // A link changed to lead elsewhere during the session is not followed by a save.
    PrefsStore store = PrefsStore::open(tmp.path() / "a", log);
    store.keep_to(held.lock->guarded_file());
    fs::remove(tmp.path() / "a" / "prefs.txt");
    fs::create_symlink(tmp.path() / "unguarded.txt", tmp.path() / "a" / "prefs.txt");
    store.set_int("Changes", 0);
    EXPECT_FALSE(store.save());
    EXPECT_THAT(store.last_save_error(), HasSubstr("the file this session holds the lock of"));
    EXPECT_FALSE(fs::exists(tmp.path() / "unguarded.txt"));
}

// data_dir builds the obstacle under the given directory and returns the path to lock; why is the
// part of the error that must name the obstacle.
struct UnusableCase {
    const char* name;
    std::function<fs::path(const fs::path& tmp)> data_dir;
    const char* why;
};

// Cases even root cannot write past.
TEST(PrefsLock, AnUnusableDataDirectoryIsNamedBeforeAnythingIsPlayed) {
    const std::vector<UnusableCase> cases = {
        {"a file where the directory should be",
         [](const fs::path& t) {
             write_file(t / "furrow", "x");
             return t / "furrow";
         },
         "furrow is a regular file, not a directory"},
        {"a parent that is a file",
         [](const fs::path& t) {
             write_file(t / "share", "x");
             return t / "share" / "a" / "furrow";
         },
         "share is a regular file, not a directory"},
        {"a directory where the lock file should be",
         [](const fs::path& t) {
             fs::create_directories(t / "furrow" / "prefs.lock");
             return t / "furrow";
         },
         "prefs.lock is a directory, not a regular file"},
        {"a link where the lock file should be",
         [](const fs::path& t) {
             fs::create_directories(t / "furrow");
             fs::create_symlink("/dev/null", t / "furrow" / "prefs.lock");
             return t / "furrow";
         },
         "prefs.lock is a symbolic link"},
    };
    for (const UnusableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir tmp;
        const fs::path data = c.data_dir(tmp.path());
        const PrefsLockResult got = PrefsLock::acquire(data);
        EXPECT_FALSE(got.lock);
        // Tells "cannot be used" apart from "in use", so a caller does not wait for a holder that
        // does not exist.
        EXPECT_FALSE(got.held_elsewhere);
        // The error opens with the directory asked for and then names the real obstacle, which may
        // lie higher up: for share/a/furrow it is share.
        EXPECT_THAT(got.error, ::testing::StartsWith("the data directory " + data.string() + " cannot be used: "));
        EXPECT_THAT(got.error, HasSubstr(c.why));
    }
}

}  // namespace
}  // namespace furrow::engine
