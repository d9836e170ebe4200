#include "bench/support/alloc_counter.h"

#include "engine/core/alloc_counter.h"

// The engine's counting operator new (engine/core/alloc_counter.cpp) does the counting.
std::size_t tb::bench::AllocationCount() {
    return static_cast<std::size_t>(tb::alloc::TotalCount());
}
