/*
 * Checks that ParallelFor runs each index once, keeps a batch together on one thread, and gives
 * the same results for different worker counts. The loop bodies write to the element of their own
 * index, so the vectors need no lock, and they are read after ParallelFor returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/jobs/parallel_for.h"

namespace tb {
namespace {

class ParallelForTest : public ::testing::Test {
protected:
    // The worker count is static state, so a count set by one test would otherwise carry over to
    // the next.
    void TearDown() override { Jobs::SetWorkerCount(0); }
};

TEST_F(ParallelForTest, RunsEveryIndexExactlyOnceForAnyBatchSize) {
    struct Case {
        int count, batch;
    };
    // Covers no work, a short last batch (1000 = 66 * 15 + 10), a batch size of 0 and a batch
    // larger than the count.
    for (Case c : {Case{0, 15}, Case{1, 15}, Case{14, 15}, Case{15, 15}, Case{1000, 15}, Case{1001, 1},
                   Case{257, 0}, Case{3000, 4000}}) {
        std::vector<std::atomic<int>> hits(static_cast<size_t>(c.count));
        ParallelFor(c.count, c.batch, [&](int i) { hits[static_cast<size_t>(i)].fetch_add(1); });
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1)
                << "count " << c.count << " batch " << c.batch << " i " << i;
    }
}

TEST_F(ParallelForTest, BatchesAreConsecutiveRunsOfTheBatchSize) {
    // Each index records its thread and the index that ran just before it on that thread; inside a
    // batch that is always the previous index.
    const int count = 3000, batch = 15;
    std::vector<std::thread::id> thread(count);
    // -2 is no valid predecessor, so an index inside a batch that did not run fails the check.
    std::vector<int> previous(count, -2);
    // Each thread has its own copy, so an index sees what ran before it on the same thread.
    thread_local int last = -1;
    ParallelFor(count, batch, [&](int i) {
        thread[static_cast<size_t>(i)] = std::this_thread::get_id();
        // The first index of a batch has no expected predecessor: 15 is left out of the check,
        // while 16 must follow 15.
        previous[static_cast<size_t>(i)] = i % batch == 0 ? -1 : last;
        last = i;
    });
    for (int i = 0; i < count; ++i) {
        if (i % batch == 0) continue;
        EXPECT_EQ(previous[static_cast<size_t>(i)], i - 1) << "index " << i << " did not follow " << i - 1;
        EXPECT_EQ(thread[static_cast<size_t>(i)], thread[static_cast<size_t>(i - 1)])
            << "batch split at " << i;
    }
}

TEST_F(ParallelForTest, ResultsMatchTheSingleWorkerRun) {
    auto compute = [](int workers) {
        Jobs::SetWorkerCount(workers);
        std::vector<float> out(5000);
        ParallelFor(5000, 15,
                    [&](int i) { out[static_cast<size_t>(i)] = std::sin(i * 0.01f) * std::cos(i * 0.003f); });
        return out;
    };
    // Each value depends on its index alone, with no sum across threads, so exact float equality
    // is expected however the work is split.
    auto single = compute(1);
    EXPECT_EQ(compute(0), single);
    EXPECT_EQ(compute(3), single);
    Jobs::SetWorkerCount(1);
    EXPECT_EQ(Jobs::workerCount(), 1);
}

}  // namespace
}  // namespace tb
