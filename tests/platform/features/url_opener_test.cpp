// Opening an external address: only web addresses, handed over as one argument with no shell
// between, and a program that cannot start reported.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/device/device.h"
#include "platform/device/url_opener.h"
#include "tests/support/temp_dir.h"

namespace furrow::engine {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// Follows an address from the check of its form to the program that opens it. is_web_address is
// tried on its own, then open_with_desktop is run against a small script that records its
// arguments, and last Device::open_url is given lambdas as openers, so no process starts there.
// Openers report through a string: empty means success, anything else is the error. Both
// open_with_desktop and open_url apply the address check before handing anything over.
TEST(WebAddress, OnlyHttpAndHttpsWithoutSpacesOrControlBytes) {
    const std::pair<const char*, bool> cases[] = {
        {"https://play.google.com/store/apps/details?id=games.furrow.farm", true},
        {"http://example.org/a?b=1&c=$(id)", true},
        {"-https://example.org", false},
        {"--help", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {"", false},
    };
    for (const auto& [url, web] : cases)
        EXPECT_EQ(is_web_address(url), web) << url;
}

// The stand-in opener writes how many arguments it got and the first one, then leaves.
class Opener : public ::testing::Test {
protected:
    Opener() {
        program = dir.path() / "opener";
        out = dir.path() / "args";
        write_file(program, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > '" + out.string() + "'\n");
        // Without the execute permission the script could not be started as a program.
        fs::permissions(program, fs::perms::owner_all);
    }
    // The opener runs detached: wait for what it wrote.
    std::string written() {
        // Waits at most about five seconds, 500 rounds of 10 milliseconds, and stops as soon as
        // the file exists.
        for (int i = 0; i < 500 && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The shell creates the file when it sets up the redirection, before printf writes to it,
        // so existence alone does not mean the text is there.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return read_file(out);
    }
    TempDir dir{"furrow-opener"};
    fs::path program, out;
};

TEST_F(Opener, TheAddressArrivesAsOneArgumentExactlyAsGiven) {
    // Holds command substitutions, quotes, a pipe and a semicolon. A shell in between would act on
    // them, splitting or altering the address or creating the file pwned.
    const std::string url = "https://example.org/p?a=1&b=$(touch${IFS}pwned);c='x'|d`id`";
    EXPECT_EQ(open_with_desktop(url, program.c_str()), "");
    EXPECT_EQ(written(), "1\n" + url + "\n");
    // A relative path, so this looks in the test's own working directory; the next check looks
    // beside the script.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
}

TEST_F(Opener, RefusesWhatIsNoWebAddressAndReportsAProgramThatWillNotStart) {
    EXPECT_EQ(open_with_desktop("--version", program.c_str()), "not a web address");
    // The failed start must come back to the caller even though a started opener runs detached.
    const std::string error = open_with_desktop("https://example.org", (dir.path() / "missing").c_str());
    EXPECT_NE(error.find("cannot start"), std::string::npos) << error;
}

TEST(DeviceOpenUrl, LogsAndRecordsAndHandsOnlyWebAddressesToTheOpener) {
    Device device{DeviceProfile{}};
    Log log;
    CaptureSink capture;
    ScopedSink sink(log, capture);
    std::vector<std::string> handed;
    EXPECT_FALSE(device.open_url("https://example.org/privacy", log)) << "without an opener it is only logged";
    // Keeps each address it is given, so the test can tell what reached an opener from what was
    // only logged.
    device.opener = [&](const std::string& url) {
        handed.push_back(url);
        return std::string();
    };
    EXPECT_TRUE(device.open_url("https://example.org/apps", log));
    EXPECT_FALSE(device.open_url("-x", log));
    device.opener = [](const std::string&) { return std::string("no browser"); };
    EXPECT_FALSE(device.open_url("https://example.org/rate", log));
    // "-x" was refused before the opener was called, and the last address went to the lambda that
    // replaced this one.
    EXPECT_EQ(handed, std::vector<std::string>{"https://example.org/apps"});
    // Every call leaves a record, refused and failed ones included. The loop below indexes four
    // entries, so a wrong count has to end the test here.
    ASSERT_EQ(device.openings().size(), 4u);
    // In the order of the calls: no opener set, opened, refused, and the opener's own error passed
    // on unchanged.
    const std::string errors[] = {"nothing here opens pages", "", "not a web address", "no browser"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(device.openings()[i].error, errors[i]) << device.openings()[i].url;
    EXPECT_TRUE(capture.contains("Opening https://example.org/privacy"));
    EXPECT_TRUE(capture.contains("Not opening -x"));
    EXPECT_TRUE(capture.contains("Could not open https://example.org/rate: no browser"));
}

}  // namespace
}  // namespace furrow::engine
