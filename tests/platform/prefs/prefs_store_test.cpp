// The saved progress store over a real file in a temporary directory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/PrefsKeys.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs_store.h"
#include "tests/support/temp_dir.h"

namespace furrow::engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

fs::path damaged_name(const fs::path& file, int n) {
    fs::path out = file;
    out += ".damaged-" + std::to_string(n);
    return out;
}

class PrefsStoreTest : public ::testing::Test {
protected:
    fs::path file() const { return dir.path() / "prefs.txt"; }
    std::vector<LogEntry> logged(LogLevel level) const {
        std::vector<LogEntry> out;
        for (const auto& entry : sink.entries())
            if (entry.level == level) out.push_back(entry);
        return out;
    }

    TempDir dir;
    Log log;
    CaptureSink sink;
    ScopedSink scoped{log, sink};
};

TEST_F(PrefsStoreTest, FreshInstallReadsDefaultsAndWritesNothing) {
    const fs::path data = dir.path() / "not" / "made";
    const PrefsStore store = PrefsStore::open(data, log);
    for (const std::string_view key : prefs_keys::IntKeys) {
        EXPECT_EQ(store.get_int(key), 0) << key;
        EXPECT_FALSE(store.has_key(key)) << key;
    }
    for (const std::string_view key : prefs_keys::StringKeys)
        EXPECT_EQ(store.get_string(key), "") << key;
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(sink.entries().empty());
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(PrefsStoreTest, WritesAreReadAtOnceButReachTheFileOnlyOnSave) {
    PrefsStore store = PrefsStore::open(dir.path(), log);
    store.set_int("CoinStatus", 1200);
    store.set_string("UserCountry", "PK");
    EXPECT_EQ(store.get_int("CoinStatus"), 1200);
    EXPECT_EQ(store.get_int("coinstatus", -1), -1);
    EXPECT_EQ(store.get_string("UserCountry"), "PK");
    EXPECT_TRUE(store.dirty());
    EXPECT_FALSE(fs::exists(file()));

    // A key holding the other type reads as the fallback; a write replaces the type.
    EXPECT_EQ(store.get_int("UserCountry", 7), 7);
    EXPECT_EQ(store.get_string("CoinStatus", "none"), "none");
    store.set_string("CoinStatus", "lots");
    EXPECT_EQ(store.get_int("CoinStatus", 7), 7);
    EXPECT_TRUE(store.has_key("CoinStatus"));

    ASSERT_TRUE(store.save());
    EXPECT_FALSE(store.dirty());
    store.set_string("UserCountry", "PK");
    EXPECT_FALSE(store.dirty()) << "an unchanged value leaves nothing to save";

    store.erase("CoinStatus");
    EXPECT_FALSE(store.has_key("CoinStatus"));
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.save());
    store.clear();
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(PrefsStore::open(dir.path(), log).get_string("UserCountry"), "PK") << "clear() is unsaved";
}

TEST_F(PrefsStoreTest, AwkwardKeysAndValuesSurviveAReload) {
    using std::string_literals::operator""s;
    const std::vector<PrefsEntry> written = {
        // in key order, as entries() lists them
        {"", std::int32_t{1}},
        {"Big Red \"Farmall\" 1939", std::int32_t{1}},
        {"CoinStatus", std::numeric_limits<std::int32_t>::max()},
        {"LevelStatus", std::numeric_limits<std::int32_t>::min()},
        {"Traktör ÖZ-7 🚜", "unicode ✓ \xff\xfe"s},
        {"back\\slash", "C:\\farm\\"s},
        {"empty", ""s},
        {"end 0", "furrow-prefs 1\nend 0\n"s},
        {"line\nbreak\ttab\rreturn", "two\nlines"s},
        {"nul\0byte"s, "\0\x01\x1f\x7f"s},
        {"zero", std::int32_t{0}},
    };
    PrefsStore store = PrefsStore::open(dir.path() / "a" / "b", log);
    for (const auto& entry : written) {
        if (const auto* number = std::get_if<std::int32_t>(&entry.value))
            store.set_int(entry.key, *number);
        else
            store.set_string(entry.key, std::get<std::string>(entry.value));
    }
    ASSERT_TRUE(store.save());

    const fs::path saved = dir.path() / "a" / "b" / "prefs.txt";
    const std::string bytes = read_file(saved);
    EXPECT_THAT(bytes, StartsWith("furrow-prefs 1\n"));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<std::ptrdiff_t>(written.size()) + 2)
        << "one line per entry:\n"
        << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "end 11\n");

    PrefsOpenResult reloaded = PrefsStore::open_strict(dir.path() / "a" / "b", log);
    ASSERT_TRUE(reloaded.store) << reloaded.error;
    EXPECT_EQ(reloaded.store->entries(), written);
    EXPECT_FALSE(reloaded.store->dirty());

    ASSERT_TRUE(reloaded.store->save());
    EXPECT_EQ(read_file(saved), bytes) << "saving what was read rewrites the same bytes";
    EXPECT_TRUE(sink.entries().empty());
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    int line;
    const char* what;
};

const std::string H = "furrow-prefs 1\n";

const std::vector<DamagedCase> damaged_cases = {
    {"empty file", "", 1, "missing header"},
    {"no header", "int \"a\" 1\nend 1\n", 1, "missing header"},
    {"newer version", "furrow-prefs 2\nend 0\n", 1, "unsupported version \"2\""},
    {"unknown type", H + "float \"a\" 1.5\nend 1\n", 2, "unknown entry type \"float\""},
    {"unquoted key", H + "int CoinStatus 1\nend 1\n", 2, "expected a quoted string"},
    {"unterminated key", H + "int \"a 1\nend 1\n", 2, "unterminated"},
    {"unquoted string value", H + "string \"a\" PK\nend 1\n", 2, "expected a quoted string"},
    {"unknown escape", H + "string \"a\" \"\\q\"\nend 1\n", 2, "unknown escape"},
    {"short hex escape", H + "string \"a\" \"\\x4\"\nend 1\n", 2, "two hex digits"},
    {"raw control byte", H + "string \"a\" \"x\x01y\"\nend 1\n", 2, "control byte 0x01"},
    {"text after a string", H + "string \"a\" \"b\" \"c\"\nend 1\n", 2, "after the value"},
    {"int just above 32 bits", H + "int \"a\" 2147483648\nend 1\n", 2, "outside 32 bits"},
    {"int just below 32 bits", H + "int \"a\" -2147483649\nend 1\n", 2, "outside 32 bits"},
    {"int beyond 64 bits", H + "int \"a\" 99999999999999999999999\nend 1\n", 2, "outside 32 bits"},
    {"int with trailing text", H + "int \"a\" 12abc\nend 1\n", 2, "bad int value"},
    {"quoted int", H + "int \"a\" \"1\"\nend 1\n", 2, "bad int value"},
    {"missing value", H + "int \"a\"\nend 1\n", 2, "value after the key"},
    {"duplicate key", H + "int \"a\" 1\nstring \"a\" \"x\"\nend 2\n", 3, "duplicate key \"a\" (first on line 2)"},
    {"cut inside an entry", H + "int \"a\" 1\nstring \"b\" \"hal", 3, "unterminated"},
    {"cut before the trailer", H + "int \"a\" 1\nint \"b\" 2\n", 4, "missing end line"},
    {"header only", H, 2, "missing end line"},
    {"wrong count", H + "int \"a\" 1\nend 2\n", 3, "counts 2 entries but the file has 1"},
    {"count cut short", H + "int \"a\" 1\nend \n", 3, "bad entry count"},
    {"text after the trailer", H + "end 0\nint \"a\" 1\n", 3, "after the end line"},
    {"blank line after the trailer", H + "end 0\n\n", 3, "after the end line"},
    {"blank line", H + "int \"a\" 1\n\nend 1\n", 3, "empty line"},
};

TEST_F(PrefsStoreTest, DamagedFilesAreReportedOrSetAsideNeverLost) {
    for (const DamagedCase& c : damaged_cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        const fs::path path = here.path() / "prefs.txt";
        write_file(path, c.bytes);

        PrefsOpenResult strict = PrefsStore::open_strict(here.path(), log);
        EXPECT_FALSE(strict.store);
        EXPECT_THAT(strict.error, StartsWith(path.string() + ":" + std::to_string(c.line) + ": "));
        EXPECT_THAT(strict.error, HasSubstr(c.what));
        EXPECT_EQ(read_file(path), c.bytes);
        EXPECT_EQ(names_in(here.path()), std::vector<std::string>{"prefs.txt"});

        sink.clear();
        PrefsStore store = PrefsStore::open(here.path(), log);
        EXPECT_TRUE(store.entries().empty());
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(read_file(damaged_name(path, 1)), c.bytes);
        const auto warnings = logged(LogLevel::warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0].text, HasSubstr(strict.error));
        EXPECT_THAT(warnings[0].text, HasSubstr(damaged_name(path, 1).string()));

        // The next damage gets the next name; the first set-aside is kept.
        write_file(path, c.bytes + "x");
        sink.clear();
        PrefsStore again = PrefsStore::open(here.path(), log);
        EXPECT_EQ(read_file(damaged_name(path, 1)), c.bytes);
        EXPECT_EQ(read_file(damaged_name(path, 2)), c.bytes + "x");
        ASSERT_EQ(logged(LogLevel::warning).size(), 1u);
        EXPECT_THAT(logged(LogLevel::warning)[0].text, HasSubstr(damaged_name(path, 2).string()));

        again.set_int("CoinStatus", 100);
        ASSERT_TRUE(again.save());
        EXPECT_EQ(PrefsStore::open(here.path(), log).get_int("CoinStatus"), 100);
        EXPECT_EQ(names_in(here.path()),
                  (std::vector<std::string>{"prefs.txt", "prefs.txt.damaged-1", "prefs.txt.damaged-2"}));
    }
}

TEST_F(PrefsStoreTest, UnreadableFileIsReportedOrSetAside) {
    // A directory in the file's place cannot be read, even by root.
    fs::create_directory(file());
    write_file(file() / "inside", "kept");

    const PrefsOpenResult strict = PrefsStore::open_strict(dir.path(), log);
    EXPECT_FALSE(strict.store);
    EXPECT_THAT(strict.error, StartsWith(file().string() + ": cannot read: "));

    PrefsStore store = PrefsStore::open(dir.path(), log);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(read_file(damaged_name(file(), 1) / "inside"), "kept");
    ASSERT_EQ(logged(LogLevel::warning).size(), 1u);
    EXPECT_THAT(logged(LogLevel::warning)[0].text, HasSubstr(strict.error));
    EXPECT_THAT(logged(LogLevel::warning)[0].text, HasSubstr(damaged_name(file(), 1).string()));
    EXPECT_TRUE(store.save());
}

TEST_F(PrefsStoreTest, SaveIntoAFileInsteadOfADirectoryFails) {
    const fs::path data = dir.path() / "data";
    write_file(data, "not a directory");
    PrefsStore store = PrefsStore::open(data, log);
    store.set_int("CoinStatus", 5);

    EXPECT_FALSE(store.save());
    const auto errors = logged(LogLevel::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].text, HasSubstr((data / "prefs.txt").string()));
    EXPECT_EQ(read_file(data), "not a directory");
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.get_int("CoinStatus"), 5);
}

// Exit codes of the child in the write-failure test.
enum : int { failed_cleanly = 0, save_succeeded = 1, not_logged = 2, not_dirty = 3 };

TEST_F(PrefsStoreTest, FailedWriteLeavesTheOldFile) {
    {
        PrefsStore store = PrefsStore::open(dir.path(), log);
        store.set_int("CoinStatus", 1000);
        ASSERT_TRUE(store.save());
    }
    const std::string old = read_file(file());

    // A file-size limit makes write() fail even for root; set it in a child so the test runner keeps none.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log child_log;
        CaptureSink child_sink;
        child_log.add_sink(&child_sink);
        PrefsStore store = PrefsStore::open(dir.path(), child_log);
        store.set_string("Filler", std::string(4096, 'x'));
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int code = failed_cleanly;
        if (store.save())
            code = save_succeeded;
        else if (!child_sink.contains("cannot save progress to " + file().string()))
            code = not_logged;
        else if (!store.dirty())
            code = not_dirty;
        child_log.remove_sink(&child_sink);
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "child died, status " << status;
    EXPECT_EQ(WEXITSTATUS(status), failed_cleanly);
    EXPECT_EQ(read_file(file()), old);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"prefs.txt"}) << "no temp file left behind";
}

TEST_F(PrefsStoreTest, ReadOnlyDirectoryKeepsOldAndDamagedFiles) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    const auto read_only = [&] { fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec); };
    const auto writable = [&] { fs::permissions(dir.path(), fs::perms::owner_all); };

    {
        PrefsStore store = PrefsStore::open(dir.path(), log);
        store.set_int("CoinStatus", 1000);
        ASSERT_TRUE(store.save());
    }
    const std::string old = read_file(file());
    read_only();
    PrefsStore store = PrefsStore::open(dir.path(), log);
    store.set_int("CoinStatus", 2000);
    EXPECT_FALSE(store.save());
    EXPECT_EQ(read_file(file()), old);
    ASSERT_EQ(logged(LogLevel::error).size(), 1u);
    EXPECT_THAT(logged(LogLevel::error)[0].text, HasSubstr(file().string()));

    // A damaged file that cannot be moved aside must not be saved over once the directory opens up.
    writable();
    write_file(file(), "damaged");
    read_only();
    sink.clear();
    PrefsStore stuck = PrefsStore::open(dir.path(), log);
    EXPECT_TRUE(stuck.entries().empty());
    ASSERT_EQ(logged(LogLevel::error).size(), 1u);
    EXPECT_THAT(logged(LogLevel::error)[0].text, HasSubstr("moved aside"));
    stuck.set_int("CoinStatus", 3000);
    EXPECT_FALSE(stuck.save());
    EXPECT_EQ(read_file(file()), "damaged");

    writable();
    ASSERT_TRUE(stuck.save());
    EXPECT_EQ(read_file(damaged_name(file(), 1)), "damaged");
    EXPECT_EQ(PrefsStore::open(dir.path(), log).get_int("CoinStatus"), 3000);
}

constexpr int snapshot_keys = 20;

std::string snapshot_key(int i) { return "key " + std::to_string(i); }

// Runs in a child until killed: continues from the snapshot on disk, saving whole snapshots, and
// writes one byte to READY_FD after its first save.
[[noreturn]] void save_snapshots(const fs::path& dir, int ready_fd) {
    Log log;
    PrefsStore store = PrefsStore::open(dir, log);
    for (std::int32_t k = store.get_int(snapshot_key(0)) + 1;; ++k) {
        for (int i = 0; i < snapshot_keys; ++i)
            store.set_int(snapshot_key(i), k);
        store.set_string("label", "snapshot " + std::to_string(k));
        if (!store.save()) ::_exit(3);
        if (ready_fd >= 0) {
            if (::write(ready_fd, "s", 1) != 1) ::_exit(4);
            ::close(ready_fd);
            ready_fd = -1;
        }
    }
}

TEST_F(PrefsStoreTest, KilledSaverLeavesAWholeEarlierSnapshot) {
    std::mt19937 rng(1939);
    std::uniform_int_distribution<int> pause_us(0, 4000);
    std::int32_t last = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            save_snapshots(dir.path(), ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        const ssize_t got = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(pause_us(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_EQ(got, 1) << "the saver stopped before its first save, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver exited by itself with " << WEXITSTATUS(status);

        sink.clear();
        const PrefsStore store = PrefsStore::open(dir.path(), log);
        ASSERT_TRUE(sink.entries().empty()) << sink.texts().front();
        const std::int32_t k = store.get_int(snapshot_key(0));
        for (int i = 1; i < snapshot_keys; ++i)
            ASSERT_EQ(store.get_int(snapshot_key(i)), k) << snapshot_key(i);
        ASSERT_EQ(store.get_string("label"), "snapshot " + std::to_string(k));
        ASSERT_GT(k, last) << "the round's first save must be on disk";
        last = k;
    }
    EXPECT_FALSE(fs::exists(damaged_name(file(), 1)));
}

}  // namespace
}  // namespace furrow::engine
