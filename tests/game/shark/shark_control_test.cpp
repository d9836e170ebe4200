/*
 * Runs the shark's controller through water, beach and air and checks its state flags, oxygen,
 * jumps and body weights. Tests build the pool, bring the shark to the medium they need, let time
 * pass until the flags and weights settle, and then measure a change against a value sampled after
 * settling. Skill levels are stored before MakePool because the shark reads them at creation.
 * Where one physics step would blur the result, a test calls the controller's method directly and
 * reads the velocity straight away.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "game/level/hud_manager.h"
#include "game/shark/shark_skill_manager.h"
#include "tests/game/shark/shark_fixture.h"

namespace tb::game {
namespace {

class SharkControlTest : public test::SharkFixture {
protected:
    // Puts the shark on the dry beach and lets it settle.
    void Strand() {
        // Two frames after the teleport are not enough for the landing to register, so the callers
        // simulate at least another second before relying on it.
        shark->ForceMovePos({0, 2.2f, 62}, 0);
        Step(2);
    }
};

TEST_F(SharkControlTest, IdleSharkFloatsAtTheSurface) {
    MakePool();
    Simulate(10);
    EXPECT_TRUE(shark->_inWater);
    EXPECT_FALSE(shark->_inLand || shark->_inAir);
    EXPECT_NEAR(armature()->position().y, pool.waterTop, 0.5f);
    EXPECT_FLOAT_EQ(shark->o2Health, 100);
    EXPECT_FALSE(shark->_dead);
    // Upright: the back points up.
    EXPECT_GT(Vector3::Dot(shark->Direction(Vector3::up(), false), Vector3::up()), 0.9f);
}

TEST_F(SharkControlTest, StrandedSharkDrainsAtItsLevelRateAndGoesLimp) {
    MakePool();
    Strand();
    Simulate(1);
    ASSERT_TRUE(shark->_inLand) << armature()->position().y << " ground " << shark->_groundDetector.height
                                << " air " << shark->_inAir << " water " << shark->_inWater;
    // Sampled after the first second on the sand so that the landing is left out of the rate.
    float before = shark->o2Health;
    Simulate(5);
    EXPECT_NEAR(before - shark->o2Health, 5 * 5.0f, 0.5f);  // level 1: 5 per second
    // About 21 s on land at 5 per second is more than the full 100, so the oxygen has run out by
    // the end.
    Simulate(15);
    EXPECT_TRUE(shark->_dead);
    EXPECT_TRUE(shark->deadOnce);
    Simulate(5);
    // Limp, on the sand: no drive left, not launched, not sunk through the floor.
    EXPECT_NEAR(body()->_weight, 0.0f, 0.05f);
    Vector3 p = armature()->position();
    // The shark was dropped at a height of 2.2, so this band rejects both a body thrown upwards
    // and one that fell through the beach.
    EXPECT_GT(p.y, 1.5f);
    EXPECT_LT(p.y, 3.5f);
    EXPECT_LT(armature()->velocity().magnitude(), 1.0f);
}

TEST_F(SharkControlTest, OxygenTankHoldsOxygenOnLandAndTutorialKeepsItFull) {
    MakePool();
    shark->_usingOxygenTank = true;
    Strand();
    Simulate(2);
    EXPECT_TRUE(shark->_inLand);
    EXPECT_FLOAT_EQ(shark->o2Health, 100);
    shark->_usingOxygenTank = false;
    // The tank is off by now, so the tutorial mode alone has to keep the oxygen full.
    shark->_tutorialMode = 2;
    Simulate(2);
    EXPECT_FLOAT_EQ(shark->o2Health, 100);
}

TEST_F(SharkControlTest, HigherCapacityDrainsSlower) {
    // At this level the drain is 2 per second in place of 5, so the 4 s below cost about 8 and not
    // 20.
    SharkSkillManager::SetHealthCapacity(5);
    MakePool();
    Strand();
    Simulate(1);
    float before = shark->o2Health;
    Simulate(4);
    EXPECT_NEAR(before - shark->o2Health, 4 * 2.0f, 0.5f);
}

TEST_F(SharkControlTest, SteeringSpeedDependsOnDirectionNotDeflection) {
    MakePool();
    Simulate(1);
    const float dt = Time::fixedDeltaTime();
    auto horizontalSpeed = [&] {
        Vector3 v = armature()->velocity();
        return Vector2(v.x, v.z).magnitude();
    };
    // Without carried momentum, the horizontal velocity after each call comes from the steering
    // alone. The calls follow one another with no frame between them, so drag and water cannot
    // alter it either.
    shark->originalVel = 0;
    // Along the heading: the minimum speed; a barely deflected stick counts fully.
    Vector3 nose = shark->Direction(Vector3::forward(), true);
    shark->UpdateMovement({nose.x * 0.05f, nose.z * 0.05f});
    EXPECT_NEAR(horizontalSpeed(), shark->_minSpeed * shark->_scaleMultiplier * dt, 0.05f);
    // Across it: the full speed.
    shark->UpdateMovement({nose.z, -nose.x});
    // The stick (z, -x) is at right angles to the nose (x, z), as their dot product is zero.
    EXPECT_NEAR(horizontalSpeed(), shark->_speed * shark->_scaleMultiplier * dt, 0.05f);
    // Released: the horizontal motion stops at once without momentum.
    shark->UpdateMovement({0, 0});
    EXPECT_NEAR(horizontalSpeed(), 0.0f, 1e-4f);
}

TEST_F(SharkControlTest, ConfusionDecaysAndBreakFreePressesCountFiveTimesASecond) {
    MakePool();
    Step();
    // The fill sits under a parent object because the check below looks at the parent's active
    // state.
    GameObject* gauge = GameObject::Create("Gauge");
    HUDManager::_instance->_breakFreeFill =
        GameObject::Create("Fill", gauge->transform())->AddComponent<ui::Image>();
    shark->confused = 100;
    Step();
    EXPECT_TRUE(shark->_inConfused);
    // Confusion fades by 10 per second, so one frame takes it from 100 to 99.8.
    EXPECT_NEAR(shark->confused, 100 - 10 * 0.02f, 1e-3f);
    // Ten presses on consecutive frames within 0.2 s: only the first counts.
    float before = shark->confused;
    for (int i = 0; i < 10; ++i) {
        // Even frames press and odd frames release, so several fresh presses fall within the 0.2 s
        // window.
        Key(KeyCode::F, i % 2 == 0);
        Step();
    }
    Key(KeyCode::F, false);
    // Ten frames of fading take 2 and the one counted press takes 10, which makes 12.
    EXPECT_NEAR(before - shark->confused, 10 * 0.2f + 10, 1e-2f);
    ASSERT_NE(HUDManager::_instance, nullptr);
    EXPECT_TRUE(gauge->activeSelf());  // the display's break-free gauge follows the confusion
    EXPECT_GT(HUDManager::_instance->_breakFreeFill->fillAmount(), 0.5f);
    // Less than the 0.2 that one frame removes, so the confusion has to end at zero.
    shark->confused = 0.01f;
    Step(2);
    EXPECT_FALSE(shark->_inConfused);
}

TEST_F(SharkControlTest, JumpBreachesFromTheWaterAndRoutesToTheHeadAtAWall) {
    MakePool();
    Simulate(2);
    Tap(KeyCode::Space);
    EXPECT_TRUE(shark->_isJumping);
    // The margin of a fifth allows for what gravity and water take off within the frame of the
    // jump.
    EXPECT_GT(armature()->velocity().y, shark->_jumpForce * 0.8f);
    Simulate(3);
    EXPECT_FALSE(shark->_isJumping);

    // A wall right in front of the head takes the jump to the head body.
    Rigidbody* head = shark->_headRigibody;
    Vector3 nose = shark->Direction(Vector3::forward(), true);
    GameObject* wall = GameObject::Create("Wall");
    wall->SetLayer(Layers::NameToLayer("Terrain"));
    // The wall is 0.5 thick, so its near face is 1.75 from the head, and at 10 by 10 it cannot be
    // missed by a slightly turned head.
    wall->transform()->SetPositionAndRotation(head->position() + nose * 2.0f, Quaternion::LookRotation(nose));
    wall->AddComponent<BoxCollider>()->SetSize({10, 10, 0.5f});
    Step(3);
    ASSERT_TRUE(shark->_inWater);
    // The armature may already be moving with the water, so its gain in speed is compared, not the
    // speed itself.
    float armatureBefore = armature()->velocity().y;
    Tap(KeyCode::Space);
    EXPECT_NE(shark->_headWallDetector->_hitNormal, Vector3::zero());
    EXPECT_GT(head->velocity().y, shark->_jumpForce * 0.8f) << shark->_headWallDetector->height;
    EXPECT_LT(armature()->velocity().y - armatureBefore, shark->_jumpForce * 0.5f);
}

TEST_F(SharkControlTest, NoJumpInTheAirOrWhileStatic) {
    MakePool();
    Simulate(1);
    shark->_static = true;
    Tap(KeyCode::Space);
    EXPECT_FALSE(shark->_isJumping);
    // Lifted again so that the next refusal can come only from being in the air.
    shark->_static = false;
    shark->ForceMovePos({0, 12, 20}, 0);  // high above the sea: airborne
    Step(3);
    EXPECT_TRUE(shark->_inAir);
    Tap(KeyCode::Space);
    EXPECT_FALSE(shark->_isJumping);
}

TEST_F(SharkControlTest, StuntFlipTurnsOnceAndEndsWithTheJump) {
    MakePool();
    Simulate(1);
    shark->StuntJump();
    EXPECT_TRUE(shark->stuntJump);
    Simulate(0.5f);
    // Half a second at 400 degrees per second is 200; the tolerance of 10 is a little more than
    // one frame's turn of 8.
    EXPECT_NEAR(shark->_stuntRotate, 0.5f * 400, 10);
    Simulate(4);
    // The full turn is reached after 0.9 s and the angle stops at exactly 360.
    EXPECT_FLOAT_EQ(shark->_stuntRotate, 360);
    EXPECT_FALSE(shark->stuntJump);
    EXPECT_FALSE(shark->_isJumping);
}

TEST_F(SharkControlTest, DeathRollsOnlyOncePerLevel) {
    MakePool();
    Simulate(1);
    shark->_pauseOxygen = true;  // hold it at zero in the water
    shark->o2Health = 0;
    Step();
    EXPECT_TRUE(shark->_dead);
    EXPECT_TRUE(shark->deadOnce);
    // The level's revive, then a second death: no roll, the flag stays.
    shark->_dead = false;
    shark->o2Health = 150;  // a pickup overshoot is clamped in the same frame
    Step();
    EXPECT_FLOAT_EQ(shark->o2Health, 100);
    Vector3 spinBefore = armature()->angularVelocity();
    shark->o2Health = 0;
    // Called directly so that no physics step runs; a change in spin could then come only from a
    // second death roll.
    shark->LateUpdate();
    EXPECT_TRUE(shark->_dead);
    EXPECT_VEC3_NEAR(armature()->angularVelocity(), spinBefore, 1e-4f);
}

TEST_F(SharkControlTest, TeleportPlacesTheShark) {
    // Full growth is a scale of 0.75. It raises the landing point by 2 * 0.75 = 1.5, to a height
    // of 2, and makes the size 0.9 + 0.6 * 0.75 = 1.35.
    SharkSkillManager::SetGrowth(5);
    MakePool();
    Simulate(1);
    shark->ForceMovePos({5, 0.5f, 5}, 90);
    Step(2);
    EXPECT_VEC3_NEAR(shark->transform()->position(), Vector3(5, 0.5f + 2 * 0.75f, 5), 1e-3f);
    // Upright with the nose along the new yaw (+x).
    EXPECT_VEC3_NEAR(shark->Direction(Vector3::forward(), true), Vector3(1, 0, 0), 0.05f);
    EXPECT_GT(Vector3::Dot(shark->Direction(Vector3::up(), false), Vector3::up()), 0.95f);
    EXPECT_FLOAT_EQ(shark->_scaleMultiplier, 1.35f);
    EXPECT_NEAR(armature()->transform()->localScale().x, 1.35f, 1e-4f);
}

TEST_F(SharkControlTest, BodyDriveWeightsFollowTheMedium) {
    MakePool();
    Simulate(2);
    EXPECT_GT(body()->_weight, 0.9f);
    Strand();
    Simulate(5);
    // On land the drive weight falls from above 0.9 to about 0.15, while the pose keeps a weight
    // of its own near 0.4.
    EXPECT_NEAR(body()->_weight, 0.15f, 0.05f);
    EXPECT_NEAR(body()->_poseWeight, 0.4f, 0.05f);
}

TEST_F(SharkControlTest, SteeringOnLandHopsAndFlipsTheBendSide) {
    MakePool();
    Strand();
    Simulate(1);
    ASSERT_TRUE(shark->_inLand);
    bool mirror = shark->_mirror;
    Key(KeyCode::W, true);
    float highest = 0;
    int hops = 0;
    for (int i = 0; i < 100; ++i) {
        Step();
        highest = Mathf::Max(highest, armature()->velocity().y);
        // Each hop swaps the side the body bends to, so changes of this flag are counted as hops
        // over the 2 s with the key held.
        if (shark->_mirror != mirror) {
            ++hops;
            mirror = shark->_mirror;
        }
    }
    Key(KeyCode::W, false);
    EXPECT_GE(hops, 2);  // a hop whenever it has lain still for 0.3 s
    EXPECT_GT(highest, shark->_crawlJumpForce * 0.5f);
}

}  // namespace
}  // namespace tb::game
