#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "game/shark/shark_anim.h"
#include "tests/support/fixtures.h"

namespace tb::game {
namespace {

// A tiny rig: root -> tail chain of three; two head bones; two jaws under the head.
class SharkAnimTest : public test::CoreFixture {
protected:
    void SetUp() override {
        frameTime = 0.02;  // one fixed step per frame
        test::CoreFixture::SetUp();
        GameObject* rig = GameObject::Create("Rig");
        anim = rig->AddComponent<SharkAnim>();
        root = Bone("root", rig->transform());
        Transform* parent = root;
        for (int i = 0; i < 3; ++i) anim->tailBones.push_back(parent = Bone("tail", parent));
        Transform* head = Bone("head", root);
        anim->headBones = {head, Bone("head2", head)};
        anim->jaws = {Bone("jaw0", head), Bone("jaw1", head)};
        anim->rootBone = root;
    }
    Transform* Bone(const char* name, Transform* parent) {
        Transform* t = GameObject::Create(name)->transform();
        t->SetParent(parent, false);
        t->SetLocalPosition({0, 0, -1});
        return t;
    }
    SharkAnim* anim = nullptr;
    Transform* root = nullptr;
};

TEST_F(SharkAnimTest, ZeroWeightKeepsRestPoseAndLeavesJaws) {
    anim->Weight = 0;
    anim->tailOffset = {10, 20, 30};
    Quaternion jawBefore = Quaternion::Euler(0, -40, 0);
    anim->jaws[0]->SetLocalRotation(jawBefore);
    Step(30);
    for (auto& b : anim->tailBones) EXPECT_QUAT_NEAR(b->localRotation(), Quaternion::identity(), 0.01f);
    EXPECT_QUAT_NEAR(anim->jaws[0]->localRotation(), jawBefore, 0.01f);
}

TEST_F(SharkAnimTest, FirstStepOfATurnedObjectStaysFinite) {
    anim->transform()->SetRotation(Quaternion::Euler(0, 135, 0));  // authored facing, not identity
    Step(2);
    EXPECT_NEAR(anim->_angularVel.y, 0.0f, 1e-3f);
    for (auto& b : anim->tailBones) {
        Quaternion q = b->localRotation();
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.w));
    }
}

TEST_F(SharkAnimTest, FastTurnsSaturateTheSpringTargets) {
    // Two bare rigs turning at 10 and 20 degrees of yaw per step: both are past the 5-degree
    // saturation, so their springs see the same target and move identically.
    SharkAnim* slow = GameObject::Create("Slow")->AddComponent<SharkAnim>();
    SharkAnim* fast = GameObject::Create("Fast")->AddComponent<SharkAnim>();
    Step(1);
    for (int i = 0; i < 20; ++i) {
        slow->transform()->SetRotation(slow->transform()->rotation() * Quaternion::Euler(0, 10, 0));
        fast->transform()->SetRotation(fast->transform()->rotation() * Quaternion::Euler(0, 20, 0));
        Step(1);
    }
    EXPECT_NEAR(slow->_angularVel.y, 10.0f, 1e-2f);
    EXPECT_NEAR(fast->_angularVel.y, 20.0f, 1e-2f);
    EXPECT_LT(slow->_tailSpringValue.x, 0.0f);  // the tail lags against the turn
    EXPECT_FLOAT_EQ(slow->_tailSpringValue.x, fast->_tailSpringValue.x);
    EXPECT_FLOAT_EQ(slow->_headSpringValue.x, fast->_headSpringValue.x);
}

TEST_F(SharkAnimTest, MouthOpensInAboutAFifteenthOfASecond) {
    anim->OpenMouth = true;
    Step(5);  // 0.1 s
    EXPECT_FLOAT_EQ(anim->_mouthValue, 1.0f);
    EXPECT_QUAT_NEAR(anim->jaws[0]->localRotation(), Quaternion::Euler(0, -75, 0), 0.05f);
    EXPECT_QUAT_NEAR(anim->jaws[1]->localRotation(), Quaternion::Euler(0, -35, 0), 0.05f);
    anim->OpenMouth = false;
    Step(5);
    EXPECT_QUAT_NEAR(anim->jaws[0]->localRotation(), Quaternion::Euler(0, -16, 0), 0.05f);
}

TEST_F(SharkAnimTest, TailWaveBendsAboutEachBonesOwnZ) {
    anim->tailBones.resize(1);  // a single bone samples the curves at t = 0
    anim->waveSpeed = 0;
    Step(2);
    // Phase 7.5 * 1 + 0 with full amplitude 25.
    float expected = 25.0f * std::sin(7.5f);
    EXPECT_QUAT_NEAR(anim->tailBones[0]->localRotation(), Quaternion::Euler(0, 0, expected), 0.05f);
}

}  // namespace
}  // namespace tb::game
