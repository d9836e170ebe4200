#pragma once
// Heap allocations counted by the program's operator new, for the benchmark and for tests that hold
// a frame to none. Linking anything that calls these functions installs the counting operator new
// and delete (plain malloc and free underneath) in the program.

#include <cstdint>

namespace tb::alloc {

// False in sanitizer builds, which keep the sanitizer's allocator: the counts then stay at zero.
bool Counting();
// Allocations made by the calling thread since it started.
int64_t ThreadCount();
// Allocations made by every thread since the program started.
int64_t TotalCount();

// Counts the calling thread's allocations from construction to count().
class Scope {
public:
    Scope() : start_(ThreadCount()) {}
    int64_t count() const { return ThreadCount() - start_; }

private:
    int64_t start_;
};

}  // namespace tb::alloc
