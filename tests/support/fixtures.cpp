/*
 * Brackets each test with engine startup and shutdown and advances it in ticks of frameTime.
 * Simulate turns seconds into a frame count and hands it to Step. The event queries and tolerance
 * checks then judge the outcome.
 */
#include "tests/support/fixtures.h"

#include <fmt/format.h>
#include <algorithm>

namespace tb::test {

void CoreFixture::SetUp() {
    EngineConfig config;
    // A derived fixture must change seed before this runs, since Init takes it from config.
    config.seed = seed;
    Engine::Init(config);
    Log::ClearErrors();
}

void CoreFixture::TearDown() {
    Engine::Shutdown();
}

void CoreFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Tick(frameTime);
}

void CoreFixture::Simulate(float seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.7f at 1/60 gives about 41.9999993, which plain
    // truncation would make 41, not 42.
    int frames = static_cast<int>(seconds / frameTime + 0.5);
    Step(frames);
}

int EventLog::Count(const std::string& e) const {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
}

int EventLog::IndexOf(const std::string& e) const {
    auto it = std::find(events.begin(), events.end(), e);
    // First match only; check for -1 before comparing order, as it sorts below every real index.
    return it == events.end() ? -1 : static_cast<int>(it - events.begin());
}

::testing::AssertionResult ApproxEqual(Vector3 a, Vector3 b, float tolerance) {
    // A NaN distance fails this comparison, so it reports failure.
    if ((a - b).magnitude() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << fmt::format("({}, {}, {}) != ({}, {}, {}) within {}", a.x, a.y, a.z, b.x, b.y, b.z, tolerance);
}

::testing::AssertionResult ApproxEqual(Quaternion a, Quaternion b, float toleranceDegrees) {
    float angle = Quaternion::Angle(a, b);
    if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << fmt::format("rotations differ by {} degrees: ({}, {}, {}, {}) vs ({}, {}, {}, {})", angle, a.x,
                          a.y, a.z, a.w, b.x, b.y, b.z, b.w);
}

}  // namespace tb::test
