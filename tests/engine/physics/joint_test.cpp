#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace tb::test {
namespace {

// How the game aims a drive: the joint's body should take 'target' as its rotation relative to the
// connected body, given the relative rotation 'start' it had when the joint was made.
void AimJoint(ConfigurableJoint* joint, Quaternion target, Quaternion start) {
    Vector3 right = joint->axis();
    Vector3 forward = Vector3::Cross(joint->axis(), joint->secondaryAxis()).normalized();
    Vector3 up = Vector3::Cross(forward, right).normalized();
    Quaternion j = Quaternion::LookRotation(forward, up);
    joint->targetRotation = Quaternion::Inverse(j) * Quaternion::Inverse(target) * start * j;
}

ConfigurableJoint* Link(Rigidbody* body, Rigidbody* to, Vector3 anchor, float spring, float damper) {
    auto* joint = body->gameObject()->AddComponent<ConfigurableJoint>();
    joint->SetConnectedBody(to);
    joint->SetAnchor(anchor);
    joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
    joint->angularXDrive = {spring, damper};
    joint->angularYZDrive = {spring, damper};
    return joint;
}

Quaternion Relative(const Rigidbody* body, const Rigidbody* to) {
    return Quaternion::Inverse(to->transform()->rotation()) * body->transform()->rotation();
}

class JointTest : public PhysicsFixture {
protected:
    // A 5 kg root and 'count' boxes of 0.5 m along +x, each jointed to the one before at its rear
    // face; masses cycle through 1 to 5 kg. 'water' gives them the drag the shark has when swimming.
    void BuildChain(int count, float spring, float damper, bool gravity, bool water = false,
                    bool fixedRoot = true) {
        root = CreateBox({0, 5, 0}, {0.5f, 0.3f, 0.3f}, 5, "root");
        root->SetIsKinematic(fixedRoot);
        root->SetUseGravity(gravity);
        Rigidbody* previous = root;
        for (int i = 0; i < count; ++i) {
            Rigidbody* link =
                CreateBox({0.5f * (i + 1), 5, 0}, {0.5f, 0.3f, 0.3f}, 1.0f + i % 5, fmt::format("link{}", i));
            link->SetUseGravity(gravity);
            joints.push_back(Link(link, previous, {-0.25f, 0, 0}, spring, damper));
            links.push_back(link);
            previous = link;
        }
        if (water)
            for (auto* rb : links) {
                rb->SetDrag(1.0f);
                rb->SetAngularDrag(0.1f);
            }
    }
    Rigidbody* Previous(size_t i) const { return i == 0 ? root : links[i - 1]; }
    float WorstError(Quaternion target) const {
        float worst = 0;
        for (size_t i = 0; i < links.size(); ++i)
            worst = std::max(worst, Quaternion::Angle(Relative(links[i], Previous(i)), target));
        return worst;
    }
    // Largest turning speed of a link against its neighbour: what jitter looks like.
    float WorstRelativeSpin() const {
        float worst = 0;
        for (size_t i = 0; i < links.size(); ++i)
            worst =
                std::max(worst, (links[i]->angularVelocity() - Previous(i)->angularVelocity()).magnitude());
        return worst;
    }
    float WorstGap() const {
        float worst = 0;
        for (size_t i = 0; i < links.size(); ++i)
            worst =
                std::max(worst, Vector3::Distance(links[i]->transform()->TransformPoint({-0.25f, 0, 0}),
                                                  Previous(i)->transform()->TransformPoint({0.25f, 0, 0})));
        return worst;
    }
    Rigidbody* root = nullptr;
    std::vector<Rigidbody*> links;
    std::vector<ConfigurableJoint*> joints;
};

TEST_F(JointTest, SwimmingChainReachesItsPoseAndHoldsItForTenSeconds) {
    BuildChain(12, 5000, 100, false, true, false);
    Quaternion bend = Quaternion::Euler(0, 8, 12);
    for (auto* j : joints) AimJoint(j, bend, Quaternion::identity());
    Simulate(6.0f);
    EXPECT_LT(WorstError(bend), 1.0f);

    float worstError = 0, worstSpin = 0, worstGap = 0;
    for (int i = 0; i < 500; ++i) {
        StepOnce();
        worstError = std::max(worstError, WorstError(bend));
        worstSpin = std::max(worstSpin, WorstRelativeSpin());
        worstGap = std::max(worstGap, WorstGap());
    }
    EXPECT_LT(worstError, 1.0f);
    EXPECT_LT(worstSpin, 0.05f);
    EXPECT_LT(worstGap, 0.01f);
}

TEST_F(JointTest, DriveStiffnessIsTheSpringAsSet) {
    // One 1 kg link held out level from a fixed root: gravity's torque m g r against spring k.
    BuildChain(1, 50, 5, true);
    Simulate(3.0f);
    float sag = Quaternion::Angle(Relative(links[0], root), Quaternion::identity()) * Mathf::Deg2Rad;
    float torque = 1.0f * 9.81f * 0.25f * std::cos(sag);  // the link's centre is 0.25 from the pivot
    EXPECT_NEAR(sag, torque / 50.0f, 0.003f);
    EXPECT_LT(links[0]->angularVelocity().magnitude(), 1e-3f);
}

TEST_F(JointTest, StiffChainUnderGravityStaysStableAndFollowsANewTarget) {
    BuildChain(12, 5000, 100, true);
    float worstSpin = 0;
    for (int i = 0; i < 150; ++i) {
        StepOnce();
        worstSpin = std::max(worstSpin, WorstRelativeSpin());
    }
    // Hung out level from a fixed root, 36 kg over 6 m is the solver's worst case: the pivots give a
    // little (more solver iterations tighten them) but hold.
    EXPECT_LT(WorstGap(), 0.08f);
    EXPECT_LT(worstSpin, 3.0f);  // swinging, but bounded and damping
    Quaternion curl = Quaternion::Euler(0, 0, 20);
    for (auto* j : joints) AimJoint(j, curl, Quaternion::identity());
    Simulate(6.0f);
    for (auto* l : links) EXPECT_TRUE(std::isfinite(l->transform()->position().x));
    EXPECT_LT(WorstGap(), 0.03f);
    EXPECT_LT(WorstRelativeSpin(), 0.5f);
    // The far links bend as asked; the joints near the root carry the whole chain's weight.
    EXPECT_LT(Quaternion::Angle(Relative(links.back(), links[links.size() - 2]), curl), 2.0f);
}

TEST_F(JointTest, TargetRotationMeansTheSameForAnyJointFrame) {
    struct Frame {
        const char* name;
        Vector3 axis, secondary;
    };
    const Frame frames[] = {
        {"default axes", Vector3::right(), Vector3::up()},
        {"axis along z", Vector3::forward(), Vector3::up()},
        {"tilted axes", Vector3(1, 1, 0).normalized(), Vector3(0, 0, 1)},
    };
    const Quaternion target = Quaternion::Euler(15, -25, 30);
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        Rigidbody* base = CreateBox({0, 5, 0}, Vector3::one(), 1, "base");
        base->SetIsKinematic(true);
        Rigidbody* arm = CreateBox({1, 5, 0}, Vector3::one(), 2, "arm");
        arm->SetUseGravity(false);
        ConfigurableJoint* joint = Link(arm, base, {-0.5f, 0, 0}, 5000, 100);
        joint->SetAxis(f.axis);
        joint->SetSecondaryAxis(f.secondary);
        AimJoint(joint, target, Quaternion::identity());
        Simulate(2.0f);
        EXPECT_QUAT_NEAR(Relative(arm, base), target, 0.5f);
        Object::DestroyImmediate(arm->gameObject());
        Object::DestroyImmediate(base->gameObject());
    }
}

TEST_F(JointTest, AngularLimitsStopTheDrive) {
    BuildChain(1, 5000, 100, false);
    ConfigurableJoint* j = joints[0];
    j->angularXMotion = ConfigurableJointMotion::Limited;
    j->lowAngularXLimit = -20;
    j->highAngularXLimit = 20;
    j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Locked;
    AimJoint(j, Quaternion::AngleAxis(60, Vector3::right()), Quaternion::identity());
    Simulate(2.0f);
    Quaternion relative = Relative(links[0], root);
    EXPECT_NEAR(Quaternion::Angle(relative, Quaternion::identity()), 20.0f, 1.5f);
    EXPECT_QUAT_NEAR(relative, Quaternion::AngleAxis(20, Vector3::right()), 1.5f);
}

TEST_F(JointTest, RescalingAJointedBodyKeepsTheDriveAndTheAnchors) {
    BuildChain(3, 5000, 100, false);
    Quaternion bend = Quaternion::Euler(0, 0, 15);
    for (auto* j : joints) AimJoint(j, bend, Quaternion::identity());
    Simulate(1.0f);
    links[1]->transform()->SetLocalScale({1.2f, 1.2f, 1.2f});
    Simulate(1.0f);
    EXPECT_LT(WorstError(bend), 1.0f);
    EXPECT_LT(WorstGap(), 0.02f);
}

TEST_F(JointTest, ConfiguredInWorldSpaceReadsTheAxesInWorldAxes) {
    Rigidbody* base = CreateBox({0, 5, 0}, Vector3::one(), 1, "base");
    base->SetIsKinematic(true);
    Rigidbody* arm = CreateBox({1, 5, 0}, Vector3::one(), 2, "arm");
    arm->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // its local x is world -z
    arm->SetUseGravity(false);
    ConfigurableJoint* joint = Link(arm, base, {0, 0, 0}, 0, 0);
    joint->SetConfiguredInWorldSpace(true);
    joint->angularXMotion = ConfigurableJointMotion::Free;  // free about world x only
    joint->angularYMotion = joint->angularZMotion = ConfigurableJointMotion::Locked;
    StepOnce();
    arm->SetAngularVelocity({1, 1, 1});
    Simulate(0.5f);
    Vector3 w = arm->angularVelocity();
    EXPECT_GT(std::fabs(w.x), 0.5f);
    EXPECT_NEAR(w.y, 0.0f, 0.05f);
    EXPECT_NEAR(w.z, 0.0f, 0.05f);
}

TEST_F(JointTest, SpringJointSettlesWhereSpringBalancesWeight) {
    Rigidbody* weight = CreateSphere({0, 5, 0}, 0.2f, 2.0f, "weight");
    auto* spring = weight->gameObject()->AddComponent<SpringJoint>();
    spring->spring = 200;
    spring->damper = 10;
    Simulate(5.0f);
    // Anchored to the world where it started: it hangs m g / k below that point.
    EXPECT_NEAR(weight->transform()->position().y, 5.0f - 2.0f * 9.81f / 200.0f, 0.005f);
    EXPECT_NEAR(weight->velocity().magnitude(), 0.0f, 0.01f);

    // Slack between the distances: no force inside the range.
    spring->maxDistance = 1.0f;
    Simulate(2.0f);
    EXPECT_NEAR(weight->transform()->position().y, 4.0f - 2.0f * 9.81f / 200.0f, 0.01f);
}

TEST_F(JointTest, StiffSpringBetweenTwoBodiesStaysStable) {
    Rigidbody* a = CreateSphere({0, 5, 0}, 0.2f, 1.0f, "a");
    Rigidbody* b = CreateSphere({1, 5, 0}, 0.2f, 1.0f, "b");
    a->SetUseGravity(false);
    b->SetUseGravity(false);
    auto* spring = b->gameObject()->AddComponent<SpringJoint>();
    spring->SetConnectedBody(a);
    spring->SetAutoConfigureConnectedAnchor(false);
    spring->SetConnectedAnchor({0, 0, 0});  // pulls b's centre to a's
    spring->minDistance = 0.5f;
    spring->maxDistance = 0.5f;
    spring->spring = 1e6f;  // far beyond what an explicit spring survives at this step
    spring->damper = 50;
    Simulate(2.0f);
    EXPECT_NEAR(Vector3::Distance(a->transform()->position(), b->transform()->position()), 0.5f, 0.01f);
    EXPECT_LT((a->velocity() - b->velocity()).magnitude(), 0.05f);
}

TEST_F(JointTest, JointWhoseConnectedBodyIsDestroyedHoldsToTheWorldWhereItIs) {
    BuildChain(2, 5000, 100, true);
    Simulate(0.5f);
    Vector3 before = links[1]->transform()->position();
    Object::DestroyImmediate(links[0]->gameObject());
    Simulate(1.0f);  // a missing connected body reads as none: the world
    EXPECT_LT(Vector3::Distance(links[1]->transform()->position(), before), 0.05f);
}

}  // namespace
}  // namespace tb::test
