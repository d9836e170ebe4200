#pragma once
// Counts heap allocations made through operator new, so a benchmark can show that a frame or a
// step allocates nothing. Link support/alloc_counter.cpp into the benchmark to use it.

#include <cstddef>

namespace tb::bench {
std::size_t AllocationCount();
}  // namespace tb::bench
