#pragma once
// The engine's seeded random numbers. Our own generator and range reduction, so that a seed gives
// the same game on every compiler and standard library.

#include <cstdint>

namespace furrow::engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }
    void reseed(std::uint64_t seed);

    // A uniform whole number in [min, max_exclusive); min when the range is empty.
    int range(int min, int max_exclusive);
    // A uniform number in [0, 1).
    double unit();
    std::uint32_t next_u32();

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

}  // namespace furrow::engine
