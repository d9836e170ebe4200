/*
 * Checks the parts that turn poses into physics on the shark's jointed body: joint targets, flip
 * correction, growth, the fading of drives on death, the light single-body controller and the
 * keyframed intro. Helper components are tried on loose bodies from FreeBody, while the rest run
 * on the full shark from MakePool. Stored growth must be set before the pool is built because the
 * shark reads it at creation. Drive weights change over time, so those tests simulate seconds
 * before they look at springs or targets.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/shark/body_helpers.h"
#include "game/shark/joint_extensions.h"
#include "game/shark/sensors.h"
#include "game/shark/shark_anim.h"
#include "game/shark/shark_controller2.h"
#include "game/shark/shark_skill_manager.h"
#include "tests/game/shark/shark_fixture.h"

namespace tb::game {
namespace {

class SharkBodyTest : public test::SharkFixture {
protected:
    // Gravity and angular drag are off, so a body from here turns or moves only if the component
    // under test, a joint or a contact makes it.
    Rigidbody* FreeBody(Vector3 at, Quaternion rotation = Quaternion::identity()) {
        GameObject* go = GameObject::Create("Body");
        go->transform()->SetPositionAndRotation(at, rotation);
        go->AddComponent<BoxCollider>();
        auto* body = go->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetAngularDrag(0);
        return body;
    }
};

TEST_F(SharkBodyTest, TargetRotationIsRelativeToTheStartPoseAndWorldJointsAreFlagged) {
    Rigidbody* a = FreeBody({0, 10, 0});
    auto* joint = FreeBody({1, 10, 0})->gameObject()->AddComponent<ConfigurableJoint>();
    joint->SetConnectedBody(a);
    Quaternion start = Quaternion::Euler(0, 30, 0);
    // A target equal to the start pose gives no rotation. With a start yaw of 30, a wanted yaw of
    // 50 gives a turn of 20 degrees; the angle check below does not fix its direction.
    ConfigurableJointExtensions::SetTargetRotationLocal(joint, start, start);
    EXPECT_QUAT_NEAR(joint->targetRotation, Quaternion::identity(), 0.01f);
    ConfigurableJointExtensions::SetTargetRotationLocal(joint, Quaternion::Euler(0, 50, 0), start);
    EXPECT_NEAR(Quaternion::Angle(joint->targetRotation, Quaternion::identity()), 20.0f, 0.05f);

    LogCapture log;
    joint->SetConfiguredInWorldSpace(true);
    ConfigurableJointExtensions::SetTargetRotationLocal(joint, start, start);
    EXPECT_TRUE(log.Contains(
        "SetTargetRotationLocal should not be used with joints that are configured in world space"));
    EXPECT_QUAT_NEAR(joint->targetRotation, Quaternion::identity(), 0.01f);  // set all the same
}

TEST_F(SharkBodyTest, AntiFlipOnlyWhenFlippedLeavesASideLyingBodyAlone) {
    struct Case {
        float tilt;
        bool righted;
    };
    // At 90 degrees the body's up axis lies level, which does not yet count as flipped; at 120 it
    // points below the horizon and does.
    for (Case c : {Case{90, false}, Case{120, true}}) {
        Rigidbody* body = FreeBody({0, 20, 0}, Quaternion::Euler(0, 0, c.tilt));
        auto* flip = body->gameObject()->AddComponent<RigidbodyAntiFlip>();
        flip->onlyWhenFlip = true;
        Step(3);
        EXPECT_EQ(body->angularVelocity().magnitude() > 0.1f, c.righted) << c.tilt;
        // Removed at once because the next case puts its body in the same place, where the two
        // would collide.
        Object::DestroyImmediate(body->gameObject());
    }
}

TEST_F(SharkBodyTest, GrowthScalesTheBodyAndItsBlendShape) {
    struct Case {
        int stored;
        float scale;
    };
    // Growth is held between 0 and 5 and each level adds 0.15, so 2 gives 0.3, 9 gives the same
    // 0.75 as 5, and -2 gives 0.
    for (Case c : {Case{5, 0.75f}, Case{9, 0.75f}, Case{-2, 0.0f}, Case{2, 0.3f}}) {
        SharkSkillManager::SetGrowth(c.stored);
        MakePool();
        Step(2);
        EXPECT_FLOAT_EQ(body()->_scale, c.scale) << c.stored;
        // Scale 0.3 makes the bones 0.9 + 0.18 = 1.08 in size. The blend shape below runs the
        // other way, from 100 at no growth to 70 at 0.3 and 25 at full growth.
        EXPECT_NEAR(armature()->transform()->localScale().x, 0.9f + 0.6f * c.scale, 1e-4f);
        ASSERT_TRUE(body()->_sharkBody);
        EXPECT_NEAR(body()->_sharkBody->GetBlendShapeWeight(0), (1 - c.scale) * 100, 1e-3f);
        Object::DestroyImmediate(shark->gameObject());
    }
}

TEST_F(SharkBodyTest, DeadBodyDropsItsDrivesAndStopsSteeringTheTargets) {
    MakePool();
    Simulate(1);
    // Keeps the water from refilling the oxygen, so the shark stays dead while its weight fades.
    shark->_pauseOxygen = true;
    shark->o2Health = 0;
    Simulate(8);
    EXPECT_LT(body()->_weight, 0.01f);
    ConfigurableJoint* tail = body()->_joints[4];
    EXPECT_LT(tail->angularYZDrive.positionSpring, 50.0f);
    // With the weight at zero the targets are left where they were.
    body()->_weight = 0;
    Quaternion before = tail->targetRotation;
    // A bend of 40 degrees would show up in the target at once if the pose were still being
    // steered.
    shark->_animator->tailOffset = {0, 0, 40};
    Step(3);
    EXPECT_QUAT_NEAR(tail->targetRotation, before, 0.01f);
}

TEST_F(SharkBodyTest, ShortChainFallsBackToTheArmatureForTheHead) {
    MakePool();
    body()->_spring = 1000;  // so head and body springs tell apart
    body()->_joints.resize(2);
    // Run again by hand because the first run took its bodies from the full chain, before it was
    // cut to two joints.
    shark->Awake();  // the controller takes its bodies at creation
    EXPECT_EQ(static_cast<Rigidbody*>(shark->_headRigibody), armature());
    Step();
    // Both remaining links are head links: head spring.
    EXPECT_NEAR(body()->_joints[1]->angularXDrive.positionSpring, body()->_headSpring, 100.0f);
}

TEST_F(SharkBodyTest, SingleBodySharkSteersFullyInTheAirAndBarelyOnLand) {
    MakePool();
    GameObject* go = GameObject::Create("LightShark");
    go->transform()->SetPosition({0, 2.6f, 62});  // just above the dry beach
    go->AddComponent<SphereCollider>()->SetRadius(0.5f);
    go->AddComponent<Rigidbody>();
    auto* sensor = go->AddComponent<RaycapsuleHeight>();
    // The controller judges land or air by this sensor, which looks for terrain within a reach of
    // 1.
    sensor->layers = LayerMask::GetMask({"Terrain"});
    sensor->radius = 0.3f;
    sensor->distance = 1.0f;
    auto* light = go->AddComponent<SharkController2>();
    Simulate(6);
    EXPECT_TRUE(sensor->grounded);
    EXPECT_NEAR(light->speedLerp, 0.1f, 0.05f);
    // Far above the sensor's reach, so the steering factor climbs from about 0.1 back towards
    // full.
    go->transform()->SetPosition({0, 30, 62});
    Simulate(1.5f);
    EXPECT_GT(light->speedLerp, 0.8f);
}

TEST_F(SharkBodyTest, IntroPlaybackHoldsTheBodyKinematicOnItsKeyframedBones) {
    MakePool();
    Step();
    auto* intro = shark->gameObject()->AddComponent<SharkCustomAnimate>();
    intro->_shark = body();
    Transform* keyRoot = GameObject::Create("KeyRoot")->transform();
    keyRoot->SetLocalPosition({0, 3, 0});
    // The two lists are matched by index: physics bone 0 follows key bone 0.
    intro->_physicsJoints = {armature()->transform()};
    intro->_animateJoints = {keyRoot};
    intro->_offsetPosition = {0, 1, 0};
    intro->SetPlay(true);
    Step(2);
    EXPECT_TRUE(armature()->isKinematic());
    // This joint is not in the list of animated bones, which shows that playback makes the whole
    // body kinematic.
    EXPECT_TRUE(body()->_joints[3]->gameObject()->GetComponent<Rigidbody>()->isKinematic());
    // Bone 0 takes the key's local pose turned half a turn about its Z, then the world offset.
    Vector3 expected = armature()->transform()->parent()->TransformPoint({0, 3, 0}) + Vector3(0, 1, 0);
    EXPECT_VEC3_NEAR(armature()->transform()->position(), expected, 1e-3f);
    intro->SetPlay(false);
    Step();
    EXPECT_FALSE(armature()->isKinematic());
    // Three fixed steps, 0.06 s in all.
    EXPECT_FLOAT_EQ(body()->instantLose, 3 * 0.02f);  // the pose fades back in after the reset
}

}  // namespace
}  // namespace tb::game
