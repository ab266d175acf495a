#include "platform/engine/portable_math.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/engine/portable_math_tables.h"

// How. sin and cos: x = k pi/2 + r with |r| <= pi/4, where r is a pair of doubles, then
// r = j/64 + d and sin(j/64 + d) = sin(j/64) cos d + cos(j/64) sin d from a table and series in
// |d| <= 1/128 short enough to be exact to the last bit kept. atan2: the ratio t <= 1 of the
// smaller to the larger coordinate, atan t = atan(j/64) + atan((t - j/64) / (1 + t j/64)), then
// the quadrant. Every step keeps an unevaluated sum hi + lo good to about 2^-64 of the result
// (error-free sums and Dekker's products stand in for the wider arithmetic), so the one rounding
// at the end gives the correctly rounded float, and a double within a hair of half an ulp. A float
// is worked in plain double first, the same way, and takes the pair only near a rounding point.

// The error-free sums and products need each operation rounded once, to its own type, as SSE2 and
// WebAssembly do; extended-precision registers (x87) would break them.
static_assert(FLT_EVAL_METHOD == 0, "float and double operations must round to their own precision");

namespace furrow::engine::portable {
namespace {

using tables::Pair;

// The bits of one type read as another (the web build's standard library has no std::bit_cast).
template <class To, class From>
To same_bits(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

constexpr float kNaNFloat = std::numeric_limits<float>::quiet_NaN();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// a + b exactly: the rounded sum and its error.
Pair two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a * b exactly: the rounded product and its error, from 26-bit halves whose products are exact.
Pair two_product(double a, double b) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double p = a * b;
    const double ca = kSplitter * a, cb = kSplitter * b;
    const double ah = ca - (ca - a), bh = cb - (cb - b);
    const double al = a - ah, bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

Pair negate(Pair a) { return {-a.hi, -a.lo}; }

Pair add(Pair a, Pair b) {
    const Pair s = two_sum(a.hi, b.hi);
    return two_sum(s.hi, s.lo + a.lo + b.lo);
}

Pair multiply(Pair a, Pair b) {
    const Pair p = two_product(a.hi, b.hi);
    return two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Pair divide(Pair a, Pair b) {
    const double q = a.hi / b.hi;
    const Pair p = two_product(q, b.hi);
    const double rest = (((a.hi - p.hi) - p.lo) + a.lo) - q * b.lo;
    return two_sum(q, rest / b.hi);
}

// The nearest whole number to v, ties to even, for |v| < 2^51: adding 1.5 * 2^52 leaves no
// fraction bits.
double nearest_whole(double v) {
    constexpr double kShifter = 0x1.8p52;
    return (v + kShifter) - kShifter;
}

double power_of_two(int n) {  // 2^n for a normal result
    return same_bits<double>(static_cast<std::uint64_t>(n + 1023) << 52);
}

// The float nearest to hi + lo. Rounding hi alone is wrong only when hi lies exactly halfway
// between two floats (lo cannot carry the sum past such a point, which is a double itself): then
// lo decides, by moving hi one double its way.
float nearest_float(Pair v) {
    std::uint64_t bits = same_bits<std::uint64_t>(v.hi);
    const int exponent = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    // The double bits below a float's last place: 29 for a normal float, more below.
    const int below = exponent >= -126 ? 29 : std::min(53, 29 - 126 - exponent);
    const std::uint64_t mask = (std::uint64_t{1} << below) - 1;
    if (v.lo != 0 && (bits & mask) == std::uint64_t{1} << (below - 1))
        bits += (v.lo > 0) == (v.hi > 0) ? 1 : std::uint64_t(-1);
    return static_cast<float>(same_bits<double>(bits));
}

// ---------------------------------------------------------------- reduction by pi/2

constexpr double kQuarterPi = 0x1.921fb54442d18p-1;

// x = quadrant pi/2 + r (mod 2 pi), |r| <= pi/4.
struct Reduced {
    Pair r;
    unsigned quadrant;
};

// |x| < 2^20: k pi/2 taken off in 33-bit pieces of pi/2, each product k piece exact, the first
// difference exact too (x and k piece1 are within a factor 2), the rest summed without loss.
Reduced reduce_moderate(double x) {
    const double k = nearest_whole(x * tables::kTwoOverPi);
    const double a = x - k * tables::kHalfPi1;
    const Pair b = two_sum(a, -k * tables::kHalfPi2);
    const Pair c = two_sum(b.hi, -k * tables::kHalfPi3);
    const Pair r = two_sum(c.hi, (b.lo + c.lo) - k * tables::kHalfPi4);
    return {r, static_cast<unsigned>(static_cast<std::int64_t>(k)) & 3u};
}

// Any finite |x| >= 2^20: x = m 2^e with m a 53-bit whole number, and x 2/pi mod 4 is m times
// the 224 bits of 2/pi that matter at this exponent (those above are worth multiples of 4, those
// below less than 2^-138), a whole-number product whose bits below the point are r / (pi/2).
Reduced reduce_large(double x) {
    const std::uint64_t bits = same_bits<std::uint64_t>(x);
    const int e = static_cast<int>((bits >> 52) & 0x7ff) - 1075;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const std::uint64_t m_words[2] = {m & 0xffffffffu, m >> 32};

    // Bit i of 2/pi (i = 1 just after the point) is worth m 2^(e - i): skip the whole words of
    // those with e - i >= 2, which add multiples of 4.
    const int first = e >= 2 ? (e - 2) / 32 : 0;
    constexpr int kWords = 7;
    std::uint32_t product[kWords + 2] = {};  // least significant word first
    for (int i = 0; i < kWords; ++i) {
        const std::uint64_t g = tables::kTwoOverPiBits[first + kWords - 1 - i];
        std::uint64_t carry = 0;
        for (int w = 0; w < 2; ++w) {
            const std::uint64_t t = g * m_words[w] + product[i + w] + carry;
            product[i + w] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        product[i + 2] = static_cast<std::uint32_t>(carry);
    }
    // The binary point sits `point` bits up the product (between 191 and 256).
    const int point = 32 * (first + kWords) - e;
    const auto bit = [&](int at) { return (product[at / 32] >> (at % 32)) & 1u; };
    unsigned quadrant = bit(point) | (bit(point + 1) << 1);

    // Clear the whole part; past one half, round up and keep 1 - fraction, negated.
    const int top = point / 32;
    product[top] &= (std::uint32_t{1} << (point % 32)) - 1;
    for (int i = top + 1; i < kWords + 2; ++i)
        product[i] = 0;
    const bool up = bit(point - 1);
    if (up) {
        ++quadrant;
        std::uint64_t carry = 1;  // the two's complement of the fraction
        for (int i = 0; i <= top; ++i) {
            const std::uint64_t t = std::uint64_t{~product[i]} + carry;
            product[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        product[top] &= (std::uint32_t{1} << (point % 32)) - 1;
    }
    Pair fraction{0, 0};
    for (int i = 0; i <= top; ++i)
        fraction = add(fraction, {static_cast<double>(product[i]) * power_of_two(32 * i - point), 0});
    Pair r = multiply(fraction, tables::kHalfPi);
    if (up) r = negate(r);
    if (x < 0) {
        r = negate(r);
        quadrant = 0u - quadrant;
    }
    return {r, quadrant & 3u};
}

Reduced reduce(double x) {
    const double size = std::fabs(x);
    if (size <= kQuarterPi) return {{x, 0}, 0};
    return size < 0x1p20 ? reduce_moderate(x) : reduce_large(x);
}

// ---------------------------------------------------------------- sin, cos, tan of r

// r = j/64 + d + dl, with cos(d + dl) = 1 - u and sin(d + dl) = d + dl + v.
struct Offset {
    int j;
    double d, dl, u, v;
};

Offset offset_from_table(Pair r) {
    const double j = nearest_whole(r.hi * 64);
    const double d = r.hi - j / 64;  // exact: r.hi and j/64 are within a factor 2, or j is 0
    const double z = d * d;
    const double u = z * (0.5 + z * (-1.0 / 24 + z * (1.0 / 720 - z * (1.0 / 40320)))) + d * r.lo;
    const double v = d * z * (-1.0 / 6 + z * (1.0 / 120 - z * (1.0 / 5040))) - 0.5 * z * r.lo;
    return {static_cast<int>(j), d, r.lo, u, v};
}

// The table's sin and cos of j/64 in the order that gives sin r (a = sin, b = cos) or cos r
// (a = cos, b = -sin) as a cos(d) + b sin(d).
struct Entries {
    Pair a, b;
};

Entries entries(const Offset& o, bool cosine) {
    const Pair s = o.j < 0 ? negate(tables::kSinTable[-o.j]) : tables::kSinTable[o.j];
    const Pair c = tables::kCosTable[o.j < 0 ? -o.j : o.j];
    return cosine ? Entries{c, negate(s)} : Entries{s, c};
}

Pair combine(const Entries& e, const Offset& o) {
    const Pair bd = two_product(e.b.hi, o.d);
    const Pair sum = two_sum(e.a.hi, bd.hi);
    const double small = sum.lo + bd.lo + e.a.lo + e.b.lo * o.d + e.b.hi * o.dl + (e.b.hi * o.v - e.a.hi * o.u);
    return two_sum(sum.hi, small);
}

// The same in plain double, good to about 2^-52.
double combine_quick(const Entries& e, const Offset& o) {
    return e.a.hi + (e.b.hi * o.d + ((e.b.hi * (o.dl + o.v) - e.a.hi * o.u) + e.a.lo));
}

// sin(x + turns pi/2) for finite x: turns 0 is sin x, 1 is cos x.
Pair sine(double x, unsigned turns) {
    const Reduced red = reduce(x);
    const Offset o = offset_from_table(red.r);
    const unsigned q = (red.quadrant + turns) & 3u;
    const Pair v = combine(entries(o, q & 1u), o);
    return (q & 2u) ? negate(v) : v;
}

Pair tangent(double x) {
    const Reduced red = reduce(x);
    const Offset o = offset_from_table(red.r);
    const Pair s = combine(entries(o, false), o), c = combine(entries(o, true), o);
    return (red.quadrant & 1u) ? negate(divide(c, s)) : divide(s, c);
}

// ---------------------------------------------------------------- floats the quick way

// A float's result is first worked in plain double, good to about 2^-51, and rounded from there
// unless it lies within 2^-46 of a point halfway between two floats (one result in two million);
// then the pair decides. Whether every value that near y rounds to y's float: y is at least 128
// doubles (2^-46 of y or more) away from such a point, and the float is a normal one.
bool rounds_safely(double y) {
    const std::uint64_t bits = same_bits<std::uint64_t>(y);
    if ((bits & 0x7ff0000000000000u) < std::uint64_t{1023 - 126} << 52) return false;
    const auto below = static_cast<std::int64_t>(bits & 0x1fffffffu) - 0x10000000;  // from halfway
    return below > 128 || below < -128;
}

float sine_float(double x, unsigned turns) {
    const Reduced red = reduce(x);
    const Offset o = offset_from_table(red.r);
    const unsigned q = (red.quadrant + turns) & 3u;
    const Entries e = entries(o, q & 1u);
    const double quick = combine_quick(e, o);
    const float v = rounds_safely(quick) ? static_cast<float>(quick) : nearest_float(combine(e, o));
    return (q & 2u) ? -v : v;
}

float tangent_float(double x) {
    const Reduced red = reduce(x);
    const Offset o = offset_from_table(red.r);
    const Entries es = entries(o, false), ec = entries(o, true);
    const double s = combine_quick(es, o), c = combine_quick(ec, o);
    const bool odd = red.quadrant & 1u;
    const double quick = odd ? -c / s : s / c;
    if (rounds_safely(quick)) return static_cast<float>(quick);
    const Pair ps = combine(es, o), pc = combine(ec, o);
    return nearest_float(odd ? negate(divide(pc, ps)) : divide(ps, pc));
}

// ---------------------------------------------------------------- atan2

// atan d - d for |d| <= 1/128.
double atan_beyond_linear(double d) {
    const double z = d * d;
    return d * z * (-1.0 / 3 + z * (1.0 / 5 + z * (-1.0 / 7 + z * (1.0 / 9))));
}

// atan t for 0 <= t <= 1.
Pair arctangent(Pair t) {
    const double j = nearest_whole(t.hi * 64);
    const double c = j / 64;
    const Pair above = two_sum(t.hi - c, t.lo);  // t.hi - c is exact, as in offset_from_table
    const Pair tc = two_product(t.hi, c);
    const Pair one = two_sum(1.0, tc.hi);
    const Pair d = divide(above, two_sum(one.hi, one.lo + tc.lo + t.lo * c));
    const Pair& a = tables::kAtanTable[static_cast<int>(j)];
    const Pair s = two_sum(a.hi, d.hi);
    return two_sum(s.hi, s.lo + a.lo + d.lo + atan_beyond_linear(d.hi));
}

// Finite y and x, neither zero.
Pair arctangent2(double y, double x) {
    const double ay = std::fabs(y), ax = std::fabs(x);
    const bool steep = ay > ax;
    double small = steep ? ax : ay, large = steep ? ay : ax;
    Pair t;
    const int shift = -std::ilogb(large);
    if (std::ilogb(small) + shift < -1000) {
        t = {small / large, 0};  // t < 2^-999: atan t and t agree far below the last bit kept
    } else {
        // Scaled so that large is in [1, 2): the division's error term is exact, neither overflowing
        // nor lost below the normal range.
        small = std::scalbn(small, shift);
        large = std::scalbn(large, shift);
        const double q = small / large;
        const Pair p = two_product(q, large);
        t = two_sum(q, ((small - p.hi) - p.lo) / large);
    }
    Pair a = arctangent(t);
    if (steep) a = add(tables::kHalfPi, negate(a));
    if (x < 0) a = add(tables::kPi, negate(a));
    return y < 0 ? negate(a) : a;
}

// The same for float y and x in plain double, good to about 2^-51 (see rounds_safely): their
// ratio is always a normal double.
double arctangent2_quick(double y, double x) {
    const double ay = std::fabs(y), ax = std::fabs(x);
    const bool steep = ay > ax;
    const double t = steep ? ax / ay : ay / ax;
    const double j = nearest_whole(t * 64);
    const double c = j / 64;
    const double d = (t - c) / (1 + t * c);
    const Pair& a = tables::kAtanTable[static_cast<int>(j)];
    double angle = a.hi + (d + (atan_beyond_linear(d) + a.lo));
    if (steep) angle = (tables::kHalfPi.hi - angle) + tables::kHalfPi.lo;
    if (x < 0) angle = (tables::kPi.hi - angle) + tables::kPi.lo;
    return y < 0 ? -angle : angle;
}

// The C standard's values where y or x is a zero or an infinity (neither is NaN).
std::optional<Pair> arctangent2_special(double y, double x) {
    const bool west = std::signbit(x);
    const Pair quarter{tables::kPi.hi / 4, tables::kPi.lo / 4};
    Pair a;
    if (y == 0)
        a = west ? tables::kPi : Pair{0, 0};
    else if (std::isinf(y))
        a = !std::isinf(x) ? tables::kHalfPi : west ? add(tables::kPi, negate(quarter)) : quarter;
    else if (x == 0)
        a = tables::kHalfPi;
    else if (std::isinf(x))
        a = west ? tables::kPi : Pair{0, 0};
    else
        return std::nullopt;
    return std::signbit(y) ? negate(a) : a;
}

// Below this the sine and tangent round to x and the cosine to 1, in double and so in float; it
// also keeps the sign of a zero.
constexpr double kTiny = 0x1p-27;

}  // namespace

float sin(float x) {
    if (!std::isfinite(x)) return kNaNFloat;
    return std::fabs(x) < kTiny ? x : sine_float(x, 0);
}

float cos(float x) {
    if (!std::isfinite(x)) return kNaNFloat;
    return std::fabs(x) < kTiny ? 1.0f : sine_float(x, 1);
}

float tan(float x) {
    if (!std::isfinite(x)) return kNaNFloat;
    return std::fabs(x) < kTiny ? x : tangent_float(x);
}

float atan2(float y, float x) {
    if (std::isnan(y) || std::isnan(x)) return kNaNFloat;
    if (const std::optional<Pair> special = arctangent2_special(y, x)) return nearest_float(*special);
    const double quick = arctangent2_quick(y, x);
    return rounds_safely(quick) ? static_cast<float>(quick) : nearest_float(arctangent2(y, x));
}

double sin(double x) {
    if (!std::isfinite(x)) return kNaN;
    return std::fabs(x) < kTiny ? x : sine(x, 0).hi;
}

double cos(double x) {
    if (!std::isfinite(x)) return kNaN;
    return std::fabs(x) < kTiny ? 1.0 : sine(x, 1).hi;
}

double tan(double x) {
    if (!std::isfinite(x)) return kNaN;
    return std::fabs(x) < kTiny ? x : tangent(x).hi;
}

double atan2(double y, double x) {
    if (std::isnan(y) || std::isnan(x)) return kNaN;
    if (const std::optional<Pair> special = arctangent2_special(y, x)) return special->hi;
    return arctangent2(y, x).hi;
}

}  // namespace furrow::engine::portable
