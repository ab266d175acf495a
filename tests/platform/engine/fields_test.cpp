// Published fields: what a path reads, how a script's value compares, and what cannot be read.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/fields.h"

namespace furrow::engine {
namespace {

// The gap in the numbering matters: cross is the second enumerator but has the value 2, so a read
// that gives "2" shows the underlying value and not the position.
enum class Mood { calm = 0, cross = 2 };

struct Slot {
    bool loaded = false;
    int tries = 0;
};
FURROW_RECORD_FIELDS(Slot, FURROW_FIELD(loaded), FURROW_FIELD(tries))

struct Settings {
    float volume = 0.5f;
    std::array<Slot, 2> slots{};
};
// Settings holds an array of Slot, itself a published record, so one path can go through a record,
// a list and a record again, as Advanced.slots[1].tries does.
FURROW_RECORD_FIELDS(Settings, FURROW_FIELD(volume), FURROW_FIELD(slots))

class Shelf : public Component {
public:
    FURROW_COMPONENT(Shelf)
    int CoinStatus = 1200;
    bool _adsRemoved = true;
    double price = 0.00249;
    std::string userCountryCode = "DE";
    // The elements of a vector<bool> are packed bits reached through proxy objects, so reading one
    // cannot rely on a bool reference as other lists can.
    std::vector<bool> _bannerShowing{false, true};
    std::vector<int> counts{3, 4, 5};
    Mood mood = Mood::cross;
    // A pointer is published as whether it is set: null reads as false, anything held as true,
    // whatever the value behind it.
    std::shared_ptr<int> _interstitialAd;
    Settings Advanced;
    int hidden = 7;  // not published
    // A property only the class sets, published under its own name.
    int Stock() const { return hidden * 2; }
};
FURROW_NO_HANDLERS(Shelf)
FURROW_FIELD_TABLE(Shelf, FURROW_FIELD(CoinStatus), FURROW_FIELD(_adsRemoved), FURROW_FIELD(price),
                   FURROW_FIELD(userCountryCode), FURROW_FIELD(_bannerShowing), FURROW_FIELD(counts),
                   FURROW_FIELD(mood), FURROW_FIELD(_interstitialAd), FURROW_FIELD(Advanced), FURROW_FIELD(Stock))

TEST(PublishedFields, PathsReadScalarsListsAndRecords) {
    Engine engine;
    Shelf& shelf = engine.create_object("shelf").add_component<Shelf>();
    // Only the second slot changes, so reading 3 proves that the index in the path was followed;
    // the first slot would give 0.
    shelf.Advanced.slots[1].tries = 3;
    struct Case {
        std::string path;
        std::string text;
        std::string also_equal;  // another way a script may write the same value
    };
    // The price row shows both sides of rounding: 0.00249 is printed at four decimals as 0.0025,
    // and a script may write either form because both round to the same text.
    const Case cases[] = {
        {"CoinStatus", "1200", "1200"},
        {"_adsRemoved", "true", "true"},
        {"price", "0.0025", "0.00249"},
        {"userCountryCode", "DE", "DE"},
        {"_bannerShowing[1]", "true", "true"},
        {"counts[2]", "5", "5"},
        {"mood", "2", "2"},
        {"_interstitialAd", "false", "false"},
        {"Advanced.volume", "0.5000", "0.5"},
        {"Advanced.slots[1].tries", "3", "3"},
        {"Advanced.slots[0].loaded", "false", "false"},
        {"Stock", "14", "14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FieldRead read = read_field(shelf, c.path);
        // Stops the test here on a failed read, since the lines below dereference the value.
        ASSERT_TRUE(read.value) << read.error;
        EXPECT_EQ(field_text(*read.value), c.text);
        EXPECT_TRUE(field_equals(*read.value, c.also_equal));
    }
    shelf._interstitialAd = std::make_shared<int>(1);
    EXPECT_TRUE(field_equals(*read_field(shelf, "_interstitialAd").value, "true"));
}

TEST(PublishedFields, ComparisonsFollowTheirType) {
    // Integers are not compared as reals, so "1200.0" does not match 1200, and an empty text
    // matches no number.
    EXPECT_FALSE(field_equals(FieldValue(std::int64_t{1200}), "1200.0"));
    EXPECT_FALSE(field_equals(FieldValue(std::int64_t{1200}), ""));
    EXPECT_FALSE(field_equals(FieldValue(true), "1"));
    // At four decimals 0.00004 rounds to 0.0000 and equals "0", while 0.00006 rounds to 0.0001 and
    // does not.
    EXPECT_TRUE(field_equals(FieldValue(0.00004), "0"));
    EXPECT_FALSE(field_equals(FieldValue(0.00006), "0"));
    EXPECT_FALSE(field_equals(FieldValue(std::string("DE")), "de"));
}

// Reals are equal when they read the same at four decimals, at any size: no two large values, nor
// an infinity and not-a-number, pass for one another.
TEST(PublishedFields, RealsCompareAtFourDecimalsAtAnySize) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Row {
        double value;
        const char* expected;
        bool equal;
    };
    // The large rows rule out comparing through a scaled 64-bit integer: 1e15 times 10000 is 1e19,
    // beyond the limit of about 9.22e18, where different values could collapse into one.
    // Not-a-number must equal "nan" although == on two of them is false, and -0.00004 must equal
    // "0" despite its sign. Near 2.5, "2.50004" rounds to 2.5000 and matches, but "2.5001" does
    // not.
    const Row rows[] = {
        {1e15, "1000000000000000", true},
        {1e15, "2e15", false},
        {-1e15, "1e15", false},
        {9.3e18, "9.4e18", false},
        {1e300, "-1e300", false},
        {1e300, "1e300", true},
        {kInf, "1e20", false},
        {kInf, "inf", true},
        {-kInf, "inf", false},
        {-kInf, "-inf", true},
        {std::nan(""), "0", false},
        {std::nan(""), "1e20", false},
        {std::nan(""), "nan", true},
        {1.0, "nan", false},
        {-0.00004, "0", true},
        {2.5, "2.50004", true},
        {2.5, "2.5001", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r.value) + " against " + r.expected);
        EXPECT_EQ(field_equals(FieldValue(r.value), r.expected), r.equal);
    }
}

TEST(PublishedFields, WhatCannotBeReadSaysWhy) {
    Engine engine;
    Shelf& shelf = engine.create_object("shelf").add_component<Shelf>();
    struct Case {
        std::string path;
        std::string error;
    };
    // A list cannot be read whole, so a missing or non-numeric index fails like one past the end,
    // and an index on a scalar fails as well. An unknown name is answered with the published ones,
    // in the order of the field table.
    const Case cases[] = {
        {"hidden", "Shelf publishes no field 'hidden'; it publishes CoinStatus, _adsRemoved"},
        {"counts[3]", "counts: it is a list of 3, read as [0] to [2], got [3]"},
        {"counts", "counts: it is a list of 3"},
        {"counts[x]", "counts: it is a list of 3"},
        {"CoinStatus[0]", "CoinStatus: it has no part [0]"},
        {"Advanced.loudness", "Advanced: the record publishes no field 'loudness'; it publishes volume, slots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FieldRead read = read_field(shelf, c.path);
        EXPECT_FALSE(read.value);
        // rfind from position 0 tests for a prefix, so the rows give only the start of each
        // message; the first, for instance, names two of the ten published fields.
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << read.error;
    }
}

}  // namespace
}  // namespace furrow::engine
