// The page's options from its query string: the command line's, with its checks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/page_options.h"

namespace furrow::app {
namespace {

// Each query goes through parse_page_options, which gives back either options or an error text.
// The query mixes numbers, a fraction, text, bare flags and an escaped address, so one parse
// covers each way a value can be written.
TEST(PageOptions, TheQueryStringSetsTheDeviceAsTheCommandLineDoes) {
    const PageOptionsRead read = parse_page_options(
        "?ram-mb=512&vram-mb=256&ad-fill=0.5&seed=3&platform=ios&offline&ads-debug=&start-scene=Menu"
        "&country-url=http%3A%2F%2F127.0.0.1%3A8081%2Fcountry");
    // ASSERT rather than EXPECT, because the next line dereferences options; a refused query ends
    // the test here and prints the parser's error.
    ASSERT_TRUE(read.options) << read.error;
    const CommonOptions& c = read.options->common;
    EXPECT_EQ(c.ram_mb, 512);
    EXPECT_EQ(c.vram_mb, 256);
    // Exact comparison holds because 0.5 has an exact binary form; a fraction such as 0.1 might
    // not compare equal.
    EXPECT_EQ(c.ads.fill, 0.5);
    EXPECT_EQ(c.seed, 3u);
    EXPECT_EQ(c.platform, "ios");
    EXPECT_TRUE(c.offline);
    // The query writes this one as "ads-debug=" and offline without the equals sign: a flag with
    // an empty value counts as set.
    EXPECT_TRUE(c.ads_debug);
    // The value arrives percent-decoded: %3A becomes a colon and %2F a slash.
    EXPECT_EQ(c.country_url, "http://127.0.0.1:8081/country");
    EXPECT_EQ(read.options->start_scene, "Menu");

    // An empty query is valid and leaves the defaults, with autoplay unset.
    const PageOptionsRead none = parse_page_options("");
    ASSERT_TRUE(none.options) << none.error;
    EXPECT_EQ(none.options->common.ram_mb, 4096);
    EXPECT_FALSE(none.options->autoplay);
}

TEST(PageOptions, AutoplayTakesTheBotsPaceAndBudget) {
    const PageOptionsRead bot = parse_page_options("?autoplay&speed=60&levels=2&skip-cutscenes&seed=4");
    ASSERT_TRUE(bot.options) << bot.error;
    ASSERT_TRUE(bot.options->autoplay);
    // 60 is the highest speed accepted; the refusal cases below try 61, so a change to
    // kMostBotSpeed must change both tests.
    EXPECT_EQ(bot.options->autoplay->speed, kMostBotSpeed);
    EXPECT_EQ(bot.options->autoplay->levels, 2);
    EXPECT_TRUE(bot.options->autoplay->skip_cutscenes);
    EXPECT_EQ(bot.options->common.seed, 4u);

    const PageOptionsRead plain = parse_page_options("?autoplay=");
    ASSERT_TRUE(plain.options) << plain.error;
    ASSERT_TRUE(plain.options->autoplay);
    EXPECT_EQ(plain.options->autoplay->speed, 1);
    // Without levels= the optional stays empty, so no limit can be told apart from a number;
    // levels=0 is refused below.
    EXPECT_FALSE(plain.options->autoplay->levels);
    EXPECT_FALSE(plain.options->autoplay->skip_cutscenes);
}

TEST(PageOptions, ABadOptionIsRefusedWithWhatWasWrong) {
    struct Case {
        std::string query;
        // A fragment the error must contain, not the whole message.
        std::string said;
    };
    const std::vector<Case> cases{
        {"?ram-mb=lots", "ram-mb=: takes a decimal number from 0 to 2147483647, got 'lots'"},
        {"?ram-mb=0512", "ram-mb="},
        {"?ad-fill=1.5", "ad-fill="},
        {"?platform=android", "platform="},
        {"?seed=-1", "seed="},
        {"?colour=blue", "colour="},
        {"?--seed=3", "without dashes"},
        {"?seed=%zz", "is not written as an address writes it"},
        {"?data=/tmp", "data= does not apply"},
        {"?log=x.log", "log= does not apply"},
        {"?offline=yes", "yes"},
        {"?autoplay&speed=0", "speed=: takes a decimal number from 1 to 60, got '0'"},
        {"?autoplay&speed=61", "speed=: takes a decimal number from 1 to 60, got '61'"},
        {"?autoplay&speed=05", "speed=: takes a decimal number from 1 to 60, got '05'"},
        {"?autoplay&speed=2.5", "speed=: takes a decimal number"},
        {"?autoplay&speed=", "speed="},
        {"?autoplay&levels=0", "levels=: takes a decimal number from 1 to 2147483647, got '0'"},
        {"?autoplay&levels=-1", "levels=: takes a decimal number"},
        {"?autoplay=1", "1"},
        {"?speed=4", "speed= applies only with autoplay (?autoplay&speed=N)"},
        {"?levels=1&seed=2", "levels= applies only with autoplay (?autoplay&levels=N)"},
        {"?skip-cutscenes", "skip-cutscenes applies only with autoplay (?autoplay&skip-cutscenes)"},
    };
    // EXPECT keeps the loop going after a failure, and the streamed query tells which case failed.
    for (const Case& c : cases) {
        const PageOptionsRead read = parse_page_options(c.query);
        EXPECT_FALSE(read.options) << c.query;
        EXPECT_NE(read.error.find(c.said), std::string::npos) << c.query << ": " << read.error;
    }
}

}  // namespace
}  // namespace furrow::app
