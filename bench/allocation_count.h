#pragma once
// Heap allocations made by this process so far. Linking allocation_count.cpp replaces the global
// operator new, so a benchmark can assert that a steady-state frame allocates nothing.

#include <cstdint>

namespace furrow::bench {

std::uint64_t allocations();

}  // namespace furrow::bench
