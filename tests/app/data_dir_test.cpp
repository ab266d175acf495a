// Where the saved progress lives when no --data is given: the XDG data home.

#include <gtest/gtest.h>

#include <map>

#include "app/data_dir.h"

namespace furrow::app {
namespace {

struct DataDirCase {
    const char* what;
    // The transparent comparator lets the lookup search with a string_view without first building
    // a string.
    std::map<std::string, std::string, std::less<>> env;
    const char* expected;
};

TEST(DataDir, FollowsTheXdgRules) {
    const DataDirCase cases[] = {
        {"XDG_DATA_HOME wins", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/a"}}, "/x/data/furrow"},
        {"a relative XDG_DATA_HOME is ignored",
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/a"}},
         "/home/a/.local/share/furrow"},
        {"HOME alone", {{"HOME", "/home/a"}}, "/home/a/.local/share/furrow"},
    };
    for (const DataDirCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A name missing from the case's map reads as unset, so the real environment of the
        // machine running the test plays no part.
        const EnvLookup env = [&](std::string_view name) -> std::optional<std::string> {
            const auto found = c.env.find(name);
            if (found == c.env.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(default_data_dir(env), std::filesystem::path(c.expected));
        // Without --data the choice must equal the default worked out above; with it, the given
        // directory wins whatever the environment says.
        EXPECT_EQ(choose_data_dir(std::nullopt, env).dir, std::filesystem::path(c.expected));
        EXPECT_EQ(choose_data_dir("/given", env).dir, std::filesystem::path("/given"));
    }
}

TEST(DataDir, EmptyExplicitDirectoryIsAnError) {
    // An option holding an empty string is not the same as no option: it is refused, and does not
    // fall back to the default directory.
    const DataDirChoice choice = choose_data_dir(std::string());
    EXPECT_FALSE(choice.dir);
    EXPECT_EQ(choice.error, "--data needs a directory");
}

}  // namespace
}  // namespace furrow::app
