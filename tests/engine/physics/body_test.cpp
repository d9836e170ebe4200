/*
 * Builds small scenes, steps the physics and compares the poses and velocities that come out with
 * values worked out by hand. The fixture supplies the floor, boxes, spheres and contact logs, and
 * moves time on by single steps or by seconds. The expected numbers rest on a step of 0.02 s and a
 * gravity of 9.81, so changing either one breaks many of them. A push or an edit comes first and a
 * step follows, since the step is what turns it into motion. Tests that loop over cases share one
 * scene, so they destroy a case's objects or set them apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/time.h"
#include "tests/engine/physics/physics_fixture.h"

namespace tb::test {
namespace {

// FreeBody gives the force, torque and drag tests a body on which nothing but the test's own push
// acts.
class BodyTest : public PhysicsFixture {
protected:
    // A 2 kg sphere of radius 0.5 floating with gravity off.
    Rigidbody* FreeBody() {
        // Mass 2 and radius 0.5 are built into the expected values of the tests that call this: an
        // impulse of 10 gives 5 m/s, and the inertia is 0.2.
        Rigidbody* rb = CreateSphere({0, 5, 0}, 0.5f, 2.0f);
        rb->SetUseGravity(false);
        // The torque tests compare the spin with an undamped value, so angular drag must be zero
        // here. DragScalesVelocityEveryStep sets its own afterwards.
        rb->SetAngularDrag(0);
        StepOnce();  // in the world, at rest
        return rb;
    }
};

// The floor's top is at y = 0, so a unit box comes to rest with its centre at 0.5.
TEST_F(BodyTest, BoxFallsAndRestsOnTheFloor) {
    CreateFloor();
    Rigidbody* box = CreateBox({0, 3, 0});
    Simulate(3.0f);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->velocity().magnitude(), 0.0f, 0.05f);
}

// One row of a mode table, shared by the force and the torque test. For torque, expectedDeltaV
// holds a change of angular velocity about y.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedDeltaV;  // for 10 units on 2 kg over one 0.02 s step
};

// With 10 units on 2 kg the four modes give 0.1, 0.2, 5 and 10 m/s. Only Force and Impulse divide
// by the mass, and only Force and Acceleration multiply by the step.
TEST_F(BodyTest, ForceModesChangeVelocityByTheirRule) {
    const ForceCase cases[] = {
        {"force integrates over the step", ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {"acceleration ignores mass", ForceMode::Acceleration, 10.0f * 0.02f},
        {"impulse divides by mass", ForceMode::Impulse, 5.0f},
        {"velocity change ignores mass", ForceMode::VelocityChange, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* rb = FreeBody();
        rb->AddForce({10, 0, 0}, c.mode);
        StepOnce();
        EXPECT_NEAR(rb->velocity().x, c.expectedDeltaV, 1e-4f);
        // Continuous forces last one step only.
        StepOnce();
        // The same value after a second step also shows that an impulse or velocity change is
        // applied once, and that no drag eats into the result.
        EXPECT_NEAR(rb->velocity().x, c.expectedDeltaV, 1e-4f);
        // The next case spawns its sphere at the same point, so this one has to be gone by then or
        // the two would overlap and push each other.
        Object::DestroyImmediate(rb->gameObject());
    }
}

// The push is made before the body has been through any step, and after its mass was changed. It
// must use the new mass: 8 / 4 = 2 m/s.
TEST_F(BodyTest, ForcesInTheFrameABodyIsMadeSeeItsMass) {
    auto* go = GameObject::Create("late");
    go->AddComponent<SphereCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetMass(4.0f);
    rb->AddForce({8, 0, 0}, ForceMode::Impulse);
    StepOnce();
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
}

TEST_F(BodyTest, TorqueModesChangeAngularVelocityByTheirRule) {
    // This comes to 0.2, so the four cases expect 0.1, 0.02, 5 and 1 rad/s. The radius and mass
    // are those FreeBody uses and must change with them.
    const float inertia = 0.4f * 2.0f * 0.25f;  // solid sphere: 2/5 m r^2
    const ForceCase cases[] = {
        {"torque integrates over the step", ForceMode::Force, 1.0f / inertia * 0.02f},
        {"acceleration ignores inertia", ForceMode::Acceleration, 1.0f * 0.02f},
        {"impulse divides by inertia", ForceMode::Impulse, 1.0f / inertia},
        {"velocity change ignores inertia", ForceMode::VelocityChange, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* rb = FreeBody();
        rb->AddTorque({0, 1, 0}, c.mode);
        StepOnce();
        EXPECT_NEAR(rb->angularVelocity().y, c.expectedDeltaV, 1e-3f);
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(BodyTest, ForceAtAPointOffTheCentreAlsoSpins) {
    Rigidbody* rb = FreeBody();
    // The push acts 0.5 to the side of the centre and at right angles to that offset. The linear
    // part is the same as for a central push: 1 / 2 kg = 0.5 m/s.
    rb->AddForceAtPosition({0, 0, 1}, rb->worldCenterOfMass() + Vector3(0.5f, 0, 0), ForceMode::Impulse);
    StepOnce();
    EXPECT_NEAR(rb->velocity().z, 0.5f, 1e-4f);
    // r x F = (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0), over I = 0.2
    EXPECT_NEAR(rb->angularVelocity().y, -2.5f, 1e-3f);
}

// A step multiplies the velocity by 1 - drag * 0.02. Ten steps leave 10 * 0.98^10, about 8.17 m/s,
// and 5 * 0.96^10, about 3.32 rad/s.
TEST_F(BodyTest, DragScalesVelocityEveryStep) {
    Rigidbody* rb = FreeBody();
    rb->SetDrag(1.0f);
    rb->SetAngularDrag(2.0f);
    rb->SetVelocity({10, 0, 0});
    rb->SetAngularVelocity({0, 5, 0});
    Step(10);
    EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f - 0.02f, 10.0f), 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().y, 5.0f * std::pow(1.0f - 0.04f, 10.0f), 1e-3f);
    // Drag times step at or above 1 stops the body in one step instead of reversing it.
    rb->SetDrag(80.0f);
    // Here drag times step is 80 * 0.02 = 1.6, which would give a factor of -0.6. The factor has
    // to stop at 0, hence the exact comparison with zero.
    StepOnce();
    EXPECT_EQ(rb->velocity(), Vector3::zero());
}

TEST_F(BodyTest, FreeFallReachesTheFloorOnTime) {
    CreateFloor();
    Rigidbody* ball = CreateSphere({0, 10.5f, 0}, 0.5f);
    // The listener has to be in place before the fall, because the landing is read from its log
    // and not from the ball.
    ContactListener* log = Listen(ball);
    Simulate(2.0f);
    const ContactRecord* hit = log->First("enter");
    ASSERT_NE(hit, nullptr);
    // The centre drops from 10.5 to 0.5, where the sphere touches the floor, so the fall is 10 m
    // and not 10.5.
    float expected = std::sqrt(2.0f * 10.0f / 9.81f);  // 1.43 s
    // The record holds a step count, which the step length turns into seconds. The tolerance of
    // 0.05 s is two and a half steps.
    EXPECT_NEAR(hit->step * 0.02f, expected, 0.05f);
}

TEST_F(BodyTest, GravityOffBodiesFloat) {
    Rigidbody* rb = CreateSphere({0, 5, 0});
    rb->SetUseGravity(false);
    Simulate(1.0f);
    EXPECT_NEAR(rb->transform()->position().y, 5.0f, 1e-5f);
}

// The strength falls from full at the centre to zero at the radius, measured to the nearest point
// of the collider. That gives 10 * 7/8 = 8.75 for the near sphere and 10 * 5/8 = 6.25 for the
// middle one, while the far one at distance 9 is out of reach.
TEST_F(BodyTest, ExplosionFallsOffLinearlyAndLifts) {
    // Spheres of radius 0.5 whose nearest points are 1, 3 and 9 from the centre (radius 8).
    Rigidbody* nearBody = CreateSphere({1.5f, 0, 0}, 0.5f, 1.0f, "near");
    Rigidbody* midBody = CreateSphere({3.5f, 0, 0}, 0.5f, 1.0f, "mid");
    Rigidbody* farBody = CreateSphere({9.5f, 0, 0}, 0.5f, 1.0f, "far");
    for (auto* rb : {nearBody, midBody, farBody}) rb->SetUseGravity(false);
    StepOnce();
    for (auto* rb : {nearBody, midBody, farBody})
        rb->AddExplosionForce(10, Vector3::zero(), 8, 0, ForceMode::Impulse);
    StepOnce();
    EXPECT_NEAR(nearBody->velocity().magnitude(), 10.0f * (1 - 1.0f / 8), 0.05f);
    EXPECT_NEAR(midBody->velocity().magnitude(), 10.0f * (1 - 3.0f / 8), 0.05f);
    EXPECT_EQ(farBody->velocity(), Vector3::zero());
    EXPECT_GT(nearBody->velocity().x, 0.0f);

    // The upwards modifier moves the push's origin down, so the push gains an upward part.
    midBody->SetVelocity(Vector3::zero());
    // With the origin 2 lower, the push on a body about 3.6 away along x points along (3.6, 2).
    // Roughly 0.48 of it is upward, which is enough to pass 2 m/s.
    midBody->AddExplosionForce(10, Vector3::zero(), 8, 2.0f, ForceMode::VelocityChange);
    StepOnce();
    EXPECT_GT(midBody->velocity().y, 2.0f);
}

// The pusher travels 100 * 0.03 = 3 m, from x = -2 to 1. Its front face ends at 1.5, so a unit
// crate in front of it has its centre near 2; the check at 1.8 leaves some slack.
TEST_F(BodyTest, KinematicBodyFollowsItsMovesAndPushesDynamicOnes) {
    CreateFloor();
    Rigidbody* pusher = CreateBox({-2, 0.5f, 0}, {1, 1, 1}, 1, "pusher");
    pusher->SetIsKinematic(true);
    Rigidbody* crate = CreateBox({0, 0.5f, 0}, {1, 1, 1}, 1, "crate");
    Step(5);
    for (int i = 0; i < 100; ++i) {
        // MovePosition takes an absolute target for the coming step, so the target is built anew
        // from the current position before each step.
        pusher->MovePosition(pusher->position() + Vector3(0.03f, 0, 0));
        StepOnce();
    }
    EXPECT_NEAR(pusher->transform()->position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-5f);  // no gravity, no push back
    EXPECT_GT(crate->transform()->position().x, 1.8f);            // shoved ahead of it
}

// The turntable's top is at y = 0.5, exactly under the unit crate at y = 1. There is no floor: the
// table stays up because it is kinematic, and the crate is held only by the table.
TEST_F(BodyTest, MoveRotationTurnsAKinematicBodyAndWhatItCarries) {
    Rigidbody* turntable = CreateBox({0, 0.25f, 0}, {6, 0.5f, 6}, 1, "turntable");
    turntable->SetIsKinematic(true);
    Rigidbody* crate = CreateBox({2, 1, 0}, {1, 1, 1}, 1, "crate");
    Step(20);
    for (int i = 0; i < 50; ++i) {
        // The angle is absolute, not an increment. Counting from i + 1 makes the first step turn
        // already and the fiftieth land on 50 * 1.8 = 90 degrees.
        turntable->MoveRotation(Quaternion::Euler(0, (i + 1) * 1.8f, 0));
        StepOnce();
    }
    EXPECT_QUAT_NEAR(turntable->transform()->rotation(), Quaternion::Euler(0, 90, 0), 0.01f);
    // Friction took the crate round with it (a quarter turn about y carries +x towards -z).
    EXPECT_LT(crate->transform()->position().z, -1.0f);
}

// One slope serves the three cases and has its material changed between them, so the test also
// covers changing a collider that has already been stepped.
TEST_F(BodyTest, SurfaceMaterialsDecideBounceAndSlide) {
    struct Case {
        const char* name;
        float bounciness, friction;
        bool bounces, slides;
    };
    const Case cases[] = {
        {"dead and grippy", 0, 1, false, false},
        {"bouncy", 1, 1, true, false},
        {"slippery", 0, 0, false, true},
    };
    auto* slope = GameObject::Create("slope");
    slope->transform()->SetRotation(Quaternion::Euler(0, 0, 20));
    auto* slopeBox = slope->AddComponent<BoxCollider>();
    slopeBox->SetSize({40, 1, 40});
    // With a thickness of 1, this offset puts the upper surface on the object's own origin. Local
    // y is then the height above the surface, which the spawn points and the bounce check use.
    slopeBox->SetCenter({0, -0.5f, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        slopeBox->SetBounciness(c.bounciness);
        slopeBox->SetFriction(c.friction);
        // A ball dropped on the slope's far side from 2 m, and a crate set down on it.
        Rigidbody* ball = CreateSphere(slope->transform()->TransformPoint({-10, 2.5f, 0}), 0.5f, 1, "ball");
        // Bounciness is set on both surfaces that meet, as friction is for the crate, so neither
        // contact mixes the case's value with a default.
        ball->gameObject()->GetComponent<SphereCollider>()->SetBounciness(c.bounciness);
        Rigidbody* crate =
            CreateBox(slope->transform()->TransformPoint({0, 0.5f, 0}), Vector3::one(), 1, "crate");
        // The crate is turned before the first step, so it starts flat on the slope and does not
        // drop onto an edge.
        crate->transform()->SetRotation(slope->transform()->rotation());
        crate->gameObject()->GetComponent<BoxCollider>()->SetFriction(c.friction);
        float highest = -100, start = 0;
        bool landed = false;
        for (int i = 0; i < 60; ++i) {
            StepOnce();
            // Height is measured at right angles to the slope. In world space, rolling downhill
            // would hide part of a bounce.
            float y = slope->transform()->InverseTransformPoint(ball->transform()->position()).y;
            // The ball only moves down until it hits, so the first upward velocity marks the
            // bounce. A dead ball may never get here, which is why the check below also asks for
            // landed.
            if (!landed && ball->velocity().y > 0) {
                landed = true;
                start = y;
            }
            if (landed) highest = std::max(highest, y);
        }
        EXPECT_EQ(landed && highest - start > 0.8f, c.bounces);
        // Friction 1 holds the crate, since tan 20 degrees is only 0.36. Without friction it gains
        // 9.81 * sin 20 degrees for 1.2 s, about 4 m/s, far above the limit.
        EXPECT_EQ(crate->velocity().magnitude() > 0.5f, c.slides);
        Object::DestroyImmediate(ball->gameObject());
        Object::DestroyImmediate(crate->gameObject());
    }
}

// Half a second of free fall covers about 1.2 m, so the body passes below 4.0 only if it starts
// from the pose it had while kinematic.
TEST_F(BodyTest, SwitchingKinematicKeepsThePose) {
    Rigidbody* rb = CreateBox({0, 5, 0});
    rb->SetIsKinematic(true);
    Simulate(0.5f);
    EXPECT_NEAR(rb->transform()->position().y, 5.0f, 1e-5f);
    rb->SetIsKinematic(false);
    Simulate(0.5f);
    EXPECT_LT(rb->transform()->position().y, 4.0f);
}

TEST_F(BodyTest, MovingOrScalingTheObjectAtRunTimeMovesTheBody) {
    CreateFloor();
    Rigidbody* box = CreateBox({0, 0.5f, 0});
    Simulate(0.5f);
    box->transform()->SetPosition({3, 0.5f, 0});
    Simulate(0.5f);
    EXPECT_NEAR(box->transform()->position().x, 3.0f, 1e-3f);

    // The centre is at 0.5 when the half height becomes 1, so the box is suddenly half a metre
    // deep in the floor and has to be pushed out to y = 1.
    box->transform()->SetLocalScale({2, 2, 2});
    Simulate(1.0f);
    EXPECT_NEAR(box->transform()->position().y, 1.0f, 0.03f);  // rests on its new half height
    RaycastHit hit;
    // The ray tests the collision shape itself: its top must be at 2, twice the new half height.
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 0.03f);
}

TEST_F(BodyTest, AddingOrRemovingABodyAtRunTimeMovesItsCollidersAcross) {
    CreateFloor();
    // A mass of 0 makes CreateBox add no body and return null, so the object has to be looked up
    // by its name.
    Rigidbody* none = CreateBox({0, 3, 0}, Vector3::one(), 0, "prop");  // static: hangs in the air
    ASSERT_EQ(none, nullptr);
    GameObject* prop = GameObject::Find("prop");
    Simulate(0.5f);
    EXPECT_NEAR(prop->transform()->position().y, 3.0f, 1e-5f);

    auto* rb = prop->AddComponent<Rigidbody>();
    Simulate(1.5f);
    EXPECT_NEAR(prop->transform()->position().y, 0.5f, 0.03f);
    EXPECT_EQ(prop->GetComponent<BoxCollider>()->attachedRigidbody(), rb);

    // This destroys the component only. The object and its collider stay, and the collider has to
    // go back to being static.
    Object::DestroyImmediate(rb);
    prop->transform()->SetPosition({0, 3, 0});
    Simulate(0.5f);
    EXPECT_NEAR(prop->transform()->position().y, 3.0f, 1e-5f);  // static again
    EXPECT_EQ(prop->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    RaycastHit hit;
    // The hit at 3 + 0.5 shows that the static collider followed the object to its new place and
    // can still be found by queries.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
}

// Motion along x stays free and covers 1 m/s * 0.5 s = 0.5 m. Gravity acts only along the frozen y
// axis, and the torque finds no free axis, so the rotation stays exactly the identity.
TEST_F(BodyTest, ConstraintsFreezeAxes) {
    CreateFloor();
    Rigidbody* rb = CreateBox({0, 2, 0});
    rb->SetConstraints(kFreezePositionY | kFreezeRotation);
    rb->SetVelocity({1, 0, 0});
    rb->AddTorque({5, 5, 5}, ForceMode::VelocityChange);
    Simulate(0.5f);
    EXPECT_NEAR(rb->transform()->position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(rb->transform()->position().x, 0.5f, 0.02f);
    EXPECT_EQ(rb->transform()->rotation(), Quaternion::identity());
}

TEST_F(BodyTest, CompoundBodyOfChildCollidersHasItsCentreOfMassBetweenThem) {
    auto* go = GameObject::Create("dumbbell");
    go->transform()->SetPosition({0, 5, 0});
    for (float x : {-1.0f, 1.0f}) {
        auto* part = GameObject::Create(x < 0 ? "left" : "right", go->transform());
        // The spheres sit at x = -0.5 and 1.5, so equal weights balance at 0.5. The shift keeps
        // the expected centre away from the object's origin, which a body that ignored its
        // children would report.
        part->transform()->SetLocalPosition({x + 0.5f, 0, 0});
        part->AddComponent<SphereCollider>();
    }
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    StepOnce();
    EXPECT_VEC3_NEAR(rb->centerOfMass(), Vector3(0.5f, 0, 0), 1e-4f);
    // An impulse through the centre of mass moves the body without turning it.
    rb->AddForceAtPosition({0, 1, 0}, rb->worldCenterOfMass(), ForceMode::Impulse);
    Step(10);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.0f, 1e-4f);
    EXPECT_GT(rb->velocity().y, 0.9f);

    // Moving the centre of mass makes the same push turn it.
    rb->SetCenterOfMass({-0.5f, 0, 0});
    StepOnce();
    // The centre of mass is now at local x = -0.5 and the push at 0.5, a lever of 1 m.
    // TransformPoint is needed because the body has drifted upwards since the first push.
    rb->AddForceAtPosition({0, 1, 0}, rb->transform()->TransformPoint({0.5f, 0, 0}), ForceMode::Impulse);
    StepOnce();
    EXPECT_GT(rb->angularVelocity().magnitude(), 0.1f);
}

TEST_F(BodyTest, ContinuousDetectionStopsSmallFastBodiesAtThinWalls) {
    auto* wall = GameObject::Create("wall");
    wall->transform()->SetPosition({5, 0, 0});
    wall->AddComponent<BoxCollider>()->SetSize({0.1f, 10, 10});
    // Fires one bullet, reads where it is after five steps and removes it, so that the second shot
    // starts in the same scene. The position is read before the object is destroyed.
    auto shoot = [&](CollisionDetectionMode mode) {
        Rigidbody* bullet = CreateSphere({0, 0, 0}, 0.05f, 0.1f, "bullet");
        bullet->SetUseGravity(false);
        bullet->SetCollisionDetectionMode(mode);
        // The wall fills x = 4.95 to 5.05. Tested only at the ends of its steps, the bullet is at
        // 4 and then at 8 and never overlaps it.
        bullet->SetVelocity({200, 0, 0});  // 4 m per step
        Step(5);
        float x = bullet->transform()->position().x;
        Object::DestroyImmediate(bullet->gameObject());
        return x;
    };
    EXPECT_GT(shoot(CollisionDetectionMode::Discrete), 6.0f);  // tunnels through
    EXPECT_LT(shoot(CollisionDetectionMode::Continuous), 5.0f);
}

TEST_F(BodyTest, BallRestsOnAHeightField) {
    auto field = std::make_shared<HeightField>();
    field->width = 5;
    field->depth = 5;
    field->size = {8, 8};
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) field->heights.push_back(0.5f * i);  // a slope rising along x
    auto* terrain = GameObject::Create("terrain");
    terrain->transform()->SetPosition({-4, 0, -4});
    terrain->AddComponent<TerrainCollider>()->SetHeightField(field);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));  // middle of the tile: i = 2
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.collider->gameObject(), terrain);

    Rigidbody* box = CreateBox({-3, 3, 0});
    box->SetConstraints(kFreezeRotation);
    Simulate(2.0f);
    EXPECT_NEAR(box->transform()->position().y, 0.25f * 1.0f + 0.5f * std::sqrt(1.25f), 0.1f);
}

// The three low bits of i pick the signs of x, y and z: i = 5 gives (0.5, -0.5, 0.5). There are no
// triangles, so the mesh is used only as a convex hull.
std::shared_ptr<CollisionMesh> CubeMesh() {
    auto mesh = std::make_shared<CollisionMesh>();
    for (int i = 0; i < 8; ++i)
        mesh->vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    return mesh;
}

TEST_F(BodyTest, EveryShapeRestsOnItsOwnExtent) {
    // The floor is a static triangle mesh: two triangles, 20 m square, at y = 0.
    auto ground = std::make_shared<CollisionMesh>();
    ground->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Both triangles are wound so that (b - a) x (c - a) points up, towards the falling shapes.
    ground->triangles = {0, 2, 1, 0, 3, 2};
    GameObject::Create("ground")->AddComponent<MeshCollider>()->SetMesh(ground);

    // restingHeight is the height of the object's origin at rest, not of the shape's centre. The
    // two differ for the box with the offset centre, whose underside is level with its origin.
    struct Shape {
        const char* name;
        std::function<void(GameObject*)> add;
        float restingHeight;
    };
    const Shape shapes[] = {
        {"box",
         [](GameObject* go) {
             go->AddComponent<BoxCollider>()->SetSize({1, 2, 1});
         },
         1.0f},
        {"sphere", [](GameObject* go) { go->AddComponent<SphereCollider>()->SetRadius(0.3f); }, 0.3f},
        {"capsule lying along x",
         [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->SetDirection(0);
             c->SetRadius(0.25f);
             c->SetHeight(2);
         },
         0.25f},
        {"convex hull, scaled by its object",
         [](GameObject* go) {
             go->transform()->SetLocalScale({1, 0.5f, 1});
             auto* c = go->AddComponent<MeshCollider>();
             c->SetMesh(CubeMesh());
             c->SetConvex(true);
         },
         0.25f},
        {"box with an offset centre",
         [](GameObject* go) {
             go->AddComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
         },
         0.0f},
    };
    float x = -8;
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        auto* go = GameObject::Create(shape.name);
        // x moves on by 3 before it is used, giving -5, -2, 1, 4 and 7. Earlier shapes stay in the
        // scene, so this gap keeps them apart and on the 20 m ground.
        go->transform()->SetPosition({x += 3, 2, 0});
        shape.add(go);
        // Frozen rotation keeps a shape from toppling or rolling onto another side, which would
        // change the height it rests at.
        go->AddComponent<Rigidbody>()->SetConstraints(kFreezeRotation);
        Simulate(2.0f);
        // Convex hulls carry Bullet's collision margin (4 cm) on top of their extent.
        EXPECT_NEAR(go->transform()->position().y, shape.restingHeight, 0.05f);
    }
}

// A field of 4 x 4 needs 16 heights and gets 3. The setter must leave the collider without a field
// and log the count it was given.
TEST_F(BodyTest, BadHeightFieldIsRefusedWithAnError) {
    auto field = std::make_shared<HeightField>();
    field->width = 4;
    field->depth = 4;
    field->heights = {1, 2, 3};
    auto* terrain = GameObject::Create("terrain")->AddComponent<TerrainCollider>();
    terrain->SetHeightField(field);
    EXPECT_EQ(terrain->heightField(), nullptr);
    ASSERT_FALSE(Log::Errors().empty());
    EXPECT_NE(Log::Errors().back().find("3 heights"), std::string::npos);
    // A collider that has no shape must still get through a step.
    StepOnce();
}

TEST_F(BodyTest, RestingBodiesFallAsleepAndWakeWhenPushed) {
    CreateFloor();
    Rigidbody* box = CreateBox({0, 0.5f, 0});
    Simulate(4.0f);
    EXPECT_TRUE(box->IsSleeping());
    box->AddForce({0, 100, 0}, ForceMode::Impulse);
    // The push itself has to wake the body, before the next step. If it slept on, the step would
    // leave it at 0.5.
    EXPECT_FALSE(box->IsSleeping());
    StepOnce();
    EXPECT_GT(box->transform()->position().y, 0.6f);
}

// Each FixedUpdate sees exactly one physics step since the previous one.
class StepWatcher final : public Component {
    TB_COMPONENT(StepWatcher)
public:
    // Must be set before the first fixed step, because FixedUpdate reads through it.
    Rigidbody* body = nullptr;
    std::vector<float> heights;
    void FixedUpdate() override { heights.push_back(body->transform()->position().y); }
};

TEST_F(BodyTest, OnePhysicsStepPerFixedStep) {
    // A frame of 16.7 ms is shorter than a fixed step of 20 ms, so some frames run no fixed step:
    // about five steps fall on six frames.
    frameTime = 1.0 / 60.0;  // frames and fixed steps no longer line up
    Rigidbody* rb = CreateSphere({0, 0, 0});
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 1, 0});
    auto* watcher = rb->gameObject()->AddComponent<StepWatcher>();
    watcher->body = rb;
    Simulate(1.0f);
    // One second holds about 50 fixed steps. The lower bound makes sure the loop below has
    // something to compare.
    ASSERT_GE(watcher->heights.size(), 40u);
    // At 1 m/s one step moves the body 0.02 m. A skipped step would show as 0 and a doubled one as
    // 0.04.
    for (size_t i = 2; i < watcher->heights.size(); ++i)
        EXPECT_NEAR(watcher->heights[i] - watcher->heights[i - 1], 0.02f, 1e-5f);
}

}  // namespace
}  // namespace tb::test
