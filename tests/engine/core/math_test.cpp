/*
 * Pins the maths library to hand-worked results and to the inputs where the formulas break down,
 * such as gimbal lock, opposite or zero vectors, negated quaternions and tiny lengths. The tests
 * share no state: each builds its values, calls the library and compares. Rotations are judged by
 * what they do to a vector or as quaternions, not by their angles, since several angle triples can
 * stand for one rotation. Tolerances follow the amount of float arithmetic behind each result.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "tests/support/fixtures.h"

namespace tb {
namespace {

// Angles are in degrees, with x as pitch, y as yaw and z as roll.
struct EulerCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

// Z first, then X, then Y; yaw 90 turns forward to the right in a left-handed, y-up world.
TEST(MathTest, EulerAnglesRotateInZXYOrder) {
    const EulerCase cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        // Z then X: right -> up (roll 90) -> forward (pitch 90)
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
        // X then Y: forward -> down (pitch 90), the yaw leaves down alone
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        EXPECT_VEC3_NEAR(Quaternion::Euler(c.euler) * c.input, c.expected, 1e-5f);
    }
}

TEST(MathTest, EulerAnglesReadBackInZeroTo360) {
    // The negative triple has to wrap, for instance -10 to 350, and 359.5 sits just under the
    // excluded upper bound.
    const Vector3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {80, 190, 5}, {0, 359.5f, 0}, {45, 0, 0}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Rebuilds the rotation instead of comparing back with e, because a different triple may
        // describe the same rotation.
        EXPECT_QUAT_NEAR(Quaternion::Euler(back), q, 0.01f);
    }
    // Straight down is gimbal lock: the rotation must still survive the round trip.
    Quaternion locked = Quaternion::Euler(90, 30, 20);
    // At pitch 90, yaw and roll turn about the same vertical axis, so only their difference
    // counts: yaw 30 with roll 20 equals yaw 10 with roll 0. The angles may come back changed, the
    // rotation may not.
    EXPECT_QUAT_NEAR(Quaternion::Euler(locked.eulerAngles()), locked, 0.05f);
}

TEST(MathTest, LookRotationCarriesForwardAndKeepsUp) {
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0.5f, 2}};
    for (Vector3 d : dirs) {
        Quaternion q = Quaternion::LookRotation(d, Vector3::up());
        EXPECT_VEC3_NEAR(q * Vector3::forward(), d.normalized(), 1e-5f);
        // Up stays in the vertical plane through d, on the upper side.
        Vector3 up = q * Vector3::up();
        EXPECT_GT(up.y, 0.0f);
        // Cross(up, d) is horizontal and at right angles to d, so a zero dot product means the
        // result has no roll. The check needs a d that is not vertical, or the cross product
        // vanishes.
        EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(Vector3::up(), d).normalized()), 0.0f, 1e-5f);
    }
    // A zero direction gives nothing to look along, so the result is identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Looking straight up is still a valid rotation that carries forward onto up.
    EXPECT_VEC3_NEAR(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up(), 1e-5f);
}

TEST(MathTest, FromToRotationIncludingOppositeVectors) {
    // Opposite vectors have a zero cross product and so no unique axis to turn about. Testing them
    // along z and along x catches a fallback axis fixed to either one. The last pair has unequal
    // lengths: only directions matter.
    const std::pair<Vector3, Vector3> cases[] = {{{1, 0, 0}, {0, 1, 0}},
                                                 {{0, 0, 1}, {0, 0, -1}},
                                                 {{1, 0, 0}, {-1, 0, 0}},
                                                 {{1, 2, 3}, {1, 2, 3}},
                                                 {{0, 1, 0}, {2, -1, 0}}};
    for (auto [from, to] : cases)
        EXPECT_VEC3_NEAR(Quaternion::FromToRotation(from, to) * from.normalized(), to.normalized(), 1e-5f);
}

TEST(MathTest, SlerpEndsAndShortestPath) {
    Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 100, 0);
    EXPECT_QUAT_NEAR(Quaternion::Slerp(a, b, 0), a, 1e-3f);
    EXPECT_QUAT_NEAR(Quaternion::Slerp(a, b, 1), b, 1e-3f);
    // Halfway from yaw 10 to yaw 100 is 55.
    EXPECT_QUAT_NEAR(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 55, 0), 1e-2f);
    EXPECT_QUAT_NEAR(Quaternion::Slerp(a, b, 2.0f), b, 1e-3f);  // clamped
    // The negated quaternion is the same rotation: interpolation must not take the long way.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    // Without a sign flip the blend would run 270 degrees backwards from 10 and stand at 235
    // halfway.
    EXPECT_QUAT_NEAR(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 55, 0), 1e-2f);
    EXPECT_QUAT_NEAR(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 55, 0), 0.5f);
}

TEST(MathTest, EqualityAndNormalisingThresholds) {
    // Equality is a tolerance, not a bitwise match; these two lines bracket its cut-off.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000009f));  // squared distance 8.1e-11
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.00002f));  // 4e-10
    // A length of 0.00001 is too short to have a direction and gives zero, while twice that gives
    // a full unit vector.
    EXPECT_EQ(Vector3(0.00001f, 0, 0).normalized(), Vector3::zero());
    EXPECT_VEC3_NEAR(Vector3(0.00002f, 0, 0).normalized(), Vector3::right(), 1e-5f);
    EXPECT_EQ(Vector2(0, 0.000005f).normalized(), Vector2::zero());
}

TEST(MathTest, ScalarHelpers) {
    // Halves go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
    // Zero counts as positive; there is no zero result here.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    // Wraps upwards into the range, where fmod would return -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    // Up to 3, then 1 back down, gives 2.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    // Only 1 is left, less than the step of 3, so the value lands on the target instead of passing
    // it.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    // The plain difference is -340; the short way round is +20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-2), 0.0f);
}

TEST(MathTest, SmoothDampConvergesWithoutOvershoot) {
    // v carries the velocity from one call to the next, so it must live outside the loop. 300
    // steps of 1/60 s are 5 s, over sixteen times the smoothing time.
    float v = 0, x = 0;
    float prev = x;
    for (int i = 0; i < 300; ++i) {
        x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        EXPECT_LE(x, 10.0f);
        EXPECT_GE(x, prev);
        prev = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    Vector3 vel, p;
    for (int i = 0; i < 300; ++i)
        p = Vector3::SmoothDamp(p, {3, 0, 4}, vel, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
    EXPECT_VEC3_NEAR(p, Vector3(3, 0, 4), 1e-3f);
}

TEST(MathTest, MatricesInvertAndCompose) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
    Vector3 p{0.5f, -1, 4};
    EXPECT_VEC3_NEAR(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f);
    EXPECT_VEC3_NEAR(m.GetPosition(), Vector3(1, 2, 3), 1e-6f);
    EXPECT_QUAT_NEAR(m.rotation(), Quaternion::Euler(10, 20, 30), 0.01f);
    EXPECT_VEC3_NEAR(m.lossyScale(), Vector3(2, 2, 2), 1e-5f);
    // Checks all sixteen entries, including the bottom row that MultiplyPoint3x4 does not use.
    Matrix4x4 id = m * m.inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(id(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
}

TEST(MathTest, ColourParsing) {
    Color c;
    ASSERT_TRUE(Color::TryParseHtml("#FF8000", c));
    // Hex 80 is 128. Six digits leave alpha at 1; eight digits, as below, carry it in the last
    // pair.
    EXPECT_EQ(c, Color(1, 128 / 255.0f, 0, 1));
    ASSERT_TRUE(Color::TryParseHtml("#00000080", c));
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6f);
    EXPECT_FALSE(Color::TryParseHtml("#GG0000", c));
    EXPECT_FALSE(Color::TryParseHtml("#FFF", c));
}

}  // namespace
}  // namespace tb
