#include <gtest/gtest.h>

#include <set>

#include "engine/core/curve.h"
#include "engine/core/random.h"

namespace tb {
namespace {

TEST(CurveTest, DefaultIsTheUnitLineAndEndsClamp) {
    AnimationCurve c = AnimationCurve::Default();
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(c.Evaluate(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(7.0f), 1.0f);
}

TEST(CurveTest, HermiteSegmentsUseTangents) {
    // Flat tangents: a smooth step, with its midpoint at half height.
    AnimationCurve ease({{0, 0, 0, 0}, {2, 4, 0, 0}});
    EXPECT_FLOAT_EQ(ease.Evaluate(1.0f), 2.0f);
    EXPECT_LT(ease.Evaluate(0.2f), 0.4f);  // slower than linear at the start
    // Keys added out of order are sorted; a three-key curve passes through its middle key.
    AnimationCurve c;
    c.AddKey({1, 5, 0, 0});
    c.AddKey({0, 0, 0, 0});
    c.AddKey({2, 0, 0, 0});
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 5.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);  // no keys
}

TEST(RandomTest, RangesAreHalfOpenForIntsAndClosedForFloats) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        seen.insert(v);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST(RandomTest, EmptyRangesReturnTheirMinimum) {
    // "0 .. count - 2" with one clip is Range(0, 0); a reversed range must not misbehave either.
    EXPECT_EQ(Random::Range(0, 0), 0);
    EXPECT_EQ(Random::Range(5, 3), 5);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(Random::Range(3.0f, 1.0f), 3.0f);
}

TEST(RandomTest, SameSeedSameSequence) {
    Random::InitState(99);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 1000));
    Random::InitState(99);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 1000), a[i]);
}

TEST(RandomTest, UnitShapes) {
    Random::InitState(3);
    for (int i = 0; i < 200; ++i) {
        EXPECT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-4f);
        EXPECT_LE(Random::insideUnitSphere().magnitude(), 1.0001f);
        EXPECT_LE(Random::insideUnitCircle().magnitude(), 1.0001f);
        Quaternion q = Random::rotation();
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace tb
