// Our sine, cosine, tangent and arctangent: the same bits on every build, and as accurate as their
// header says. The tables of bits were worked out at high precision (the correctly rounded results)
// and hold on every build; the sweeps compare with the C library's long double functions, which
// carry 11 or more bits beyond a double.

#include "platform/engine/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace furrow::engine {
namespace {

// A result's bits, and a float of given bits (the web build's standard library has no std::bit_cast).
std::uint32_t bits(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
std::uint64_t bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
float float_of(std::uint32_t b) {
    float x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

enum class Fn { sin, cos, tan };

const char* name(Fn f) { return f == Fn::sin ? "sin" : f == Fn::cos ? "cos" : "tan"; }

template <class T>
T ours(Fn f, T x) {
    return f == Fn::sin ? portable::sin(x) : f == Fn::cos ? portable::cos(x) : portable::tan(x);
}

long double reference(Fn f, long double x) {
    return f == Fn::sin ? std::sin(x) : f == Fn::cos ? std::cos(x) : std::tan(x);
}

template <class T>
std::string call(const char* what, T a) {
    std::ostringstream s;
    s << what << "(" << std::hexfloat << a << ")";
    return s.str();
}
template <class T>
std::string call(const char* what, T a, T b) {
    std::ostringstream s;
    s << what << "(" << std::hexfloat << a << ", " << b << ")";
    return s.str();
}

constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <class T, class Bits>
struct OneArgument {
    Fn fn;
    T x;
    Bits bits;
};

template <class T, class Bits>
struct TwoArguments {
    T y, x;
    Bits bits;
};

// Zeros of both signs, the smallest subnormal, the edge below which x itself is the answer, floats
// next to multiples of pi/2 (0x1.f37c8ap+96 is the float nearest one for its size), the edges of
// the two reductions (2^20), the largest float, infinities and NaN.
constexpr OneArgument<float, std::uint32_t> kFloatResults[] = {
    {Fn::sin, 0.0f, 0x00000000},
    {Fn::sin, -0.0f, 0x80000000},
    {Fn::sin, 0x1p-149f, 0x00000001},
    {Fn::sin, -0x1p-130f, 0x80080000},
    {Fn::sin, 0x1p-27f, 0x32000000},
    {Fn::sin, 0x1.fffffep-28f, 0x31ffffff},
    {Fn::sin, 0x1.4f8b58p-17f, 0x3727c5ac},
    {Fn::sin, 0x1p-1f, 0x3ef57744},
    {Fn::sin, 0x1p+0f, 0x3f576aa4},
    {Fn::sin, -0x1p+0f, 0xbf576aa4},
    {Fn::sin, 0x1.921fb6p-1f, 0x3f3504f3},
    {Fn::sin, 0x1.921fb6p+0f, 0x3f800000},
    {Fn::sin, -0x1.921fb6p+0f, 0xbf800000},
    {Fn::sin, 0x1.921fb6p+1f, 0xb3bbbd2e},
    {Fn::sin, -0x1.921fb6p+1f, 0x33bbbd2e},
    {Fn::sin, 0x1.2d97c8p+2f, 0xbf800000},
    {Fn::sin, 0x1.921fb6p+2f, 0x343bbd2e},
    {Fn::sin, 0x1.9p+6f, 0xbf01a12e},
    {Fn::sin, 0x1.fffffep+19f, 0x3e8ab32c},
    {Fn::sin, 0x1p+20f, 0x3ea93666},
    {Fn::sin, 0x1.81cd6cp+13f, 0xbf344b08},
    {Fn::sin, 0x1.2a05f2p+33f, 0xbef99a64},
    {Fn::sin, 0x1.f37c8ap+96f, 0xb15deea9},
    {Fn::sin, 0x1.f37c8ap+95f, 0x3f800000},
    {Fn::sin, 0x1.fffffep+127f, 0xbf0599b3},
    {Fn::sin, -0x1.fffffep+127f, 0x3f0599b3},
    {Fn::sin, kFloatInf, 0x7fc00000},
    {Fn::sin, -kFloatInf, 0x7fc00000},
    {Fn::sin, kFloatNaN, 0x7fc00000},
    {Fn::cos, 0.0f, 0x3f800000},
    {Fn::cos, -0.0f, 0x3f800000},
    {Fn::cos, 0x1p-149f, 0x3f800000},
    {Fn::cos, -0x1p-130f, 0x3f800000},
    {Fn::cos, 0x1p-27f, 0x3f800000},
    {Fn::cos, 0x1.fffffep-28f, 0x3f800000},
    {Fn::cos, 0x1.4f8b58p-17f, 0x3f800000},
    {Fn::cos, 0x1p-1f, 0x3f60a940},
    {Fn::cos, 0x1p+0f, 0x3f0a5140},
    {Fn::cos, -0x1p+0f, 0x3f0a5140},
    {Fn::cos, 0x1.921fb6p-1f, 0x3f3504f3},
    {Fn::cos, 0x1.921fb6p+0f, 0xb33bbd2e},
    {Fn::cos, -0x1.921fb6p+0f, 0xb33bbd2e},
    {Fn::cos, 0x1.921fb6p+1f, 0xbf800000},
    {Fn::cos, -0x1.921fb6p+1f, 0xbf800000},
    {Fn::cos, 0x1.2d97c8p+2f, 0x324cde2e},
    {Fn::cos, 0x1.921fb6p+2f, 0x3f800000},
    {Fn::cos, 0x1.9p+6f, 0x3f5cc0ee},
    {Fn::cos, 0x1.fffffep+19f, 0x3f766d7a},
    {Fn::cos, 0x1p+20f, 0x3f719d6d},
    {Fn::cos, 0x1.81cd6cp+13f, 0x3f35be20},
    {Fn::cos, 0x1.2a05f2p+33f, 0x3f5f84c5},
    {Fn::cos, 0x1.f37c8ap+96f, 0xbf800000},
    {Fn::cos, 0x1.f37c8ap+95f, 0xb0ddeea9},
    {Fn::cos, 0x1.fffffep+127f, 0x3f5a5f96},
    {Fn::cos, -0x1.fffffep+127f, 0x3f5a5f96},
    {Fn::cos, kFloatInf, 0x7fc00000},
    {Fn::cos, -kFloatInf, 0x7fc00000},
    {Fn::cos, kFloatNaN, 0x7fc00000},
    {Fn::tan, 0.0f, 0x00000000},
    {Fn::tan, -0.0f, 0x80000000},
    {Fn::tan, 0x1p-149f, 0x00000001},
    {Fn::tan, -0x1p-130f, 0x80080000},
    {Fn::tan, 0x1p-27f, 0x32000000},
    {Fn::tan, 0x1.fffffep-28f, 0x31ffffff},
    {Fn::tan, 0x1.4f8b58p-17f, 0x3727c5ac},
    {Fn::tan, 0x1p-1f, 0x3f0bda7b},
    {Fn::tan, 0x1p+0f, 0x3fc75923},
    {Fn::tan, -0x1p+0f, 0xbfc75923},
    {Fn::tan, 0x1.921fb6p-1f, 0x3f800000},
    {Fn::tan, 0x1.921fb6p+0f, 0xcbae8a4a},
    {Fn::tan, -0x1.921fb6p+0f, 0x4bae8a4a},
    {Fn::tan, 0x1.921fb6p+1f, 0x33bbbd2e},
    {Fn::tan, -0x1.921fb6p+1f, 0xb3bbbd2e},
    {Fn::tan, 0x1.2d97c8p+2f, 0xcc9ff26d},
    {Fn::tan, 0x1.921fb6p+2f, 0x343bbd2e},
    {Fn::tan, 0x1.9p+6f, 0xbf1653a7},
    {Fn::tan, 0x1.fffffep+19f, 0x3e90166e},
    {Fn::tan, 0x1p+20f, 0x3eb34973},
    {Fn::tan, 0x1.81cd6cp+13f, 0xbf7df549},
    {Fn::tan, 0x1.2a05f2p+33f, 0xbf0ef000},
    {Fn::tan, 0x1.f37c8ap+96f, 0x315deea9},
    {Fn::tan, 0x1.f37c8ap+95f, 0xce13a60e},
    {Fn::tan, 0x1.fffffep+127f, 0xbf1c9eca},
    {Fn::tan, -0x1.fffffep+127f, 0x3f1c9eca},
    {Fn::tan, kFloatInf, 0x7fc00000},
    {Fn::tan, -kFloatInf, 0x7fc00000},
    {Fn::tan, kFloatNaN, 0x7fc00000},
    // Results so near halfway between two floats that plain double would round them the wrong way,
    // or whose nearest double lies exactly halfway: only the pair of doubles settles them.
    {Fn::sin, 0x1.33333p+13f, 0xbeb1fa5d},
    {Fn::cos, 0x1.887814p+51f, 0x3f425f62},
    {Fn::cos, 0x1.3170fp+63f, 0x3f7f14bb},
    {Fn::cos, 0x1.2b9622p+67f, 0x3f78142f},
    {Fn::tan, 0x1.fa6748p+64f, 0x3fd06c8c},
};

// The C standard's zeros, infinities and NaN; pi/4 multiples; results that underflow to a signed
// zero or round to pi/2 and pi.
constexpr TwoArguments<float, std::uint32_t> kFloatAtan2Results[] = {
    {0.0f, 0.0f, 0x00000000},
    {-0.0f, 0.0f, 0x80000000},
    {0.0f, -0.0f, 0x40490fdb},
    {-0.0f, -0.0f, 0xc0490fdb},
    {0.0f, -0x1p+0f, 0x40490fdb},
    {-0.0f, -0x1p+0f, 0xc0490fdb},
    {0.0f, 0x1p+0f, 0x00000000},
    {-0.0f, 0x1.4p+2f, 0x80000000},
    {0x1p+0f, 0.0f, 0x3fc90fdb},
    {-0x1p+0f, -0.0f, 0xbfc90fdb},
    {kFloatInf, 0x1p+0f, 0x3fc90fdb},
    {-kFloatInf, -0x1.8p+1f, 0xbfc90fdb},
    {kFloatInf, kFloatInf, 0x3f490fdb},
    {kFloatInf, -kFloatInf, 0x4016cbe4},
    {-kFloatInf, kFloatInf, 0xbf490fdb},
    {-kFloatInf, -kFloatInf, 0xc016cbe4},
    {0x1p+0f, kFloatInf, 0x00000000},
    {-0x1p+0f, kFloatInf, 0x80000000},
    {0x1p+0f, -kFloatInf, 0x40490fdb},
    {-0x1p+0f, -kFloatInf, 0xc0490fdb},
    {kFloatNaN, 0x1p+0f, 0x7fc00000},
    {0x1p+0f, kFloatNaN, 0x7fc00000},
    {0x1p+0f, 0x1p+0f, 0x3f490fdb},
    {0x1p+0f, -0x1p+0f, 0x4016cbe4},
    {-0x1p+0f, -0x1p+0f, 0xc016cbe4},
    {0x1.8p+1f, 0x1p+2f, 0x3f24bc7d},
    {-0x1.4p+1f, 0x1.cp+2f, 0xbeafa0d5},
    {0x1p-149f, 0x1.fffffep+127f, 0x00000000},
    {-0x1p-149f, 0x1.fffffep+127f, 0x80000000},
    {0x1p-149f, -0x1.fffffep+127f, 0x40490fdb},
    {0x1.fffffep+127f, 0x1.fffffep+127f, 0x3f490fdb},
    {0x1p-149f, 0x1p-149f, 0x3f490fdb},
    {0x1.93e594p+99f, 0x1.4484cp-100f, 0x3fc90fdb},
    {0x1.4484cp-100f, -0x1.93e594p+99f, 0x40490fdb},
    {0x1.5p-3f, -0x1.fp+4f, 0x4048b925},
    // Near halfway, as above.
    {0x1.1ad646p-4f, 0x1p+0f, 0x3d8d31c3},
    {0x1.110b46p-25f, -0x1p+0f, 0x40490fdb},
    {0x1.9fd388p+5f, -0x1p+0f, 0x3fcb8631},
};

// As for floats, and 1e22 and 0x1.6ac5b262ca1ffp+849, the double nearest a multiple of pi/2 for its
// size, where the reduction keeps only the bits far below the argument's.
constexpr OneArgument<double, std::uint64_t> kDoubleResults[] = {
    {Fn::sin, 0.0, 0x0000000000000000},
    {Fn::sin, -0.0, 0x8000000000000000},
    {Fn::sin, 0x1p-1074, 0x0000000000000001},
    {Fn::sin, 0x1p-27, 0x3e40000000000000},
    {Fn::sin, 0x1.fffffffffffffp-28, 0x3e3fffffffffffff},
    {Fn::sin, 0x1.56e1fc2f8f359p-997, 0x01a56e1fc2f8f359},
    {Fn::sin, 0x1p+0, 0x3feaed548f090cee},
    {Fn::sin, -0x1p+0, 0xbfeaed548f090cee},
    {Fn::sin, 0x1.921fb54442d18p-1, 0x3fe6a09e667f3bcc},
    {Fn::sin, 0x1.921fb54442d18p+0, 0x3ff0000000000000},
    {Fn::sin, -0x1.921fb54442d18p+0, 0xbff0000000000000},
    {Fn::sin, 0x1.921fb54442d18p+1, 0x3ca1a62633145c07},
    {Fn::sin, 0x1.921fb54442d18p+2, 0xbcb1a62633145c07},
    {Fn::sin, 0x1.fffffffffffffp+19, 0x3fd526ccb2de52a8},
    {Fn::sin, 0x1p+20, 0x3fd526ccb2fc8656},
    {Fn::sin, 0x1.0f0cf064dd592p+73, 0xbfeb453ab76bf397},
    {Fn::sin, 0x1.6ac5b262ca1ffp+849, 0x3ff0000000000000},
    {Fn::sin, 0x1.7e43c8800759cp+996, 0xbfea2c16b010e385},
    {Fn::sin, 0x1.fffffffffffffp+1023, 0x3f7452fc98b34e97},
    {Fn::sin, -0x1.fffffffffffffp+1023, 0xbf7452fc98b34e97},
    {Fn::sin, kInf, 0x7ff8000000000000},
    {Fn::sin, -kInf, 0x7ff8000000000000},
    {Fn::sin, kNaN, 0x7ff8000000000000},
    {Fn::cos, 0.0, 0x3ff0000000000000},
    {Fn::cos, -0.0, 0x3ff0000000000000},
    {Fn::cos, 0x1p-1074, 0x3ff0000000000000},
    {Fn::cos, 0x1p-27, 0x3ff0000000000000},
    {Fn::cos, 0x1.fffffffffffffp-28, 0x3ff0000000000000},
    {Fn::cos, 0x1.56e1fc2f8f359p-997, 0x3ff0000000000000},
    {Fn::cos, 0x1p+0, 0x3fe14a280fb5068c},
    {Fn::cos, -0x1p+0, 0x3fe14a280fb5068c},
    {Fn::cos, 0x1.921fb54442d18p-1, 0x3fe6a09e667f3bcd},
    {Fn::cos, 0x1.921fb54442d18p+0, 0x3c91a62633145c07},
    {Fn::cos, -0x1.921fb54442d18p+0, 0x3c91a62633145c07},
    {Fn::cos, 0x1.921fb54442d18p+1, 0xbff0000000000000},
    {Fn::cos, 0x1.921fb54442d18p+2, 0x3ff0000000000000},
    {Fn::cos, 0x1.fffffffffffffp+19, 0x3fee33ada9352c61},
    {Fn::cos, 0x1p+20, 0x3fee33ada92fe2ae},
    {Fn::cos, 0x1.0f0cf064dd592p+73, 0x3fe0be2cef01c8f4},
    {Fn::cos, 0x1.6ac5b262ca1ffp+849, 0xbc214ae72e6ba22f},
    {Fn::cos, 0x1.7e43c8800759cp+996, 0xbfe2699022adc4c1},
    {Fn::cos, 0x1.fffffffffffffp+1023, 0xbfefffe62ecfab75},
    {Fn::cos, -0x1.fffffffffffffp+1023, 0xbfefffe62ecfab75},
    {Fn::cos, kInf, 0x7ff8000000000000},
    {Fn::cos, -kInf, 0x7ff8000000000000},
    {Fn::cos, kNaN, 0x7ff8000000000000},
    {Fn::tan, 0.0, 0x0000000000000000},
    {Fn::tan, -0.0, 0x8000000000000000},
    {Fn::tan, 0x1p-1074, 0x0000000000000001},
    {Fn::tan, 0x1p-27, 0x3e40000000000000},
    {Fn::tan, 0x1.fffffffffffffp-28, 0x3e3fffffffffffff},
    {Fn::tan, 0x1.56e1fc2f8f359p-997, 0x01a56e1fc2f8f359},
    {Fn::tan, 0x1p+0, 0x3ff8eb245cbee3a6},
    {Fn::tan, -0x1p+0, 0xbff8eb245cbee3a6},
    {Fn::tan, 0x1.921fb54442d18p-1, 0x3fefffffffffffff},
    {Fn::tan, 0x1.921fb54442d18p+0, 0x434d02967c31cdb5},
    {Fn::tan, -0x1.921fb54442d18p+0, 0xc34d02967c31cdb5},
    {Fn::tan, 0x1.921fb54442d18p+1, 0xbca1a62633145c07},
    {Fn::tan, 0x1.921fb54442d18p+2, 0xbcb1a62633145c07},
    {Fn::tan, 0x1.fffffffffffffp+19, 0x3fd6692e575533f1},
    {Fn::tan, 0x1p+20, 0x3fd6692e5779206f},
    {Fn::tan, 0x1.0f0cf064dd592p+73, 0xbffa0f79c1b6b257},
    {Fn::tan, 0x1.6ac5b262ca1ffp+849, 0xc3bd9ba9a7975636},
    {Fn::tan, 0x1.7e43c8800759cp+996, 0x3ff6be411f37ac77},
    {Fn::tan, 0x1.fffffffffffffp+1023, 0xbf74530cfe729484},
    {Fn::tan, -0x1.fffffffffffffp+1023, 0x3f74530cfe729484},
    {Fn::tan, kInf, 0x7ff8000000000000},
    {Fn::tan, -kInf, 0x7ff8000000000000},
    {Fn::tan, kNaN, 0x7ff8000000000000},
};

constexpr TwoArguments<double, std::uint64_t> kDoubleAtan2Results[] = {
    {0.0, -0.0, 0x400921fb54442d18},
    {-0.0, -0.0, 0xc00921fb54442d18},
    {-0.0, 0.0, 0x8000000000000000},
    {0x1p+0, -0.0, 0x3ff921fb54442d18},
    {-kInf, kInf, 0xbfe921fb54442d18},
    {kInf, -kInf, 0x4002d97c7f3321d2},
    {-0x1p+0, -kInf, 0xc00921fb54442d18},
    {kNaN, kNaN, 0x7ff8000000000000},
    {0x1p+0, 0x1p+0, 0x3fe921fb54442d18},
    {0x1.8p+1, -0x1p+2, 0x4003fc176b7a8560},
    {0x1p-1074, 0x1p+1023, 0x0000000000000000},
    {0x1p-1074, 0x1p+0, 0x0000000000000001},
    {0x1p+0, 0x1p-1074, 0x3ff921fb54442d18},
    {0x1.fffffffffffffp+1023, 0x1.fffffffffffffp+1023, 0x3fe921fb54442d18},
    {0x1.1ccf385ebc8ap+1023, -0x1.cc359e067a348p-1024, 0x3ff921fb54442d18},
    {-0x1.2p-1000, 0x1.8p+20, 0x8028000000000000},
    {0x1.fffffffffffffp-1, 0x1p+0, 0x3fe921fb54442d18},
};

TEST(PortableMath, FloatResultsAreTheseBits) {
    for (const auto& c : kFloatResults)
        EXPECT_EQ(bits(ours(c.fn, c.x)), c.bits) << call(name(c.fn), c.x);
    for (const auto& c : kFloatAtan2Results)
        EXPECT_EQ(bits(portable::atan2(c.y, c.x)), c.bits) << call("atan2", c.y, c.x);
}

TEST(PortableMath, DoubleResultsAreTheseBits) {
    for (const auto& c : kDoubleResults)
        EXPECT_EQ(bits(ours(c.fn, c.x)), c.bits) << call(name(c.fn), c.x);
    for (const auto& c : kDoubleAtan2Results)
        EXPECT_EQ(bits(portable::atan2(c.y, c.x)), c.bits) << call("atan2", c.y, c.x);
}

// Whether the long double reference settles the float rounding: it is not when the reference lies
// within 2^-56 of its size from a point halfway between two floats (the reference's own error is
// far smaller, about 2^-63).
bool rounding_is_settled(long double exact) {
    const float f = static_cast<float>(exact);
    const float next = std::nextafter(f, exact > f ? kFloatInf : -kFloatInf);
    const long double halfway = (static_cast<long double>(f) + next) / 2;
    return std::fabs(exact - halfway) > std::fabs(exact) * 0x1p-56L;
}

constexpr bool kLongDoubleIsWider = std::numeric_limits<long double>::digits >= 64;

// A float every 4093 bit patterns, both signs, from subnormals to the largest.
template <class F>
void every_4093rd_float(F&& check) {
    for (std::uint64_t pattern = 0; pattern < (std::uint64_t{1} << 32); pattern += 4093) {
        const float x = float_of(static_cast<std::uint32_t>(pattern));
        if (std::isfinite(x)) check(x);
    }
}

TEST(PortableMath, FloatFormsAreCorrectlyRounded) {
    if (!kLongDoubleIsWider) GTEST_SKIP() << "long double is no wider than double here: no reference";
    for (const Fn fn : {Fn::sin, Fn::cos, Fn::tan})
        every_4093rd_float([&](float x) {
            const long double exact = reference(fn, x);
            if (!rounding_is_settled(exact)) return;
            ASSERT_EQ(bits(ours(fn, x)), bits(static_cast<float>(exact))) << call(name(fn), x);
        });
    std::mt19937 random(17);
    const auto check = [](float y, float x) {
        const long double exact = std::atan2(static_cast<long double>(y), static_cast<long double>(x));
        if (!rounding_is_settled(exact)) return;
        ASSERT_EQ(bits(portable::atan2(y, x)), bits(static_cast<float>(exact))) << call("atan2", y, x);
    };
    every_4093rd_float([&](float y) {
        check(y, 1.0f);
        check(1.0f, y);
        // Any other float, and one a little off the same direction.
        const float x = float_of(static_cast<std::uint32_t>(random() & 0xff7fffffu));
        check(y, x);
        check(y, -y * 0.999f);
    });
}

// The distance from the reference in units in the last place of the double result.
double ulps(double got, long double exact) {
    const double nearest = static_cast<double>(exact);
    const double ulp = std::nextafter(std::fabs(nearest), kInf) - std::fabs(nearest);
    return static_cast<double>(std::fabs(got - exact) / ulp);
}

// Doubles of every exponent, subnormal to the largest, and those next to multiples of pi/2 up to
// the end of the moderate reduction, where most of the argument cancels.
template <class F>
void sweep_doubles(F&& check) {
    std::mt19937_64 random(29);
    const auto mantissa = [&] { return 1.0 + static_cast<double>(random() >> 11) * 0x1p-53; };
    for (int e = -1074; e <= 1023; ++e)
        for (int i = 0; i < 8; ++i) {
            const double x = std::ldexp(mantissa(), e);
            check(x);
            check(-x);
        }
    for (int i = 0; i < 4000; ++i) {
        const long double k = static_cast<long double>(random() % (1u << 20));
        const double near = static_cast<double>(k * 1.5707963267948966192313216916397514L);
        check(near);
        check(std::nextafter(near, 0.0));
        check(std::nextafter(near, kInf));
    }
}

TEST(PortableMath, DoubleFormsAreWithinOneUlp) {
    if (!kLongDoubleIsWider) GTEST_SKIP() << "long double is no wider than double here: no reference";
    for (const Fn fn : {Fn::sin, Fn::cos, Fn::tan})
        sweep_doubles([&](double x) {
            const long double exact = reference(fn, x);
            ASSERT_LE(ulps(ours(fn, x), exact), 1.0) << call(name(fn), x);
        });
    std::mt19937_64 random(31);
    for (int i = 0; i < 200000; ++i) {
        const auto any = [&] {
            const double m = 1.0 + static_cast<double>(random() >> 11) * 0x1p-53;
            return std::ldexp(random() & 1 ? m : -m, static_cast<int>(random() % 2098) - 1074);
        };
        // Any two doubles, and pairs within a few powers of two of each other.
        const double y = any(), x = i % 2 ? any() : y * std::ldexp(0.75, static_cast<int>(random() % 9) - 4);
        ASSERT_LE(ulps(portable::atan2(y, x), std::atan2(static_cast<long double>(y), static_cast<long double>(x))),
                  1.0)
            << call("atan2", y, x);
    }
}

// sin and tan are odd, cos is even, to the bit, as the reduction takes the sign off first.
TEST(PortableMath, SymmetricToTheBit) {
    every_4093rd_float([](float x) {
        EXPECT_EQ(bits(portable::sin(-x)), bits(-portable::sin(x)));
        EXPECT_EQ(bits(portable::cos(-x)), bits(portable::cos(x)));
        EXPECT_EQ(bits(portable::tan(-x)), bits(-portable::tan(x)));
        EXPECT_EQ(bits(portable::atan2(-x, 2.0f)), bits(-portable::atan2(x, 2.0f)));
    });
    sweep_doubles([](double x) {
        EXPECT_EQ(bits(portable::sin(-x)), bits(-portable::sin(x)));
        EXPECT_EQ(bits(portable::cos(-x)), bits(portable::cos(x)));
    });
}

}  // namespace
}  // namespace furrow::engine
