/*
 * Checks how stored skill levels become the shark's oxygen loss, regeneration and attack rates.
 * The static setters save the levels, and a SharkSkillManager takes them over when it is created,
 * so levels have to be set before the component is added. From then on its rate methods answer
 * from its own copy, while the static getters follow the store.
 */
#include <gtest/gtest.h>

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "game/shark/shark_skill_manager.h"
#include "tests/support/fixtures.h"

namespace tb::game {
namespace {

class SkillLevelsTest : public test::CoreFixture {
protected:
    void SetUp() override {
        test::CoreFixture::SetUp();
        // The in-memory store starts empty for each test and keeps the levels off the disk.
        StoredSettings::Install(SettingsStore::InMemory());
    }
    void TearDown() override {
        StoredSettings::Close();
        test::CoreFixture::TearDown();
    }
    // Saves all four levels before adding the component; the other way round it would start with
    // the old ones.
    SharkSkillManager* Make(int capacity, int regen, int attack, int growth) {
        SharkSkillManager::SetHealthCapacity(capacity);
        SharkSkillManager::SetRegenerationSpeed(regen);
        SharkSkillManager::SetAttackPower(attack);
        SharkSkillManager::SetGrowth(growth);
        return GameObject::Create("Skills")->AddComponent<SharkSkillManager>();
    }
};

TEST_F(SkillLevelsTest, FreshInstallPlaysAtLevelOne) {
    auto* m = GameObject::Create("Skills")->AddComponent<SharkSkillManager>();
    EXPECT_EQ(SharkSkillManager::_instance, m);
    EXPECT_FLOAT_EQ(m->_healthReduceSpeed(), 5.0f);  // 100 oxygen lasts 20 s on land
    EXPECT_FLOAT_EQ(m->_healthRegenerationSpeed(), 3.0f);
    EXPECT_FLOAT_EQ(m->_attackPower(), 20.0f);
    EXPECT_EQ(m->_sharkGrowth, 0);
}

TEST_F(SkillLevelsTest, RatesByLevelIncludingOutOfRange) {
    struct Case {
        int level, growth;
        float reduce, regen, attack;
    };
    // At level 5 the attack is 70, and growth 5 raises it to 100. Levels 0 and 6 have no rate:
    // oxygen drains at 100 a second, and regeneration and attack are zero.
    const Case cases[] = {{2, 0, 4.5f, 3.5f, 25}, {3, 0, 3.5f, 4.0f, 35},  {4, 0, 2.5f, 5.0f, 50},
                          {5, 4, 2.0f, 6.0f, 70}, {5, 5, 2.0f, 6.0f, 100}, {0, 0, 100, 0, 0},
                          {6, 0, 100, 0, 0}};
    for (const Case& c : cases) {
        auto* m = Make(c.level, c.level, c.level, c.growth);
        EXPECT_FLOAT_EQ(m->_healthReduceSpeed(), c.reduce) << c.level;
        EXPECT_FLOAT_EQ(m->_healthRegenerationSpeed(), c.regen) << c.level;
        EXPECT_FLOAT_EQ(m->_attackPower(), c.attack) << c.level << "/" << c.growth;
    }
}

TEST_F(SkillLevelsTest, LevelsAreFixedWhenTheLevelStarts) {
    auto* m = Make(3, 3, 3, 2);
    SharkSkillManager::SetHealthCapacity(5);
    // Still the level 3 rate, though the store already says 5.
    EXPECT_FLOAT_EQ(m->_healthReduceSpeed(), 3.5f);
    EXPECT_EQ(SharkSkillManager::HealthCapacity(), 5);
    EXPECT_FLOAT_EQ(SharkSkillManager::GrowthFactor(5), 0.75f);
    // Growth beyond 5 gives the same factor as 5.
    EXPECT_FLOAT_EQ(SharkSkillManager::GrowthFactor(9), 0.75f);
    Object::Destroy(m->gameObject());
    Step();
    EXPECT_EQ(SharkSkillManager::_instance, nullptr);
}

}  // namespace
}  // namespace tb::game
