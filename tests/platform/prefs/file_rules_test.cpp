// The rules every file the game writes follows, and the check that keeps a run's outputs off the
// files of its data directory. What is put at a name is anything a person (or another program)
// could leave there; each write runs in a child that an alarm ends, since the fault guarded
// against is an open that never returns.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/prefs/atomic_file.h"
#include "platform/prefs/data_dir_files.h"
#include "platform/prefs/file_rules.h"
#include "platform/prefs/output_file.h"
#include "tests/support/child_task.h"
#include "tests/support/odd_files.h"
#include "tests/support/temp_dir.h"

namespace furrow::engine {
namespace {

namespace fs = std::filesystem;
using test_support::ChildIo;
using test_support::ChildResult;
using test_support::ChildTask;
using test_support::read_file;
using test_support::run_child;
using test_support::TempDir;
using test_support::Words;
using test_support::write_file;
using ::testing::HasSubstr;

void make_fifo(const fs::path& at) { ASSERT_EQ(test_support::make_fifo(at), 0) << at; }

bool a_fifo(const fs::path& at) { return fs::is_fifo(fs::symlink_status(at)); }

// What stands at the name `out.log` of a directory, and where a write there lands.
struct StandCase {
    const char* name;
    std::function<void(const fs::path& dir)> make;
    const char* refused;  // empty: written, at `lands`
    const char* lands;
};

const std::vector<StandCase>& stand_cases() {
    static const std::vector<StandCase> cases = {
        {"nothing yet", [](const fs::path&) {}, "", "out.log"},
        {"a regular file", [](const fs::path& d) { write_file(d / "out.log", "old text\n"); }, "", "out.log"},
        {"a FIFO", [](const fs::path& d) { make_fifo(d / "out.log"); }, "it is a FIFO, not a regular file", ""},
        {"a link to a FIFO",
         [](const fs::path& d) {
             make_fifo(d / "pipe");
             fs::create_symlink("pipe", d / "out.log");
         },
         "pipe, a FIFO, not a regular file", ""},
        {"a link to a device", [](const fs::path& d) { fs::create_symlink("/dev/null", d / "out.log"); },
         "it leads to /dev/null, a character device, not a regular file", ""},
        {"a directory", [](const fs::path& d) { fs::create_directory(d / "out.log"); },
         "it is a directory, not a regular file", ""},
        {"a loop of links",
         [](const fs::path& d) {
             fs::create_symlink("b", d / "out.log");
             fs::create_symlink("out.log", d / "b");
         },
         "its links cannot be followed", ""},
        {"a chain of links to a file",
         [](const fs::path& d) {
             fs::create_directory(d / "kept");
             write_file(d / "kept" / "real.log", "old text\n");
             fs::create_symlink("real.log", d / "kept" / "current.log");
             fs::create_symlink("kept/current.log", d / "out.log");
         },
         "", "kept/real.log"},
        {"a link to a file not made yet", [](const fs::path& d) { fs::create_symlink("first.log", d / "out.log"); }, "",
         "first.log"},
    };
    return cases;
}

// Each writes "new text" to the file named by its word and puts the error, if any.
const ChildTask kWriteStreamed{"file_rules.streamed", [](ChildIo& io, const Words& words) {
                                   OutputFile out(words.at(0), WriteMode::truncate);
                                   out << "new text\n";
                                   out.flush();
                                   io.put(out.is_open() && out ? std::string() : out.error());
                                   return 0;
                               }};
const ChildTask kWriteWhole{"file_rules.replaced_whole", [](ChildIo& io, const Words& words) {
                                io.put(replace_file(words.at(0), "new text\n"));
                                return 0;
                            }};

// Streamed (the log, a recording) and replaced whole (the small stores), the same rules hold.
TEST(FileRules, OnlyARegularFileIsWrittenAndLinksLeadToIt) {
    const struct {
        const char* name;
        const ChildTask& write;
    } writers[] = {{"streamed", kWriteStreamed}, {"replaced whole", kWriteWhole}};
    for (const auto& w : writers) {
        for (const StandCase& c : stand_cases()) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            const TempDir dir;
            c.make(dir.path());
            const fs::path file = dir.path() / "out.log";
            const ChildResult child = run_child(w.write, {file.string()});
            ASSERT_TRUE(child.ok()) << child.describe();
            if (*c.refused) {
                EXPECT_THAT(child.output, HasSubstr("cannot write " + file.string() + ": "));
                EXPECT_THAT(child.output, HasSubstr(c.refused));
                EXPECT_TRUE(fs::exists(fs::symlink_status(file))) << "what stood there stays";
            } else {
                EXPECT_EQ(child.output, "");
                EXPECT_EQ(read_file(dir.path() / c.lands), "new text\n");
                if (std::string_view(c.lands) != "out.log") {
                    EXPECT_TRUE(fs::is_symlink(file)) << "the link stays a link";
                }
            }
        }
    }
}

// A small store (consent, tracking, the ad network's preferences) is read only from a regular file.
const ChildTask kReadSmall{
    "file_rules.read_small", [](ChildIo& io, const Words& words) {
        const SmallFile read = read_small_file(words.at(0));
        io.put(read.found ? read.error.empty() ? "text: " + read.text : "error: " + read.error : "none");
        return 0;
    }};

TEST(FileRules, ASmallFileIsReadOnlyFromARegularFile) {
    for (const StandCase& c : stand_cases()) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        c.make(dir.path());
        const fs::path file = dir.path() / "out.log";
        const ChildResult child = run_child(kReadSmall, {file.string()});
        ASSERT_TRUE(child.ok()) << child.describe();
        if (*c.refused) {
            EXPECT_THAT(child.output, ::testing::StartsWith("error: cannot read " + file.string() + ": "));
            EXPECT_TRUE(fs::exists(fs::symlink_status(file))) << "what stood there stays";
        } else if (fs::exists(file)) {
            EXPECT_EQ(child.output, "text: old text\n");
        } else {
            EXPECT_EQ(child.output, "none");
        }
    }
}

// Takes the temporary name this process tries next for the file named by the word with a FIFO,
// then replaces the file.
const ChildTask kReplaceAfterAPlantedName{
    "file_rules.planted_name", [](ChildIo& io, const Words& words) {
        const fs::path file = words.at(0);
        const TempFile probe = create_temp_beside(file.parent_path() / "probe");
        ::close(probe.fd);
        ::unlink(probe.name.c_str());
        const std::string name = probe.name.filename().string();
        const unsigned next = static_cast<unsigned>(std::stoul(name.substr(name.rfind('-') + 1))) + 1;
        const fs::path planted = file.parent_path() / (file.filename().string() + ".tmp-" +
                                                       std::to_string(process_id()) + "-" + std::to_string(next));
        if (test_support::make_fifo(planted) != 0) return 2;
        io.put(replace_file(file, "{\"answer\":\"consented\"}\n"));
        return 0;
    }};

// A file replaced whole goes through a temporary name no other writer uses: what earlier versions
// used, or anything planted at a temporary name, is never opened and stays as it was.
TEST(FileRules, AReplacedFilesTemporaryNameIsItsOwn) {
    const TempDir dir;
    const fs::path file = dir.path() / "consent.json";
    make_fifo(dir.path() / "consent.json.tmp");
    const ChildResult child = run_child(kReplaceAfterAPlantedName, {file.string()});
    ASSERT_TRUE(child.ok()) << child.describe();
    EXPECT_EQ(child.output, "");
    EXPECT_EQ(read_file(file), "{\"answer\":\"consented\"}\n");
    std::vector<std::string> fifos, others;
    for (const auto& e : fs::directory_iterator(dir.path()))
        (a_fifo(e.path()) ? fifos : others).push_back(e.path().filename().string());
    EXPECT_EQ(fifos.size(), 2u) << "the earlier versions' name and the planted one, as they were";
    EXPECT_EQ(others, std::vector<std::string>{"consent.json"}) << "no temporary file left";

    EXPECT_TRUE(is_temp_name_of("consent.json.tmp", "consent.json"));
    EXPECT_TRUE(is_temp_name_of("consent.json.tmp-42-7", "consent.json"));
    EXPECT_FALSE(is_temp_name_of("consent.json.tmpfile", "consent.json"));
    EXPECT_FALSE(is_temp_name_of("consent.json", "consent.json"));
}

// Appended lines (the analytics events) start on a line of their own, whatever the last writer
// left.
TEST(FileRules, AppendedLinesStartOnALineOfTheirOwn) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {nullptr, "{\"name\":\"app_open\"}\n"},
        {"", "{\"name\":\"app_open\"}\n"},
        {"{\"name\":\"x\"}\n", "{\"name\":\"x\"}\n{\"name\":\"app_open\"}\n"},
        {"{\"name\":\"x\"", "{\"name\":\"x\"\n{\"name\":\"app_open\"}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before ? c.before : "no file");
        const TempDir dir;
        const fs::path file = dir.path() / "analytics.jsonl";
        if (c.before) write_file(file, c.before);
        {
            OutputFile out(file, WriteMode::append_lines);
            ASSERT_TRUE(out.is_open()) << out.error();
            out << "{\"name\":\"app_open\"}\n";
        }
        EXPECT_EQ(read_file(file), c.after);
    }
}

// An output named by a run must not be a file of its data directory, however its path reaches it.
TEST(FileRules, AnOutputOnAFileOfTheDataDirectoryIsFoundByDeviceAndInode) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& data, const fs::path& elsewhere)> output;
        const char* over;  // empty: a file of its own
    };
    const Case cases[] = {
        {"the store", [](const fs::path& d, const fs::path&) { return d / "prefs.txt"; },
         "the saved progress (prefs.txt)"},
        {"the store, through ..", [](const fs::path& d, const fs::path&) { return d / "sub" / ".." / "prefs.txt"; },
         "the saved progress (prefs.txt)"},
        {"a link to the store",
         [](const fs::path& d, const fs::path& e) {
             fs::create_symlink(d / "prefs.txt", e / "my.log");
             return e / "my.log";
         },
         "the saved progress (prefs.txt)"},
        {"a hard link to the store",
         [](const fs::path&, const fs::path& e) {
             EXPECT_EQ(test_support::make_hard_link(e / "progress.txt", e / "my.log"), 0);
             return e / "my.log";
         },
         "the saved progress (prefs.txt)"},
        {"where the store's link leads", [](const fs::path&, const fs::path& e) { return e / "progress.txt"; },
         "the saved progress (prefs.txt)"},
        {"a temporary file of the store", [](const fs::path& d, const fs::path&) { return d / "prefs.txt.tmp-9-0"; },
         "a temporary file of the saved progress (prefs.txt)"},
        {"a kept-aside copy", [](const fs::path& d, const fs::path&) { return d / "prefs.txt.damaged-1"; },
         "a kept-aside copy of the saved progress (prefs.txt)"},
        {"the lock", [](const fs::path& d, const fs::path&) { return d / "prefs.lock"; },
         "the saved progress's lock (prefs.lock)"},
        {"the consent answers, not made yet", [](const fs::path& d, const fs::path&) { return d / "consent.json"; },
         "the consent answers (consent.json)"},
        {"the analytics events", [](const fs::path& d, const fs::path&) { return d / "analytics.jsonl"; },
         "the analytics events (analytics.jsonl)"},
        {"a file of its own in the data directory", [](const fs::path& d, const fs::path&) { return d / "play.log"; },
         ""},
        {"a file of its own elsewhere", [](const fs::path&, const fs::path& e) { return e / "prefs.txt"; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir tmp;
        const fs::path data = tmp.path() / "data", elsewhere = tmp.path() / "elsewhere";
        fs::create_directories(data / "sub");
        fs::create_directories(elsewhere);
        write_file(elsewhere / "progress.txt", "furrow-prefs 1\nend 0\n");
        fs::create_symlink(elsewhere / "progress.txt", data / "prefs.txt");
        write_file(data / "analytics.jsonl", "");
        const fs::path output = c.output(data, elsewhere);
        EXPECT_EQ(data_files::written_over(data, output), c.over) << output;
    }
}

}  // namespace
}  // namespace furrow::engine
