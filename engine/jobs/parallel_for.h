#pragma once
// Parallel-for over an index range on the worker threads (oneTBB), waited for at once.
//
//   ParallelFor(vertexCount, 15, [&](int i) { heights[i] = Ripple(base[i]); });
//
// The body runs for every index in [0, count) exactly once, in batches of 'batchSize' consecutive
// indices; batches run on any thread in any order, so each index must only write its own outputs.
// The call returns when every index is done. With one worker (SetWorkerCount(1)) everything runs on
// the calling thread, in order: the reference for determinism checks.

#include <cstddef>
#include <type_traits>
#include <utility>

namespace tb {

namespace detail {
using IndexRangeFn = void (*)(void* body, int begin, int end);
void RunParallelFor(int count, int batchSize, IndexRangeFn run, void* body);
}  // namespace detail

template <class Body>
void ParallelFor(int count, int batchSize, Body&& body) {
    static_assert(std::is_invocable_v<Body&, int>, "the body takes the index: [&](int i) { ... }");
    auto run = [](void* b, int begin, int end) {
        auto& fn = *static_cast<std::remove_reference_t<Body>*>(b);
        for (int i = begin; i < end; ++i) fn(i);
    };
    detail::RunParallelFor(count, batchSize, run, const_cast<void*>(static_cast<const void*>(&body)));
}

class Jobs {
public:
    // Worker threads used by ParallelFor; 0 means one per hardware thread (the default).
    static void SetWorkerCount(int workers);
    static int workerCount();
};

}  // namespace tb
