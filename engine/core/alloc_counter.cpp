/*
 * Replaces the global operator new and delete so that each request for heap memory is counted
 * before it goes to malloc or aligned_alloc. The operators are thin wrappers over four helpers:
 * plain or aligned, each returning null or throwing on failure. Two counters rise together, one
 * per thread and one for the whole program, and no delete lowers them, so they count requests and
 * not live blocks.
 */
#include "engine/core/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Sanitizer builds keep the sanitizer's own operator new and delete: it checks every pair, and its
// leak checker's tracer allocates from a thread without thread-local storage, where the counter
// below would fault.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TB_COUNT_ALLOCATIONS 0
#else
#define TB_COUNT_ALLOCATIONS 1
#endif

namespace tb::alloc {
namespace {

// One copy per thread, so it needs no synchronisation and other threads' work does not disturb a
// measurement.
thread_local int64_t tThreadCount = 0;
// Relaxed order is enough: no increment is lost, and nothing else is synchronised through this
// value.
std::atomic<int64_t> gTotalCount{0};

#if TB_COUNT_ALLOCATIONS
void* Allocate(std::size_t size) {
    ++tThreadCount;
    gTotalCount.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the throwing form would take for running out of memory, so
    // an empty request asks for one byte.
    return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    ++tThreadCount;
    gTotalCount.fetch_add(1, std::memory_order_relaxed);
    // Rounds up to the next multiple: 20 bytes at alignment 16 become (20 + 15) / 16 * 16 = 32.
    const std::size_t a = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

// Plain operator new may not return null, so a failed request becomes an exception here; it has
// been counted all the same.
void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}
#endif

}  // namespace

bool Counting() {
    return TB_COUNT_ALLOCATIONS != 0;
}

int64_t ThreadCount() {
    return tThreadCount;
}

int64_t TotalCount() {
    return gTotalCount.load(std::memory_order_relaxed);
}

}  // namespace tb::alloc

#if TB_COUNT_ALLOCATIONS
// The program's replaceable allocation functions. GCC sees them pair malloc with delete and warns;
// they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    return tb::alloc::AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return tb::alloc::AllocateOrThrow(size);
}
// The nothrow forms use the helpers that return null, since an exception leaving a noexcept
// function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return tb::alloc::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return tb::alloc::Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return tb::alloc::AllocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return tb::alloc::AllocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return tb::alloc::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return tb::alloc::AllocateAligned(size, alignment);
}
// Every form of delete ends in free, which takes memory from both malloc and aligned_alloc and
// ignores null. A change of allocator in the helpers above must therefore be matched in all of
// them.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The size and alignment the compiler passes are not needed, as free finds the block from its
// pointer alone.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
#endif  // TB_COUNT_ALLOCATIONS
