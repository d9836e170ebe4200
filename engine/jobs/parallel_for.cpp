#include "engine/jobs/parallel_for.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <memory>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace tb {
namespace {

// ThreadSanitizer cannot see how the prebuilt TBB hands a batch to a worker and reports the join
// back, so it would take every read of the caller's data on a worker for a race. These marks tell
// it what TBB guarantees: the caller's writes before the call happen before every batch, and every
// batch happens before the call returns. Batches stay unordered among themselves, so two batches
// touching the same data are still caught.
#if defined(__SANITIZE_THREAD__)
void HandOff(void* mark) {
    __tsan_release(mark);
}
void TakeOver(void* mark) {
    __tsan_acquire(mark);
}
#else
void HandOff(void*) {}
void TakeOver(void*) {}
#endif

int& RequestedWorkers() {
    static int workers = 0;
    return workers;
}

// The arena is rebuilt only when the worker count changes, never per call.
tbb::task_arena& Arena() {
    static std::unique_ptr<tbb::task_arena> arena;
    static int builtFor = -1;
    if (!arena || builtFor != RequestedWorkers()) {
        int workers = RequestedWorkers() > 0 ? RequestedWorkers() : tbb::task_arena::automatic;
        arena = std::make_unique<tbb::task_arena>(workers);
        builtFor = RequestedWorkers();
    }
    return *arena;
}

}  // namespace

void detail::RunParallelFor(int count, int batchSize, IndexRangeFn run, void* body) {
    if (count <= 0) return;
    if (batchSize < 1) batchSize = 1;
    if (RequestedWorkers() == 1 || count <= batchSize) {
        run(body, 0, count);
        return;
    }
    // Work is split by whole batches, so batch k always covers [k * batchSize, (k + 1) * batchSize).
    const int batches = (count + batchSize - 1) / batchSize;
    char started = 0, finished = 0;  // only their addresses matter
    HandOff(&started);
    Arena().execute([&] {
        tbb::parallel_for(
            tbb::blocked_range<int>(0, batches, 1),
            [&](const tbb::blocked_range<int>& r) {
                TakeOver(&started);
                for (int b = r.begin(); b < r.end(); ++b)
                    run(body, b * batchSize, std::min(count, (b + 1) * batchSize));
                HandOff(&finished);
            },
            tbb::simple_partitioner());
    });
    TakeOver(&finished);
}

void Jobs::SetWorkerCount(int workers) {
    RequestedWorkers() = workers < 0 ? 0 : workers;
}

int Jobs::workerCount() {
    return RequestedWorkers() > 0 ? RequestedWorkers() : tbb::this_task_arena::max_concurrency();
}

}  // namespace tb
