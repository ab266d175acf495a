// The data directory's lock: one holder at a time, whoever it is, and a clear word to the one refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/prefs/prefs_lock.h"
#include "platform/prefs/prefs_store.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace furrow::engine {
namespace {

namespace fs = std::filesystem;
using test_support::ChildResult;
using test_support::put;
using test_support::read_file;
using test_support::run_child;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;

TEST(PrefsLock, OneHolderAtATimeAndTheRefusedOneIsToldWho) {
    const TempDir tmp;
    const fs::path data = tmp.path() / "new" / "furrow";
    {
        PrefsLockResult first = PrefsLock::acquire(data);
        ASSERT_TRUE(first.lock) << first.error;
        EXPECT_TRUE(fs::is_directory(data)) << "taking the lock makes the data directory";
        EXPECT_EQ(read_file(data / "prefs.lock"), std::to_string(::getpid()) + "\n");

        // Another open of the lock file is another holder, in this process too.
        const PrefsLockResult second = PrefsLock::acquire(data);
        EXPECT_FALSE(second.lock);
        EXPECT_TRUE(second.held_elsewhere);
        EXPECT_EQ(second.holder, ::getpid());
        EXPECT_EQ(second.error,
                  "the saved progress in " + data.string() + " is in use by process " + std::to_string(::getpid()));

        // Moving the lock keeps it held.
        PrefsLock moved = std::move(*first.lock);
        first.lock.reset();
        EXPECT_FALSE(PrefsLock::acquire(data).lock);
    }
    EXPECT_EQ(read_file(data / "prefs.lock"), "") << "released: nobody named";
    EXPECT_TRUE(PrefsLock::acquire(data).lock);
}

TEST(PrefsLock, AWaiterGetsItWhenTheHolderLetsGoAndAKilledHolderHoldsNothing) {
    const TempDir tmp;
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const PrefsLockResult got = PrefsLock::acquire(tmp.path());
        char byte = got.lock ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
        if (::read(release[0], &byte, 1) != 1) ::_exit(3);  // until told, or killed
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    const PrefsLockResult refused = PrefsLock::acquire(tmp.path());
    EXPECT_FALSE(refused.lock);
    EXPECT_EQ(refused.holder, holder);

    // Let go while a waiter waits: the waiter gets it.
    const ChildResult waiter = run_child([&](int) {
        ::close(release[0]);
        if (::write(release[1], "x", 1) != 1) return 3;
        return PrefsLock::acquire(tmp.path(), std::chrono::seconds(10)).lock ? 0 : 1;
    });
    EXPECT_TRUE(waiter.ok()) << waiter.describe();
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);

    // A holder killed outright takes its lock with it.
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        const PrefsLockResult got = PrefsLock::acquire(tmp.path());
        if (::write(ready[1], got.lock ? "y" : "n", 1) != 1) ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    EXPECT_FALSE(PrefsLock::acquire(tmp.path()).lock);
    ::kill(killed, SIGKILL);
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    const PrefsLockResult after = PrefsLock::acquire(tmp.path());
    EXPECT_TRUE(after.lock) << after.error;
    EXPECT_EQ(read_file(tmp.path() / "prefs.lock"), std::to_string(::getpid()) + "\n") << "the stale pid is replaced";
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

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
    constexpr int kChanges = 100;
    // Both at once, each in a process of its own that an alarm ends.
    struct Changer {
        pid_t pid = -1;
        int out = -1;
    };
    const auto start = [&](const char* dir) {
        int fds[2];
        if (::pipe(fds) != 0) return Changer{};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            ::alarm(60);
            int acknowledged = 0;
            for (int i = 0; i < kChanges; ++i) {
                PrefsLockResult locked = PrefsLock::acquire(tmp.path() / dir, std::chrono::seconds(10));
                if (!locked.lock) continue;
                Log log;
                PrefsOpenResult opened = PrefsStore::open_strict(tmp.path() / dir, log);
                if (!opened.store) ::_exit(2);
                opened.store->keep_to(locked.lock->guarded_file());
                opened.store->remove_leftover_temp_files();
                opened.store->add_int("Changes", 1);
                if (opened.store->save()) ++acknowledged;
            }
            put(fds[1], std::to_string(acknowledged));
            ::_exit(0);
        }
        ::close(fds[1]);
        return Changer{pid, fds[0]};
    };
    const auto finish = [](Changer c) {
        std::string said;
        char buffer[64];
        for (ssize_t got; (got = ::read(c.out, buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<std::size_t>(got));
        ::close(c.out);
        int status = 0;
        const bool exited =
            c.pid > 0 && ::waitpid(c.pid, &status, 0) == c.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return exited ? said : "the child failed, status " + std::to_string(status);
    };
    const Changer first = start("a"), second = start("b");
    const std::string a = finish(first), b = finish(second);
    EXPECT_EQ(a, std::to_string(kChanges)) << "no save failed";
    EXPECT_EQ(b, std::to_string(kChanges));
    Log log;
    EXPECT_EQ(PrefsStore::open(tmp.path() / "a", log).get_int("Changes"), 2 * kChanges) << "no change lost";
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "a" / "prefs.txt"));
    EXPECT_TRUE(fs::exists(shared.parent_path() / "prefs.lock")) << "the lock beside the shared store";

    // While one game holds it, the other is told whose it is and where its store leads.
    const PrefsLockResult held = PrefsLock::acquire(tmp.path() / "a");
    ASSERT_TRUE(held.lock) << held.error;
    EXPECT_EQ(held.lock->guarded_file(), shared);
    const PrefsLockResult refused = PrefsLock::acquire(tmp.path() / "b");
    EXPECT_FALSE(refused.lock);
    EXPECT_TRUE(refused.held_elsewhere);
    EXPECT_EQ(refused.holder, ::getpid());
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
        EXPECT_FALSE(got.held_elsewhere);
        EXPECT_THAT(got.error, ::testing::StartsWith("the data directory " + data.string() + " cannot be used: "));
        EXPECT_THAT(got.error, HasSubstr(c.why));
    }
}

}  // namespace
}  // namespace furrow::engine
