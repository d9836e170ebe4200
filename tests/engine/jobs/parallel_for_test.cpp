#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/jobs/parallel_for.h"

namespace tb {
namespace {

class ParallelForTest : public ::testing::Test {
protected:
    void TearDown() override { Jobs::SetWorkerCount(0); }
};

TEST_F(ParallelForTest, RunsEveryIndexExactlyOnceForAnyBatchSize) {
    struct Case {
        int count, batch;
    };
    for (Case c : {Case{0, 15}, Case{1, 15}, Case{14, 15}, Case{15, 15}, Case{1000, 15}, Case{1001, 1},
                   Case{257, 0}, Case{3000, 4000}}) {
        std::vector<std::atomic<int>> hits(static_cast<size_t>(c.count));
        ParallelFor(c.count, c.batch, [&](int i) { hits[static_cast<size_t>(i)].fetch_add(1); });
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1) << "count " << c.count << " batch " << c.batch << " i " << i;
    }
}

TEST_F(ParallelForTest, BatchesAreConsecutiveRunsOfTheBatchSize) {
    std::mutex m;
    std::vector<std::pair<int, std::thread::id>> seen;
    ParallelFor(100, 10, [&](int i) {
        std::lock_guard lock(m);
        seen.emplace_back(i, std::this_thread::get_id());
    });
    // Every index of one batch ran on the same thread.
    for (auto& [i, thread] : seen) {
        for (auto& [j, other] : seen) {
            if (i / 10 == j / 10) {
                EXPECT_EQ(thread, other) << i << " and " << j;
            }
        }
    }
}

TEST_F(ParallelForTest, ResultsMatchTheSingleWorkerRun) {
    auto compute = [](int workers) {
        Jobs::SetWorkerCount(workers);
        std::vector<float> out(5000);
        ParallelFor(5000, 15, [&](int i) { out[static_cast<size_t>(i)] = std::sin(i * 0.01f) * std::cos(i * 0.003f); });
        return out;
    };
    auto single = compute(1);
    EXPECT_EQ(compute(0), single);
    EXPECT_EQ(compute(3), single);
    Jobs::SetWorkerCount(1);
    EXPECT_EQ(Jobs::workerCount(), 1);
}

}  // namespace
}  // namespace tb
