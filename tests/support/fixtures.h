#pragma once
// Shared test fixtures: a fresh engine per test on the null backends, stepped with a fixed frame time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace tb::test {

// A fresh world, seeded, at 60 frames per second unless a test says otherwise.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs n frames of frameTime each.
    void Step(int frames = 1);
    // Runs frames until 'seconds' of unscaled time have passed.
    void Simulate(float seconds);

    double frameTime = 1.0 / 60.0;
    uint64_t seed = 12345;
};

// A log of what components did, in order ("Awake A", "Update B"...), for callback-order tests.
struct EventLog {
    std::vector<std::string> events;
    void Add(std::string e) { events.push_back(std::move(e)); }
    int Count(const std::string& e) const;
    int IndexOf(const std::string& e) const;  // -1 when absent
    void Clear() { events.clear(); }
};

::testing::AssertionResult ApproxEqual(Vector3 a, Vector3 b, float tolerance = 1e-4f);
::testing::AssertionResult ApproxEqual(Quaternion a, Quaternion b, float toleranceDegrees = 0.05f);

}  // namespace tb::test

#define EXPECT_VEC3_NEAR(a, b, tol) EXPECT_TRUE(::tb::test::ApproxEqual((a), (b), (tol)))
#define EXPECT_QUAT_NEAR(a, b, tolDeg) EXPECT_TRUE(::tb::test::ApproxEqual((a), (b), (tolDeg)))
