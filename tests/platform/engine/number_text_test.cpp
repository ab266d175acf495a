// Numbers as text: the same characters the standard library's shortest form writes, read back to
// the same number.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/number_text.h"

namespace furrow::engine {
namespace {

// Compares shortest_text with std::to_chars character for character, for double and float, and
// parse_number with an expected value or nullopt. Picked values come first, then random bit
// patterns, whose finite doubles must also parse back to an equal number. The expected text comes
// from library_text: to_chars given no format or precision writes the fewest digits that read
// back, and the string is cut at result.ptr because to_chars writes no terminator.
template <class T>
std::string library_text(T value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

TEST(ShortestText, WritesWhatTheLibrarysShortestFormWrites) {
    const std::vector<double> doubles{0.5, 30, 0.0025, 1e20, 1e-5, 0.0001, 123456789012345680000.0, 1.0 / 3,
                                      -2.5, 5e-324, std::numeric_limits<double>::max(), 9007199254740993.0,
                                      0.1 + 0.2, 100, 1e15, 1e16, 1e21, 1234.5e-10, -0.0};
    for (const double v : doubles)
        EXPECT_EQ(shortest_text(v), library_text(v)) << v;
    const std::vector<float> floats{0.1f, 30.0f, 0.5f, 1e-7f, 3.4028235e38f, 1.17549435e-38f, 16777216.0f, 0.3f};
    for (const float v : floats)
        EXPECT_EQ(shortest_text(v), library_text(v)) << v;
}

// Random bit patterns cover every exponent, and so the boundaries between powers of two where the
// interval that reads back is lopsided.
TEST(ShortestText, MatchesTheLibraryOnRandomNumbersAndReadsBackExactly) {
    // The seed is fixed, and the standard fixes this generator's output, so a failure repeats on
    // the next run.
    std::mt19937_64 bits(7);
    int compared = 0;
    while (compared < 20000) {
        const double d = std::bit_cast<double>(bits());
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        // About one pattern in 2048 has the exponent of infinity or NaN; those are skipped and not
        // counted, so 20000 finite doubles are really compared.
        if (std::isfinite(d)) {
            ASSERT_EQ(shortest_text(d), library_text(d));
            ASSERT_EQ(parse_number(shortest_text(d)), d) << shortest_text(d);
            ++compared;
        }
        if (std::isfinite(f)) {
            ASSERT_EQ(shortest_text(f), library_text(f));
        }
    }
}

TEST(ParseNumber, ReadsPlainAndExponentFormsAndRefusesEverythingElse) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Numbers out of range count as refusals: 1e400 gives nullopt and not infinity, 1e-400 gives
    // nullopt and not zero.
    const std::vector<Case> cases{
        {"0", 0.0},         {"-1.5", -1.5},      {"2.", 2.0},     {".25", 0.25},      {"1e3", 1000.0},
        {"1E-2", 0.01},     {"7e+1", 70.0},      {"000.5", 0.5},  {"0.1", 0.1},       {"4.4", 4.4},
        {"", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt}, {"+1", std::nullopt},
        {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1e", std::nullopt}, {"1e+", std::nullopt},
        {"0x10", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"1.2.3", std::nullopt},
        {"1,5", std::nullopt}, {"1e400", std::nullopt}, {"1e-400", std::nullopt}, {"--1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_number(c.text), c.value) << '"' << c.text << '"';
    // More digits than a double holds still round to the nearest one.
    EXPECT_EQ(parse_number("0.1000000000000000055511151231257827021181583404541015625"), 0.1);
    // 2^53 + 1 lies halfway between the doubles 2^53 and 2^53 + 2; the tie goes to the even
    // mantissa, 2^53.
    EXPECT_EQ(parse_number("9007199254740993"), 9007199254740992.0);
}

}  // namespace
}  // namespace furrow::engine
