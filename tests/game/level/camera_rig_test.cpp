/*
 * Drives a camera rig in a tiny world: a target to follow, a sea with its surface at height 0 and
 * a level component that stays switched off. Tests write the rig's fields directly, run frames and
 * read back the smoothed state, or call its water and wall checks straight away. The rate checks
 * count frames of 1/60 s, so a different frame time in the fixture would break their numbers.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "tests/game/level/level_fixture.h"

namespace tb::game::test {
namespace {

class CameraRigTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        Engine::AddService(CreatePhysicsService());
        level = GameObject::Create("Level")->AddComponent<LevelManager>();
        level->SetEnabled(false);  // only its water queries
        level->_busy = false;
        CustomBoundHelper sea;
        // The surface comes from -5 + 5 = 0, which means the size is counted outwards from the
        // centre. The water clearance cases below depend on that height.
        sea.size = {100, 5, 100};
        sea.transform = GameObject::Create("Sea")->transform();
        sea.transform->SetPosition({0, -5, 0});  // top at 0
        level->_waterVolumes.push_back(sea);

        GameObject* rigGo = GameObject::Create("Rig");
        GameObject* pivot = GameObject::Create("Pivot", rigGo->transform());
        camera = GameObject::Create("Camera", pivot->transform())->AddComponent<Camera>();
        target = GameObject::Create("Target")->transform();
        target->SetPosition({0, 1, 0});
        rig = rigGo->AddComponent<CameraController>();
        rig->_target = target;
        rig->offset = {0, 2, -8};
        rig->pitchClamp = {-10, 60};
        rig->_smoothFollow = 0.15f;
        rig->_waterCheakRadius = 0.5f;
        // One frame runs before each test body, so the tests meet a rig that has already updated
        // once.
        Step();
    }
    Transform* target = nullptr;
    Camera* camera = nullptr;
};

TEST_F(CameraRigTest, FollowSmoothsTowardsTheTargetAndStandsStillWhilePaused) {
    target->SetPosition({10, 1, 0});
    Step(3);
    EXPECT_GT(rig->_smoothPos.x, 1.0f);  // a 0.15 s smoothing time: well on its way after 0.05 s
    EXPECT_LT(rig->_smoothPos.x, 9.0f);
    Simulate(1);
    EXPECT_NEAR(rig->_smoothPos.x, 10.0f, 0.05f);

    target->SetPosition({20, 1, 0});
    // Taken after the target has jumped to 20 but before a frame runs, so any follow movement
    // during the pause would show as a difference.
    const Vector3 before = rig->transform()->position();
    Time::SetTimeScale(0);
    rig->_rot = {90, 45};  // look input is ignored while paused, the clamp still holds
    Step(10);
    EXPECT_EQ(rig->transform()->position(), before);
    EXPECT_FLOAT_EQ(rig->_rot.x, 60.0f);
    // The time scale is global, so it is put back before the test ends.
    Time::SetTimeScale(1);
}

TEST_F(CameraRigTest, PitchStopsAtTheClampAndYawIsNotWrapped) {
    struct Case {
        Vector2 rot;
        Vector2 expected;
    };
    // x is the pitch, held to -10..60, and y the yaw, which passes through unchanged: 720 stays
    // 720 instead of becoming 0. Wrapping it would make anything that smooths towards the yaw see
    // a jump.
    for (Case c : {Case{{80, 720}, {60, 720}}, Case{{-40, -400}, {-10, -400}}, Case{{15, 30}, {15, 30}}}) {
        rig->_rot = c.rot;
        Step();
        EXPECT_EQ(rig->_rot, c.expected) << c.rot.x << ", " << c.rot.y;
    }
}

TEST_F(CameraRigTest, AimModeRaisesTheCameraAndNarrowsTheView) {
    Simulate(1);
    const float restY = rig->transform()->position().y;
    rig->_aimMode = true;
    Step(3);
    // Three frames of 1/60 s at 8 per second give 0.4. On the way out, 3 per second takes off 0.15
    // and leaves 0.85.
    EXPECT_NEAR(rig->_aimSmooth, 8.0f * 3 / 60, 1e-4f);  // 8 per second into aim mode
    Simulate(1);
    EXPECT_FLOAT_EQ(rig->_aimSmooth, 1.0f);
    EXPECT_NEAR(rig->transform()->position().y, restY + 3.5f, 0.05f);
    EXPECT_NEAR(camera->fieldOfView, 40.0f, 0.05f);
    rig->_aimMode = false;
    Step(3);
    EXPECT_NEAR(rig->_aimSmooth, 1.0f - 3.0f * 3 / 60, 1e-4f);  // 3 per second back out
}

TEST_F(CameraRigTest, FreeModeBlendsFromTheScriptedPoseToTheFollowView) {
    Simulate(1);
    const Vector3 follow = rig->transform()->position();
    const Vector3 pose{30, 12, -20};
    const Quaternion look = Quaternion::Euler(20, 70, 0);
    // Holds the camera at the given pose and field of view until SetFreeMode moves the blend: 0.5
    // is halfway and 1 is wholly the follow view.
    rig->InitiateFreeMode(pose, look, 30);
    Step();
    EXPECT_VEC3_NEAR(rig->transform()->position(), pose, 1e-3f);
    EXPECT_QUAT_NEAR(rig->transform()->rotation(), look, 0.1f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 30.0f);
    rig->SetFreeMode(0.5f);
    Step();
    // Halfway: the rotation blends too, so the followed point moves with it; the camera sits between.
    EXPECT_GT(rig->transform()->position().x, follow.x + 5);
    EXPECT_LT(rig->transform()->position().x, pose.x - 5);
    // Halfway between the follow view's 55 and the scripted 30, which is 42.5.
    EXPECT_NEAR(camera->fieldOfView, (55.0f + 30.0f) / 2, 0.5f);
    rig->SetFreeMode(1);
    Simulate(1);
    EXPECT_VEC3_NEAR(rig->transform()->position(), follow, 0.05f);
}

TEST_F(CameraRigTest, WaterClearanceOnlyRaisesTheCamera) {
    struct Case {
        Vector3 p;
        float expectedY;
    };
    // Over the sea the lowest allowed height is surface plus radius, 0 + 0.5. Both 0.2 and -3 are
    // lifted to 0.5, while 2 is already clear. At x = 300 there is no water, so -3 stays.
    for (Case c :
         {Case{{0, 0.2f, 0}, 0.5f}, Case{{0, -3, 0}, 0.5f}, Case{{0, 2, 0}, 2}, Case{{300, -3, 0}, -3}})
        EXPECT_FLOAT_EQ(rig->WaterSurfaceCheck(c.p, 0.5f).y, c.expectedY) << c.p.x << ", " << c.p.y;
}

TEST_F(CameraRigTest, WallsStopTheCameraShort) {
    // Start and end are the same point, so there is no direction to sweep in; the point must come
    // back unchanged.
    EXPECT_EQ(rig->_camCollision.CheckCollision({1, 2, 3}, {1, 2, 3}, rig->transform()), Vector3(1, 2, 3));
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 1, -5});
    wall->AddComponent<BoxCollider>()->SetSize({10, 10, 1});
    rig->_camCollision.mask = ~0u;
    // A frame runs between adding the wall and sweeping against it.
    Step();
    const Vector3 p = rig->_camCollision.CheckCollision({0, 1, 0}, {0, 1, -10}, rig->transform());
    EXPECT_TRUE(rig->_camCollision.colliding);
    // The wall is 1 deep around z = -5, so its near face is at -4.5. The camera stops one sphere
    // radius in front of that.
    EXPECT_NEAR(p.z, -4.5f + rig->_camCollision._sphereRadius, 0.05f);
    // This sweep goes away from the wall, and shows that the colliding flag is renewed by each
    // check instead of staying set.
    rig->_camCollision.CheckCollision({0, 1, 0}, {0, 1, 4}, rig->transform());
    EXPECT_FALSE(rig->_camCollision.colliding);
}

TEST_F(CameraRigTest, ShakeRampsUpHoldsAndRampsDown) {
    CameraAnimation& shake = rig->_animator;
    // At a rate of 4 per second the strength reaches 1 after 0.25 s and is back near 0 by 0.55 s.
    shake.DoShake(4, 1, 0);  // no hold: straight up and back down
    Simulate(0.25f);
    EXPECT_NEAR(shake._shakeParms.x, 1.0f, 0.07f);
    Simulate(0.3f);
    EXPECT_FALSE(shake._shake);
    EXPECT_NEAR(shake._shakeParms.x, 0.0f, 0.1f);

    shake.DoShake(4, 1, 1);  // held for a second
    Simulate(0.8f);
    EXPECT_TRUE(shake._shake);
    EXPECT_FLOAT_EQ(shake._shakeParms.x, 1.0f);
    // This makes 1.4 s since the start. The flag is already down then, although a rise of 0.25, a
    // full second and a fall of 0.25 would add up to 1.5.
    Simulate(0.6f);
    EXPECT_FALSE(shake._shake);
}

}  // namespace
}  // namespace tb::game::test
