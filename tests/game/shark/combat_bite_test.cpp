// The bite: targeting frozen at the press, the pull, the landing, the end effects one fixed step
// later, the miss lunge, and the tutorial modes that change or forbid it.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/shark/shark_anim.h"
#include "game/world/population.h"
#include "tests/game/shark/shark_fixture.h"

namespace tb::game::test {
namespace {

class CombatTest : public SharkFixture {
protected:
    void SetUp() override {
        SharkFixture::SetUp();
        MakePool();
        SharkCombat::AddJawSpring(*shark);
        shark->_combat.blood = [this](Vector3) { bloodAt.push_back(Time::fixedTime()); };
        people = GameObject::Create("Population")->AddComponent<NPCManager>();
        people->SetShark(shark);
        people->hooks.killed = [this](NPC*) { killedAt.push_back(Time::fixedTime()); };
        Step(3);
    }
    // A seated person whose bite point is right at the shark's head.
    NPC* PersonAtTheHead() {
        if (people->Spawner._NPCPrefabs.empty())
            people->Spawner._NPCPrefabs.emplace_back(
                GameObject::CreateTemplate("Person")->AddComponent<NPC>());
        auto* point = GameObject::Create("Point")->AddComponent<NPCPoint>();
        point->transform()->SetPosition(shark->_combat._jawSpring->transform()->position() -
                                        Vector3(0, 1, 0));
        NPC* npc = people->Spawner.SpawnNPC(point);  // standing in a pose: the jaw goes 1 above
        people->SpawnedNPC.emplace_back(npc);
        return npc;
    }
    Vector3 Heading() { return shark->Direction(Vector3::forward(), true); }

    NPCManager* people = nullptr;
    std::vector<float> bloodAt, killedAt;
};

TEST_F(CombatTest, AMissLungesAlongTheHeadingAndKeepsMostMomentum) {
    shark->_combat._missLunge = 300;
    Vector3 heading = Heading();
    Tap(KeyCode::E);
    EXPECT_TRUE(shark->_inCombat);
    EXPECT_TRUE(shark->_animator->OpenMouth);
    Step();  // the fixed step that ends the opening
    EXPECT_FALSE(shark->_inCombat);
    EXPECT_NEAR(shark->originalVel, 0.8f - 2 * 0.02f, 1e-4f);  // less this frame's decay
    EXPECT_GT(Vector3::Dot(armature()->velocity(), heading), 100.0f);
    EXPECT_TRUE(bloodAt.empty());
    Simulate(0.3f);
    EXPECT_FALSE(shark->_animator->OpenMouth);
}

TEST_F(CombatTest, TheEndEffectsComeOneFixedStepAfterTheLandingPass) {
    shark->_combat._startSpring = 0;
    shark->_combat._spring = 10;
    NPC* npc = PersonAtTheHead();
    shark->_tutorialMode = 3;  // kills at once
    Tap(KeyCode::E);
    EXPECT_EQ(shark->_combat._nearestNPC.get(), npc);
    Simulate(1.5f);
    ASSERT_EQ(killedAt.size(), 1u) << "a landed bite in tutorial mode 3 kills";
    ASSERT_EQ(bloodAt.size(), 1u);
    EXPECT_NEAR(bloodAt[0] - killedAt[0], Time::fixedDeltaTime(), 1e-4f);
    EXPECT_FALSE(shark->_inCombat);
    EXPECT_EQ(shark->_combat._jawSpring->spring, 0.0f) << "slack between bites";
    EXPECT_EQ(people->aliveCount(), 0);
    (void)npc;
}

TEST_F(CombatTest, WithTheFullStrengthAtTheStartThePullTakesNoStepAndDoesNoHarm) {
    NPC* npc = PersonAtTheHead();
    Tap(KeyCode::E);
    Simulate(0.5f);
    EXPECT_EQ(npc->health, 100);
    EXPECT_EQ(bloodAt.size(), 1u) << "blood, shake and the lunge still follow";
    EXPECT_EQ(npc->_state, NPC::NPC_State::Scared) << "the end of the bite scares the people near";
}

TEST_F(CombatTest, TutorialModesOneTwoAndFourNeverStartABite) {
    PersonAtTheHead();
    for (int mode : {1, 2, 4}) {
        shark->_tutorialMode = mode;
        Simulate(0.7f);
        Tap(KeyCode::E);
        EXPECT_NEAR(shark->_biteCooldown, Time::time() + 0.6f, 0.05f) << mode;
        EXPECT_FALSE(shark->_inCombat) << mode;
        EXPECT_FALSE(shark->_animator->OpenMouth) << mode;
    }
    EXPECT_TRUE(bloodAt.empty());
}

// A bite cut short (the shark's body gone before the bite's first step, the shark switched off
// mid-bite) must still leave combat with the mouth shut, or the victory sequence waiting for the
// bite to end would wait for ever.
TEST_F(CombatTest, ABiteCutShortStillEndsTheCombat) {
    PersonAtTheHead();
    Simulate(0.7f);
    Tap(KeyCode::E);
    ASSERT_TRUE(shark->_inCombat);
    shark->gameObject()->SetActive(false);
    Step();
    EXPECT_FALSE(shark->_inCombat);
    EXPECT_FALSE(shark->_animator->OpenMouth);

    shark->gameObject()->SetActive(true);
    Simulate(0.7f);
    Tap(KeyCode::E);
    ASSERT_TRUE(shark->_inCombat);
    Object::DestroyImmediate(shark->_rigidbody.get());
    Step(3);
    EXPECT_FALSE(shark->_inCombat);
    EXPECT_FALSE(shark->_animator->OpenMouth);
}

}  // namespace
}  // namespace tb::game::test
