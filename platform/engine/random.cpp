/*
 * Expands a seed into a state and an increment, then steps them to draw 32-bit numbers that range
 * and unit scale down.
 */
#include "platform/engine/random.h"

namespace furrow::engine {

namespace {
// Advances x through the reference, so the two calls in reseed give different values.
std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
    std::uint64_t s = seed;
    state_ = splitmix64(s);
    // The increment must be odd for the generator to reach its full period.
    increment_ = splitmix64(s) | 1u;
}

// PCG32 (XSH RR).
std::uint32_t Random::next_u32() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ull + increment_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the shift below 32 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max_exclusive) - min);
    // Lemire's nearly divisionless method, with rejection to stay unbiased.
    std::uint64_t m = std::uint64_t{next_u32()} * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span: for span 6 it is 4, so low values 0 to 3 are redrawn.
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = std::uint64_t{next_u32()} * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

double Random::unit() { return next_u32() * (1.0 / 4294967296.0); }

}  // namespace furrow::engine
