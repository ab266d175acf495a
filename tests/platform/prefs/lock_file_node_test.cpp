// The lock file as node holds it (platform/prefs/lock_file.h), where it goes beyond what both builds
// share: the file is made first and its holder's pid written just after, and a holder removes
// only its own file.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/prefs/file_rules.h"
#include "platform/prefs/prefs_lock.h"
#include "tests/support/temp_dir.h"

namespace furrow::engine {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

TEST(NodeLockFile, AFileMadeAMomentAgoWithNoPidYetIsAHolderWritingIt) {
    const TempDir tmp;
    const fs::path lock = tmp.path() / "prefs.lock";
    write_file(lock, "");
    const PrefsLockResult refused = PrefsLock::acquire(tmp.path());
    EXPECT_FALSE(refused.lock);
    EXPECT_TRUE(refused.held_elsewhere);
    EXPECT_EQ(refused.error, "the saved progress in " + tmp.path().string() + " is in use by another process");
    EXPECT_EQ(read_file(lock), "") << "left to its holder";

    fs::last_write_time(lock, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    const PrefsLockResult got = PrefsLock::acquire(tmp.path());
    ASSERT_TRUE(got.lock) << got.error;
    EXPECT_EQ(read_file(lock), std::to_string(process_id()) + "\n");
}

TEST(NodeLockFile, LettingGoRemovesOnlyThisProcesssFile) {
    const TempDir tmp;
    const fs::path lock = tmp.path() / "prefs.lock";
    {
        const PrefsLockResult got = PrefsLock::acquire(tmp.path());
        ASSERT_TRUE(got.lock) << got.error;
    }
    EXPECT_FALSE(fs::exists(lock));
    {
        const PrefsLockResult got = PrefsLock::acquire(tmp.path());
        ASSERT_TRUE(got.lock) << got.error;
        // Taken over by another process meanwhile, as after a wrong guess that this one had ended.
        write_file(lock, "1\n");
    }
    EXPECT_EQ(read_file(lock), "1\n");
}

}  // namespace
}  // namespace furrow::engine
