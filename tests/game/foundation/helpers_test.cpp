/*
 * Feeds small hand-worked inputs to the gameplay helper functions and compares the results with
 * known numbers. Most tests call a static helper directly and need nothing from the scene. The
 * pose, fade and throw-arc tests create game objects first, and the last two also step the engine
 * so that frame time or physics is in place before the helper runs. Time scale is shared static
 * state, so the fade test sets it back to 1 when done.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "game/foundation/canvas_helpers.h"
#include "game/foundation/extensions.h"
#include "game/foundation/motion_helpers.h"
#include "game/foundation/springs.h"
#include "game/foundation/utilities.h"
#include "tests/support/fixtures.h"

namespace tb::game {
namespace {

// Enumerators run from 0 without gaps, so the last one, Ultra, is 3 and a count of 4 is the point
// where stepping forward wraps to Low.
enum class Quality4 { Low, Medium, High, Ultra };
}  // namespace
}  // namespace tb::game
// The namespaces are closed around this macro so that it expands at global scope, which is why the
// enum is named by its full path. The 4 is written by hand and must follow any change to the
// enumerators.
TB_ENUM_COUNT(tb::game::Quality4, 4)

namespace tb::game {
namespace {

class HelpersTest : public test::CoreFixture {};

// With 0, 1 and 3 as the possible results, 400 draws make it practically certain that each turns
// up, so the exact comparison of the set does not fail by chance.
TEST_F(HelpersTest, NonRepeatingRandomNeverReturnsTheCurrentValue) {
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        // Set anew on each pass, so every draw is made against 2 whatever the helper does with its
        // argument.
        int current = 2;
        int r = Utilities::NonRepeatatRandom(current, 0, 3);
        EXPECT_NE(r, 2);
        seen.insert(r);
    }
    // A draw of 2 moves up to 3, which the caller's range (count - 1) allows.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 3}));
    int only = 0;
    EXPECT_EQ(Utilities::NonRepeatatRandom(only, 0, 0),
              0);  // one variant only: it repeats rather than leaving the range
}

TEST_F(HelpersTest, AngleAndMaskHelpers) {
    struct Case {
        float angle;
        bool negative;
        float expected;
    };
    // Angles above 180 are folded: 190 becomes 190 - 360 = -170 when a sign is wanted, or its size
    // 170 when not. Exactly 180 stays positive, and smaller angles pass through unchanged.
    for (Case c : {Case{190, true, -170}, Case{190, false, 170}, Case{180, true, 180}, Case{45, false, 45}})
        EXPECT_FLOAT_EQ(Utilities::ExactEulerAngles(c.angle, c.negative), c.expected) << c.angle;

    // Whole turns are removed per axis: -10 + 360 = 350, 360 becomes 0 rather than staying 360,
    // and 725 - 720 = 5.
    EXPECT_VEC3_NEAR(Utilities::EulerAnglesClamp0360({-10, 360, 725}, true), Vector3(350, 0, 5), 1e-3f);

    uint32_t mask = 0b1;
    // The last argument selects removal: false sets bit 6 beside the existing bit 0, true clears
    // the bit.
    EXPECT_EQ(Utilities::AddRemoveSingleLayer(mask, 6, false), 0b1000001u);
    EXPECT_EQ(mask, 0b1u);  // the argument itself is untouched
    int all = -1;
    EXPECT_EQ(Utilities::AddRemoveSingleLayer(all, 12, true), ~(1 << 12));
}

TEST_F(HelpersTest, DirectionsAndCurves) {
    // Height is dropped before normalising: (3, 0, 4) has length 5, giving (0.6, 0, 0.8). The next
    // case differs in height alone, so nothing is left to normalise and the result must be exactly
    // zero, not a division by zero.
    EXPECT_VEC3_NEAR(Utilities::Direction({3, 5, 4}, {0, 0, 0}, true), Vector3(0.6f, 0, 0.8f), 1e-5f);
    EXPECT_VEC3_NEAR(Utilities::Direction({0, 5, 0}, {0, 0, 0}, true), Vector3::zero(), 0);
    // The height matches 4 * h * t * (1 - t): 4 * 2 * 0.5 * 0.5 = 2 at the middle, and 4 * 2 * 1.5
    // * -0.5 = -6 for the overshoot below, where x is held at the end point.
    EXPECT_VEC3_NEAR(Utilities::ParabolaLerp({0, 0, 0}, {10, 0, 0}, 2, 0.5f), Vector3(5, 2, 0), 1e-5f);
    // The height term uses t unclamped, so overshooting t dips below the line.
    EXPECT_VEC3_NEAR(Utilities::ParabolaLerp({0, 0, 0}, {10, 0, 0}, 2, 1.5f), Vector3(10, -6, 0), 1e-5f);
    // The third argument is the control point, not the end: at 0.5 the weights are 1/4, 1/2 and
    // 1/4, so x = 0.5 * 1 + 0.25 * 2 = 1 and y = 0.5 * 2 = 1. A t of 3 is held at 1 and gives the
    // end point.
    EXPECT_VEC3_NEAR(Utilities::Bezier({0, 0, 0}, {2, 0, 0}, {1, 2, 0}, 0.5f), Vector3(1, 1, 0), 1e-5f);
    EXPECT_VEC3_NEAR(Utilities::Bezier({0, 0, 0}, {2, 0, 0}, {1, 2, 0}, 3), Vector3(2, 0, 0), 1e-5f);
    EXPECT_VEC3_NEAR(Vector3Extensions::X0Z_Normalize({0, 3, 0}), Vector3::zero(), 0);
    EXPECT_FLOAT_EQ(Vector2Extensions::LerpValue({2, 4}, 0.25f), 2.5f);
}

TEST_F(HelpersTest, SpringLosesAllVelocityWhenDampingSaturates) {
    SpringVector2 spring;
    spring.stiffness = 10;
    spring.damping = 100;  // damping * 0.02 >= 1
    // Large enough that any velocity surviving the damping would swamp the expected 0.2 and 0.
    spring._currentSpringVelocity = {50, 50};
    spring.multiplier = 2;
    Vector2 v = spring.SpingValue({1, 0}, true);
    // velocity = 0 + (1, 0) * 10 * 0.02 = (0.2, 0); value = 0.2 * 0.02 = 0.004; times the multiplier.
    EXPECT_NEAR(spring._currentSpringVelocity.x, 0.2f, 1e-6f);
    EXPECT_NEAR(spring._currentSpringVelocity.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.x, 0.008f, 1e-6f);
}

TEST_F(HelpersTest, EnumNextWrapsAndListMoves) {
    EXPECT_EQ(Extensions::Next(Quality4::High), Quality4::Ultra);
    EXPECT_EQ(Extensions::Next(Quality4::Ultra), Quality4::Low);

    std::vector<int> list{0, 1, 2, 3, 4};
    // The index form lands exactly on the new index, here 3, even though removing the element
    // shifts the later ones down. The value form further on behaves differently.
    Extensions::Move(list, 1, 3);
    EXPECT_EQ(list, (std::vector<int>{0, 2, 3, 1, 4}));
    Extensions::Move(list, 3, 0);
    EXPECT_EQ(list, (std::vector<int>{1, 0, 2, 3, 4}));
    Extensions::Move(list, 0, 9);  // out of range: nothing happens
    EXPECT_EQ(list, (std::vector<int>{1, 0, 2, 3, 4}));

    std::vector<std::string> names{"a", "b", "c", "d"};
    Extensions::Move(names, std::string("a"), 3);  // old index below the new one: lands one earlier
    EXPECT_EQ(names, (std::vector<std::string>{"b", "c", "a", "d"}));
    // A value that is not in the list is inserted at the index, so the list grows by one.
    Extensions::Move(names, std::string("z"), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "z", "c", "a", "d"}));
}

TEST_F(HelpersTest, FromMatrixRecoversPose) {
    Transform* t = GameObject::Create("M")->transform();
    Quaternion r = Quaternion::Euler(10, 40, -20);
    // The scale factors all differ, so swapped axes would show. The object has no parent, which
    // lets its local scale be compared with the matrix's directly.
    TransformExtensions::FromMatrix(t, Matrix4x4::TRS({1, 2, 3}, r, {2, 3, 4}));
    EXPECT_VEC3_NEAR(t->position(), Vector3(1, 2, 3), 1e-4f);
    EXPECT_VEC3_NEAR(t->localScale(), Vector3(2, 3, 4), 1e-4f);
    EXPECT_QUAT_NEAR(t->rotation(), r, 0.05f);
}

TEST_F(HelpersTest, FadeCanvasStepsInUnscaledTimeAndStopsWhenThere) {
    auto* group = GameObject::Create("Panel")->AddComponent<ui::CanvasGroup>();
    group->alpha = 0.995f;
    group->interactable = false;
    Utilities::SetFadeCanvas(group, true, 8);
    EXPECT_FLOAT_EQ(group->alpha, 0.995f);  // already shown: flags untouched
    EXPECT_FALSE(group->interactable);

    group->alpha = 0.5f;
    Time::SetTimeScale(0);  // menus fade while the game is paused
    Step();
    Utilities::SetFadeCanvas(group, false, 8);
    // One call moves alpha by speed times the unscaled frame time, 8 / 60, or about 0.133, so it
    // ends near 0.367. Scaled time would have left it at 0.5.
    EXPECT_NEAR(group->alpha, 0.5f - 8.0f / 60.0f, 1e-4f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    Time::SetTimeScale(1);
}

TEST_F(HelpersTest, ThrowArcEndsOnTheGroundOrAtItsLimit) {
    Engine::AddService(CreatePhysicsService());
    GameObject* ground = GameObject::Create("Ground");
    // The box is 1 high and centred at -0.5, which puts its top face at y = 0, the height where
    // the arc has to end.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    auto* body = GameObject::Create("Ball")->AddComponent<Rigidbody>();
    body->transform()->SetPosition({0, 1, 0});
    body->SetMass(2);
    // Kinematic, so gravity does not pull the ball from y = 1 during the steps before the arc is
    // drawn.
    body->SetIsKinematic(true);
    auto* line = GameObject::Create("Arc")->AddComponent<LineRenderer>();
    Step(2);
    // 10 N s on 2 kg: 5 m/s forward and up, landing about 1.2 s later.
    Utilities::DrawProjection(line, body, {0, 10, 10}, ~0u, 5, 0.1f, 100);
    ASSERT_GT(line->positionCount(), 3);
    EXPECT_LT(line->positionCount(), 16);
    EXPECT_NEAR(line->positions.back().y, 0.0f, 1e-3f);
    // Point 2 is at t = 2 * 0.1 = 0.2 s: start height 1, plus 5 * 0.2 = 1 of climb, less the fall
    // 0.5 * 9.81 * 0.2², with z = 5 * 0.2 = 1.
    EXPECT_VEC3_NEAR(line->positions[2], Vector3(0, 1 + 1 - 0.5f * 9.81f * 0.04f, 1), 1e-3f);
    // The last argument caps the number of points, cutting the arc off in the air. Reusing the
    // same line also shows that the longer arc's points are dropped.
    Utilities::DrawProjection(line, body, {0, 10, 10}, ~0u, 5, 0.1f, 4);
    EXPECT_EQ(line->positionCount(), 4);
}

}  // namespace
}  // namespace tb::game
