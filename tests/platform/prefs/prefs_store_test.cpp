// The saved progress store over a real file in a temporary directory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/PrefsKeys.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs_lock.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/saturating.h"
#include "tests/support/child_task.h"
#include "tests/support/odd_files.h"
#include "tests/support/temp_dir.h"

namespace furrow::engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using test_support::ChildIo;
using test_support::ChildResult;
using test_support::ChildTask;
using test_support::read_file;
using test_support::run_child;
using test_support::RunningChild;
using test_support::TempDir;
using test_support::Words;
using test_support::write_file;

// Runs the saved progress store against real files and checks the bytes, names, modes and log
// entries it leaves behind. Tests on the fixture start from a fresh temporary directory with a
// capturing sink on the log, drive a store there, then look at the directory itself as well as at
// a reopened store. Where both opens are tried on one bad file, the strict one comes first,
// because it leaves the file in place while the lenient one moves it aside. Work that may hang, be
// killed or run into a resource limit goes to a child process, which answers through its exit code
// or its output.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no specified order, so they are sorted here to let
    // callers compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Appends to the file name itself: += on a path adds text without a separator, where / would name
// something inside the file. With n = 2, "prefs.txt" becomes "prefs.txt.damaged-2". The tests
// expect numbering to start at 1.
fs::path damaged_name(const fs::path& file, int n) {
    fs::path out = file;
    out += ".damaged-" + std::to_string(n);
    return out;
}

// Gives a test its own directory, log and record of what was logged. No store is opened here,
// since many tests must first put something at the store's path.
class PrefsStoreTest : public ::testing::Test {
protected:
    fs::path file() const { return dir.path() / "prefs.txt"; }
    // Copies out the entries of one level, in the order they were logged, so a test can count
    // warnings or errors without being upset by other levels.
    std::vector<LogEntry> logged(LogLevel level) const {
        std::vector<LogEntry> out;
        for (const auto& entry : sink.entries())
            if (entry.level == level) out.push_back(entry);
        return out;
    }

    TempDir dir;
    Log log;
    CaptureSink sink;
    // Declared last so that it is built after the log and the sink it is given, and destroyed
    // before either of them.
    ScopedSink scoped{log, sink};
};

TEST_F(PrefsStoreTest, FreshInstallReadsDefaultsAndWritesNothing) {
    // Neither this directory nor its parent exists, so the last check below shows that opening a
    // store creates no directories.
    const fs::path data = dir.path() / "not" / "made";
    const PrefsStore store = PrefsStore::open(data, log);
    // Runs through the game's own key lists, so a key added there is covered without a change
    // here. An absent int reads as 0 and an absent string as empty, and has_key still tells
    // absence from a stored 0.
    for (const std::string_view key : prefs_keys::IntKeys) {
        EXPECT_EQ(store.get_int(key), 0) << key;
        EXPECT_FALSE(store.has_key(key)) << key;
    }
    for (const std::string_view key : prefs_keys::StringKeys)
        EXPECT_EQ(store.get_string(key), "") << key;
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(store.dirty());
    // A missing file is the normal first start, not damage: nothing is logged for it.
    EXPECT_TRUE(sink.entries().empty());
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(PrefsStoreTest, WritesAreReadAtOnceButReachTheFileOnlyOnSave) {
    PrefsStore store = PrefsStore::open(dir.path(), log);
    store.set_int("CoinStatus", 1200);
    store.set_string("UserCountry", "PK");
    EXPECT_EQ(store.get_int("CoinStatus"), 1200);
    // Keys are case-sensitive. The fallback of -1 cannot be mistaken for the ordinary default of 0
    // or for the 1200 stored under the other spelling.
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

    // Erasing a key that exists counts as a change, so the store is dirty again and the save that
    // follows drops the key from the file.
    store.erase("CoinStatus");
    EXPECT_FALSE(store.has_key("CoinStatus"));
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.save());
    // Empties the store in memory only. The last save still held UserCountry, so a second store
    // opened on the same directory reads "PK".
    store.clear();
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(PrefsStore::open(dir.path(), log).get_string("UserCountry"), "PK") << "clear() is unsaved";
}

TEST_F(PrefsStoreTest, AwkwardKeysAndValuesSurviveAReload) {
    using std::string_literals::operator""s;
    // Byte order puts upper case before lower case, hence "Traktör" ahead of "back". The s suffix
    // matters for the texts with a NUL in them: a plain literal would end at the first one. The
    // "end 0" entry holds a whole empty store as its value, which would be taken for a header and
    // trailer if its newlines were written raw.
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
        // get_if gives null when the entry holds a string, so the else branch can take the string
        // without a check of its own.
        if (const auto* number = std::get_if<std::int32_t>(&entry.value))
            store.set_int(entry.key, *number);
        else
            store.set_string(entry.key, std::get<std::string>(entry.value));
    }
    // The store was opened two levels below anything that exists, so this save has to create both
    // directories.
    ASSERT_TRUE(store.save());

    const fs::path saved = dir.path() / "a" / "b" / "prefs.txt";
    const std::string bytes = read_file(saved);
    EXPECT_THAT(bytes, StartsWith("furrow-prefs 1\n"));
    // Eleven entries plus the header and the end line make 13 newlines. A newline written raw from
    // a key or value would raise the count.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<std::ptrdiff_t>(written.size()) + 2)
        << "one line per entry:\n"
        << bytes;
    EXPECT_THAT(bytes, ::testing::MatchesRegex("(.|\n)*\nend 11 crc32 [0-9a-f]{8}\n"));

    PrefsOpenResult reloaded = PrefsStore::open_strict(dir.path() / "a" / "b", log);
    ASSERT_TRUE(reloaded.store) << reloaded.error;
    // Compares order, types and values together, so an int that came back as a string of the same
    // digits would fail too.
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

// The header line that nearly all the cases start with. It must stay above the table:
// namespace-scope objects in one source file are initialised in order of definition, and the
// table's strings are built from it.
const std::string H = "furrow-prefs 1\n";

// The end line a save writes after BODY.
std::string end_line(std::size_t entries, std::string_view body) {
    // Eight hex digits and the terminating NUL. The %08x pads with leading zeros, so a small
    // checksum still has eight digits, as the format demands.
    char sum[9];
    std::snprintf(sum, sizeof sum, "%08x", static_cast<unsigned>(crc32(body)));
    // The checksum covers the header and the entries, not the end line that carries it. For a body
    // of just the header the result is "end 0 crc32 ", eight digits and a newline.
    return "end " + std::to_string(entries) + " crc32 " + sum + "\n";
}
std::string upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char may hold.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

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
    {"end line without its newline", H + "int \"a\" 1\nend 1", 3, "cut short (no newline)"},
    {"checksum of other content", H + "int \"a\" 2\n" + end_line(1, H + "int \"a\" 1\n"), 3,
     "does not match the content"},
    {"edited by hand", H + "int \"CoinStatus\" 9000\n" + end_line(1, H + "int \"CoinStatus\" 90\n"), 3,
     "edited by hand without removing the checksum"},
    {"upper-case checksum digits", H + "end 0 crc32 " + upper(end_line(0, H).substr(12)), 2, "bad checksum"},
    {"checksum too short", H + "end 0 crc32 1234567\n", 2, "bad checksum"},
    {"checksum misspelt", H + "end 0 crc33 12345678\n", 2, "expected \"crc32\""},
    {"text after the checksum", H + end_line(0, H).substr(0, 20) + " x\n", 2, "bad checksum"},
};

// Takes each malformed file through the strict open, two lenient opens and a save. The bytes must
// survive somewhere at each step: in place after the strict open, under a numbered name after a
// lenient one.
TEST_F(PrefsStoreTest, DamagedFilesAreReportedOrSetAsideNeverLost) {
    for (const DamagedCase& c : damaged_cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        const fs::path path = here.path() / "prefs.txt";
        write_file(path, c.bytes);

        // Has to come before the lenient open, which takes the file away. Its error text is also
        // used below, where the lenient open's warning must contain it.
        PrefsOpenResult strict = PrefsStore::open_strict(here.path(), log);
        EXPECT_FALSE(strict.store);
        EXPECT_THAT(strict.error, StartsWith(path.string() + ":" + std::to_string(c.line) + ": "));
        EXPECT_THAT(strict.error, HasSubstr(c.what));
        EXPECT_EQ(read_file(path), c.bytes);
        EXPECT_EQ(names_in(here.path()), std::vector<std::string>{"prefs.txt"});

        // Starts the record afresh so that the warning counted below can only come from the
        // lenient open.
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
        // The extra "x" makes the second damaged file differ from the first, so these two reads
        // show which one landed under which name. Had the first name been reused, the earlier
        // bytes would be gone.
        EXPECT_EQ(read_file(damaged_name(path, 1)), c.bytes);
        EXPECT_EQ(read_file(damaged_name(path, 2)), c.bytes + "x");
        ASSERT_EQ(logged(LogLevel::warning).size(), 1u);
        EXPECT_THAT(logged(LogLevel::warning)[0].text, HasSubstr(damaged_name(path, 2).string()));

        // Setting damage aside must leave a usable store: the change is saved under the normal
        // name and both set-aside files stay beside it.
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
    // Something inside the directory lets the test see later that it was moved whole, contents
    // included, rather than replaced by an empty one.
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
    // Succeeds because the directory has been moved away, which frees the name for a regular file.
    EXPECT_TRUE(store.save());
}

TEST_F(PrefsStoreTest, SaveIntoAFileInsteadOfADirectoryFails) {
    const fs::path data = dir.path() / "data";
    write_file(data, "not a directory");
    // Opening gives no error entry even though the data directory is a regular file; the one error
    // counted below comes from the save.
    PrefsStore store = PrefsStore::open(data, log);
    store.set_int("CoinStatus", 5);

    EXPECT_FALSE(store.save());
    const auto errors = logged(LogLevel::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].text, HasSubstr((data / "prefs.txt").string()));
    EXPECT_EQ(read_file(data), "not a directory");
    // A failed save keeps both the value and the dirty mark, so the change is still in memory and
    // a later save can try again.
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.get_int("CoinStatus"), 5);
}

// Exit codes of the child in the write-failure test.
enum : int { failed_cleanly = 0, save_succeeded = 1, not_logged = 2, not_dirty = 3 };

// Saves a change larger than the child may write to the store of the data directory named by the
// word.
const ChildTask kSaveTooMuch{
    "store.save_too_much", [](ChildIo&, const Words& words) {
        const fs::path dir = words.at(0);
        Log child_log;
        CaptureSink child_sink;
        child_log.add_sink(&child_sink);
        PrefsStore store = PrefsStore::open(dir, child_log);
        // The 4096 bytes of filler exceed the 1024 byte limit the test sets for the child, so the
        // write cannot complete.
        store.set_string("Filler", std::string(4096, 'x'));
        // The checks run from worst to mildest, and the first that applies gives the exit code:
        // the save went through, its failure was not logged with the file's path, or the change
        // was no longer marked unsaved.
        int code = failed_cleanly;
        if (store.save())
            code = save_succeeded;
        else if (!child_sink.contains("cannot save progress to " + (dir / "prefs.txt").string()))
            code = not_logged;
        else if (!store.dirty())
            code = not_dirty;
        // The log was given a pointer to the sink, and the sink is destroyed before the log
        // because it was declared after it. Removing it first leaves no dangling pointer in the
        // log.
        child_log.remove_sink(&child_sink);
        return code;
    }};

TEST_F(PrefsStoreTest, FailedWriteLeavesTheOldFile) {
    {
        PrefsStore store = PrefsStore::open(dir.path(), log);
        store.set_int("CoinStatus", 1000);
        ASSERT_TRUE(store.save());
    }
    // Taken as raw bytes, so the comparison after the failed save does not depend on the store's
    // own reader.
    const std::string old = read_file(file());

    // A file-size limit makes write() fail even for root; set in a child so the test runner keeps none.
    const ChildResult child = run_child(kSaveTooMuch, {dir.path().string()}, {.file_size = 1024});
    // On POSIX systems a write past a file-size limit also raises SIGXFSZ, which ends the process
    // by default. The child must therefore be seen to exit normally before its code means
    // anything.
    ASSERT_TRUE(child.exited) << child.describe();
    EXPECT_EQ(child.code, failed_cleanly);
    EXPECT_EQ(read_file(file()), old);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"prefs.txt"}) << "no temp file left behind";
}

TEST_F(PrefsStoreTest, ReadOnlyDirectoryKeepsOldAndDamagedFiles) {
    // Permission bits do not stop root, so the saves expected to fail below would succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    // Read and execute still allow listing the directory and opening files in it, while creating,
    // renaming and removing entries need the write permission that is taken away.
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
    // Drops the error from the failed save above; otherwise the count of one below would be wrong.
    sink.clear();
    PrefsStore stuck = PrefsStore::open(dir.path(), log);
    EXPECT_TRUE(stuck.entries().empty());
    ASSERT_EQ(logged(LogLevel::error).size(), 1u);
    EXPECT_THAT(logged(LogLevel::error)[0].text, HasSubstr("moved aside"));
    stuck.set_int("CoinStatus", 3000);
    // The lenient open could not move the damaged file, so the store remembers that it is still in
    // the way. Saving fails rather than replacing the only copy of those bytes.
    EXPECT_FALSE(stuck.save());
    EXPECT_EQ(read_file(file()), "damaged");

    writable();
    // The same store now finishes what its open could not: the save first moves the damaged file
    // to its numbered name, then writes the new one, with the value set while it was stuck.
    ASSERT_TRUE(stuck.save());
    EXPECT_EQ(read_file(damaged_name(file(), 1)), "damaged");
    EXPECT_EQ(PrefsStore::open(dir.path(), log).get_int("CoinStatus"), 3000);
}

// Every key in a snapshot gets the same number, so a file mixing two saves would show as keys that
// disagree.
constexpr int snapshot_keys = 20;

std::string snapshot_key(int i) { return "key " + std::to_string(i); }

// Runs in a child until killed, as a game session would: takes the lock of the data directory
// named by the word, clears what the last killed session left, continues from the snapshot on disk
// saving whole snapshots (with a filler large enough that kills often land inside a write), and
// puts "s" after its first save.
const ChildTask kSaveSnapshots{"store.save_snapshots", [](ChildIo& io, const Words& words) {
                                   const fs::path dir = words.at(0);
                                   Log log;
                                   // Held for as long as the process lives, since the loop below
                                   // never ends by itself except on a failed save. The test then
                                   // finds out whether a kill frees it.
                                   const PrefsLockResult locked = PrefsLock::acquire(dir);
                                   // Differs from the 3 returned for a failed save, so the test's
                                   // description of the child tells the two apart.
                                   if (!locked.lock) return 5;
                                   PrefsStore store = PrefsStore::open(dir, log);
                                   // Done only once the lock is held: without it, the temporary
                                   // file could belong to another session still in the middle of a
                                   // save.
                                   store.remove_leftover_temp_files();
                                   bool said = false;
                                   // Carries on from the number on disk, so it keeps rising from
                                   // round to round. A fresh store reads 0 and starts at 1; one
                                   // killed with 12 on disk starts the next round at 13.
                                   for (std::int32_t k = store.get_int(snapshot_key(0)) + 1;; ++k) {
                                       for (int i = 0; i < snapshot_keys; ++i)
                                           store.set_int(snapshot_key(i), k);
                                       store.set_string("label", "snapshot " + std::to_string(k));
                                       // The size runs through 0 to 6 times 16384 bytes as k
                                       // rises: k = 13 gives 98304 bytes and k = 14 gives none.
                                       // Saves thus both grow and shrink the file, and a leftover
                                       // tail of a longer one would be noticed.
                                       store.set_string("filler",
                                                        std::string(static_cast<std::size_t>(k % 7) << 14, 'x'));
                                       if (!store.save()) return 3;
                                       // Said once, after a save has succeeded. The parent waits
                                       // for it before it starts its pause, so a kill never comes
                                       // before the round has something new on disk.
                                       if (!said) io.put("s");
                                       said = true;
                                   }
                               }};

// FURROW_KILL_ROUNDS sets how many kills (40 by default); the tally is printed.
TEST_F(PrefsStoreTest, KilledSaverLeavesAWholeEarlierSnapshotAndNoLeftovers) {
    const char* rounds_env = std::getenv("FURROW_KILL_ROUNDS");
    // atoi gives 0 for text that is not a number, and then the loop runs no rounds at all.
    const int rounds = rounds_env ? std::atoi(rounds_env) : 40;
    // A fixed seed repeats the same pauses from run to run, though where a kill lands still
    // depends on the machine's timing.
    std::mt19937 rng(1939);
    // Up to 4 milliseconds after the first save, so that kills fall at different points of the
    // saves that follow.
    std::uniform_int_distribution<int> pause_us(0, 4000);
    std::int32_t last = 0;
    int survived = 0, leftovers_cleared = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RunningChild saver(kSaveSnapshots, {dir.path().string()});
        const std::string said = saver.output(1);
        ::usleep(static_cast<useconds_t>(pause_us(rng)));
        saver.kill();
        const ChildResult ended = saver.wait();
        // Checked after the kill and the wait, not right after reading, so that a failure can
        // report how the child ended and leaves no child running.
        ASSERT_EQ(said, "s") << "the saver stopped before its first save: " << ended.describe();
        // The loop has no successful way out, so an exit of any kind means that taking the lock or
        // saving failed. Being ended by the signal is the expected result.
        ASSERT_FALSE(ended.exited) << "the saver exited by itself: " << ended.describe();

        // The next session: the lock is free, the store whole, and the killed save's file goes.
        const PrefsLockResult locked = PrefsLock::acquire(dir.path());
        ASSERT_TRUE(locked.lock) << locked.error;
        sink.clear();
        PrefsStore store = PrefsStore::open(dir.path(), log);
        // Any log entry here means the open found something wrong with the file. The message is
        // built only when the assertion fails, so front() is not called on an empty list.
        ASSERT_TRUE(sink.entries().empty()) << sink.texts().front();
        const std::int32_t k = store.get_int(snapshot_key(0));
        for (int i = 1; i < snapshot_keys; ++i)
            ASSERT_EQ(store.get_int(snapshot_key(i)), k) << snapshot_key(i);
        ASSERT_EQ(store.get_string("label"), "snapshot " + std::to_string(k));
        // The child began at last + 1 and reported a finished save, so at least that number must
        // be there. An equal value would mean that an acknowledged save was lost.
        ASSERT_GT(k, last) << "the round's first save must be on disk";
        last = k;
        // Counted for the printed tally but not asserted, because a kill between two writes leaves
        // nothing to clear. What must hold is the listing on the next line.
        leftovers_cleared += store.remove_leftover_temp_files();
        ASSERT_EQ(names_in(dir.path()), (std::vector<std::string>{"prefs.lock", "prefs.txt"}));
        ++survived;
    }
    // The name would exist if any round's open had found a damaged file and set it aside, so one
    // check at the end covers them all.
    EXPECT_FALSE(fs::exists(damaged_name(file(), 1)));
    std::cout << rounds << " saves killed, " << survived << " left a whole earlier snapshot and no leftovers once "
              << "the next session started (" << leftovers_cleared << " half-written temporary files cleared)\n";
}

TEST_F(PrefsStoreTest, EarlierVersionsFilesWithoutAChecksumAreReadAndGainOneOnSave) {
    // The end line has the count alone. Such a file must be accepted even by the strict open.
    const std::string earlier = H + "int \"CoinStatus\" 1200\nstring \"UserCountry\" \"PK\"\nend 2\n";
    write_file(file(), earlier);
    PrefsOpenResult opened = PrefsStore::open_strict(dir.path(), log);
    ASSERT_TRUE(opened.store) << opened.error;
    EXPECT_EQ(opened.store->get_int("CoinStatus"), 1200);
    EXPECT_EQ(opened.store->get_string("UserCountry"), "PK");

    // No value was changed since the open, yet this save must still rewrite the file, or it would
    // not gain its checksum.
    ASSERT_TRUE(opened.store->save());
    const std::string body = H + "int \"CoinStatus\" 1200\nstring \"UserCountry\" \"PK\"\n";
    EXPECT_EQ(read_file(file()), body + end_line(2, body));
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, while Clang is asked through __has_feature.
// The separate branch keeps that call away from compilers that do not have it.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// What sits at the store's name when it is not a regular file. Each open runs in a child that an
// alarm ends, since the failure being guarded against is a read that never returns.
struct SpecialCase {
    const char* name;
    // Puts the special file at the path it is given. It returns void because the ASSERT macros
    // used in some of the cases contain a bare return; a failure there leaves the function, not
    // the test.
    std::function<void(const fs::path& file)> make;
    const char* what;
};

// Opens the store of the data directory named by the word strictly, as the prefs tool does, and
// puts why it cannot be read.
const ChildTask kOpenStrict{"store.open_strict", [](ChildIo& io, const Words& words) {
                                // A runaway read dies here rather than taking the machine's memory; the address
                                // sanitizer reserves more address space than any such limit allows.
                                if (!kAddressSanitizer) {
                                    // One GiB for both the soft and the hard limit, well under the
                                    // 4 GiB file used below, so reading that file whole into
                                    // memory would fail.
                                    const rlimit memory{1u << 30, 1u << 30};
                                    ::setrlimit(RLIMIT_AS, &memory);
                                }
                                Log child_log;
                                const PrefsOpenResult opened = PrefsStore::open_strict(words.at(0), child_log);
                                io.put(opened.error);
                                // Turned round on purpose: being refused is the success here, so
                                // an accepted store gives 1 and makes the child's result not ok.
                                return opened.store ? 1 : 0;
                            }};

// Opens it as the game does and saves a change.
const ChildTask kOpenAndSave{"store.open_and_save", [](ChildIo&, const Words& words) {
                                 Log child_log;
                                 PrefsStore store = PrefsStore::open(words.at(0), child_log);
                                 store.set_int("CoinStatus", 5);
                                 return store.save() ? 0 : 1;
                             }};

TEST_F(PrefsStoreTest, SpecialFilesAreDamageNotAHang) {
    const std::vector<SpecialCase> cases = {
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(test_support::make_fifo(f), 0); }, "not a regular file but a FIFO"},
        {"link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "not a regular file but a character device"},
        {"link to a FIFO",
         [](const fs::path& f) {
             // The link's target is a bare name, which is resolved from the directory holding the
             // link, so the FIFO has to be made beside it.
             ASSERT_EQ(test_support::make_fifo(f.parent_path() / "pipe"), 0);
             fs::create_symlink("pipe", f);
         },
         "not a regular file but a FIFO"},
        {"directory", [](const fs::path& f) { fs::create_directory(f); }, "not a regular file but a directory"},
        {"file far larger than a store",
         [](const fs::path& f) {
             // Starts as a real store does, so that it is the size and not a bad header that gets
             // the file refused.
             write_file(f, H);
             // Extended to 4 GiB without writing the data. The constant is widened before the
             // shift because 4 << 30 does not fit in a 32-bit int.
             ASSERT_EQ(test_support::resize_sparse(f, std::uintmax_t{4} << 30), 0);
         },
         "more than a store holds"},
    };
    for (const SpecialCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        const fs::path path = here.path() / "prefs.txt";
        c.make(path);
        const ChildResult strict = run_child(kOpenStrict, {here.path().string()});
        ASSERT_TRUE(strict.ok()) << strict.describe();
        EXPECT_THAT(strict.output, StartsWith(path.string() + ": cannot read: "));
        EXPECT_THAT(strict.output, HasSubstr(c.what));
        // symlink_status looks at the link itself. A plain exists() would follow it and report on
        // the target instead.
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << "the strict open touches nothing";
        EXPECT_FALSE(fs::exists(fs::symlink_status(damaged_name(path, 1))));

        const ChildResult lenient = run_child(kOpenAndSave, {here.path().string()});
        ASSERT_TRUE(lenient.ok()) << lenient.describe();
        // Kept aside as it was (a link stays a link), and a fresh store saved in its place.
        EXPECT_TRUE(fs::exists(fs::symlink_status(damaged_name(path, 1))));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        // Opened in the test's own process, which is reasonable only now that the checks above
        // have found a regular file at the path.
        EXPECT_EQ(PrefsStore::open(here.path(), log).get_int("CoinStatus"), 5);
    }
}

TEST_F(PrefsStoreTest, SaveKeepsTheModeAndWritesThroughLinks) {
    const fs::path elsewhere = dir.path() / "synced";
    fs::create_directory(elsewhere);
    const fs::path data = dir.path() / "data";
    fs::create_directory(data);
    write_file(elsewhere / "progress.txt", H + "end 0\n");
    fs::permissions(elsewhere / "progress.txt", fs::perms::owner_read | fs::perms::owner_write);
    // A relative link to a relative link: the chain is followed to the real file.
    fs::create_symlink("progress.txt", elsewhere / "current.txt");
    // A relative target counts from the link's own directory, so this one goes up out of data and
    // into synced, where the next link leads on to progress.txt.
    fs::create_symlink("../synced/current.txt", data / "prefs.txt");

    PrefsStore store = PrefsStore::open(data, log);
    store.set_int("CoinStatus", 7000);
    ASSERT_TRUE(store.save());
    // If the save replaced the name it was given, a link would turn into a regular file here and
    // the synced copy would stop receiving progress.
    EXPECT_TRUE(fs::is_symlink(data / "prefs.txt"));
    EXPECT_TRUE(fs::is_symlink(elsewhere / "current.txt"));
    EXPECT_EQ(fs::status(elsewhere / "progress.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(PrefsStore::open(data, log).get_int("CoinStatus"), 7000);
    // The save leaves no temporary file in the directory the links lead to, which is where the
    // real file lives.
    EXPECT_EQ(names_in(elsewhere), (std::vector<std::string>{"current.txt", "progress.txt"}));

    // A plain file keeps an unusual mode too, rather than getting a new file's.
    const fs::path plain = dir.path() / "plain";
    PrefsStore first = PrefsStore::open(plain, log);
    first.set_int("CoinStatus", 1);
    ASSERT_TRUE(first.save());
    // Read and write for owner and group, read for others: 0664. It is set after the first save,
    // so the second save has an existing mode to carry over.
    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::group_write | fs::perms::others_read;
    fs::permissions(plain / "prefs.txt", shared);
    first.set_int("CoinStatus", 2);
    ASSERT_TRUE(first.save());
    EXPECT_EQ(fs::status(plain / "prefs.txt").permissions(), shared);

    // A link whose target does not exist yet: the save creates the target.
    const fs::path dangling = dir.path() / "dangling";
    fs::create_directory(dangling);
    fs::create_symlink("first-save.txt", dangling / "prefs.txt");
    PrefsStore fresh = PrefsStore::open(dangling, log);
    fresh.set_int("CoinStatus", 3);
    ASSERT_TRUE(fresh.save());
    // The link must survive the save that creates its target, just as it does when the target is
    // already there.
    EXPECT_TRUE(fs::is_symlink(dangling / "prefs.txt"));
    EXPECT_EQ(PrefsStore::open(dangling, log).get_int("CoinStatus"), 3);
}

TEST_F(PrefsStoreTest, TemporaryNamesAreTheSavesOwnAndLeftoversAreCleared) {
    // Something at the name earlier versions always used does not stop saving.
    fs::create_directory(dir.path() / "prefs.txt.tmp");
    PrefsStore store = PrefsStore::open(dir.path(), log);
    store.set_int("CoinStatus", 1);
    ASSERT_TRUE(store.save());
    // The directory is neither used nor removed by the save, and the save's own temporary file is
    // gone.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"prefs.txt", "prefs.txt.tmp"}));

    fs::remove(dir.path() / "prefs.txt.tmp");
    write_file(dir.path() / "prefs.txt.tmp", std::string(1 << 20, 'x'));  // an earlier version's, killed
    write_file(dir.path() / "prefs.txt.tmp-4242-0", "half a save");
    write_file(dir.path() / "prefs.txt.tmpfile", "not ours");
    // Counts the bare ".tmp" file and the one with "-4242-0" after it. "prefs.txt.tmpfile" shares
    // the same beginning but is not a name a save uses, so matching by prefix alone would delete
    // someone else's file.
    EXPECT_EQ(store.remove_leftover_temp_files(), 2);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"prefs.txt", "prefs.txt.tmpfile"}));
    EXPECT_TRUE(sink.contains("removed 2 temporary file(s) of an interrupted save"));
    // With nothing left to remove the count is 0, so calling it again does no harm.
    EXPECT_EQ(store.remove_leftover_temp_files(), 0);
}

// One state of the data directory and the outcome expected of the start-up check. The directory is
// prepared by the test, while the limit applies only to the child that runs the check.
struct CheckCase {
    const char* name;
    std::function<fs::path(const fs::path& tmp)> data_dir;  // made ready for the case
    std::uintmax_t file_size_limit;                         // 0: none
    const char* why;                                        // empty: the check passes
};

// Puts what the start-up check finds for the data directory named by the word.
const ChildTask kCheckSave{"store.check_save", [](ChildIo& io, const Words& words) {
                               Log child_log;
                               PrefsStore store = PrefsStore::open(words.at(0), child_log);
                               // Gives the store an unsaved change, as a session would have. The
                               // check must not write it out: the directory is expected to be
                               // empty afterwards.
                               store.set_int("CoinStatus", 100);
                               // An empty text means the check passed. The exit code is 0 either
                               // way, so the finding travels by output alone.
                               io.put(store.check_save());
                               return 0;
                           }};

TEST_F(PrefsStoreTest, CheckSaveFindsWhatWouldFailTheSessionsLastSave) {
    const std::vector<CheckCase> cases = {
        {"fresh install", [](const fs::path& t) { return t / "new" / "furrow"; }, 0, ""},
        {"a file where the directory should be",
         [](const fs::path& t) {
             write_file(t / "furrow", "x");
             return t / "furrow";
         },
         0, "cannot create the directory"},
        {"a parent that is a file",
         [](const fs::path& t) {
             write_file(t / "share", "x");
             return t / "share" / "furrow";
         },
         0, "cannot create the directory"},
        // A file-size limit fails the write as a full disk would, even for root.
        {"no room to write", [](const fs::path& t) { return t / "furrow"; }, 16 << 10, "cannot write"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        const fs::path data = c.data_dir(here.path());
        // The limit of 16 << 10 is 16384 bytes, far more than this store with its single entry
        // needs. The case therefore depends on the check trying a larger write than the store
        // itself.
        const ChildResult result = run_child(kCheckSave, {data.string()}, {.file_size = c.file_size_limit});
        ASSERT_TRUE(result.ok()) << result.describe();
        // Tested apart because every string contains the empty string: HasSubstr("") would accept
        // any complaint.
        if (std::string_view(c.why).empty())
            EXPECT_EQ(result.output, "");
        else
            EXPECT_THAT(result.output, HasSubstr(c.why));
        // The check leaves nothing behind but the directory it made.
        std::error_code ec;
        // The overload with an error code does not throw. In the cases blocked by a regular file
        // there is no directory to look into, and the check is skipped.
        if (fs::is_directory(data, ec)) {
            EXPECT_TRUE(fs::is_empty(data)) << names_in(data).front();
        }
    }
}

TEST(SaturatingAdd, HoldsAtTheLimitsInsteadOfWrapping) {
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    // Written as -wide - 1 in the rows below to reach the lowest 64-bit value, since negating that
    // value directly would overflow.
    constexpr std::int64_t wide = std::numeric_limits<std::int64_t>::max();
    struct Row {
        std::int32_t value;
        std::int64_t delta;
        std::int32_t sum;
    };
    // The rows sit on both sides of each limit. hi - 1000 plus 1000 is exactly hi and needs no
    // clamping, while hi - 999 plus 1000 is one too many and is held at hi. Where lo is negated it
    // is widened first, as 2147483648 does not fit in 32 bits. The 64-bit deltas show that the
    // delta is not cut down to 32 bits before the sum.
    const Row rows[] = {
        {7000, 1000, 8000},
        {hi - 999, 1000, hi},
        {hi - 1000, 1000, hi},
        {hi, 1, hi},
        {hi, hi, hi},
        {lo, -1, lo},
        {lo + 5, -100, lo},
        {-5, 100, 95},
        {hi, -std::int64_t{lo}, hi},
        {lo, std::int64_t{lo}, lo},
        {0, wide, hi},
        {0, -wide - 1, lo},
        {lo, wide, hi},
        {hi, -wide - 1, lo},
        {100, -std::int64_t{lo}, hi},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(saturating_add(r.value, r.delta), r.sum) << r.value << " + " << r.delta;
        Log log;
        TempDir dir;
        PrefsStore store = PrefsStore::open(dir.path(), log);
        store.set_int("CoinStatus", r.value);
        // Goes through the store as well, to show that add_int uses the same rule, returns the new
        // value and keeps it under the key.
        EXPECT_EQ(store.add_int("CoinStatus", r.delta), r.sum);
        EXPECT_EQ(store.get_int("CoinStatus"), r.sum);
    }
    // Signed overflow is not allowed in a constant expression, so an implementation that added in
    // 32 bits would fail to compile here.
    static_assert(saturating_add(hi, 1) == hi, "usable in constant expressions");
}
}  // namespace
}  // namespace furrow::engine
