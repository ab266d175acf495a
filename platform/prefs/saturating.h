#pragma once
// Sums for the integers the saved progress store holds (coins, levels, unlock counts). A stored
// value may come from an edited file or a tool and sit at the 32-bit limits, so a payout or a price
// must never wrap it round to the other end: the sum is held at the limit instead.
//
//     store.add_int("CoinStatus", 1000);                      // read, add, write in one
//     store.add_int("CoinStatus", -std::int64_t{price});      // a price of any 32-bit value
//     store.set_int("LevelStatus", saturating_add(store.get_int("SelectedCareerLevel"), 1));

#include <cstdint>
#include <limits>

namespace furrow::engine {

// VALUE + DELTA, clamped to the 32-bit range. DELTA is 64-bit so that the negation of any 32-bit
// amount is representable.
constexpr std::int32_t saturating_add(std::int32_t value, std::int64_t delta) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    // Clamping DELTA first keeps the 64-bit sum itself from overflowing.
    if (delta > highest - lowest) delta = highest - lowest;
    if (delta < lowest - highest) delta = lowest - highest;
    const std::int64_t sum = std::int64_t{value} + delta;
    return static_cast<std::int32_t>(sum < lowest ? lowest : sum > highest ? highest : sum);
}

}  // namespace furrow::engine
