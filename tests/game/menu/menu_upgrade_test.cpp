// The upgrade bars on the built menu, and the price and link files they and the menu read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/scene.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "game/menu/credits.h"
#include "game/menu/menu_links.h"
#include "game/menu/menu_upgrade.h"
#include "game/scenes/menu_scene.h"
#include "game/shark/shark_physics.h"
#include "game/shark/shark_skill_manager.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class MenuUpgradeTest : public test::GameFixture {
protected:
    MenuUpgrade* Open() {
        SceneManager::Register({1, "menu", [] { BuildMenuScene(); }});
        EXPECT_TRUE(SceneManager::LoadSceneNow("1"));
        Step(2);
        return FindObjectOfType<MenuUpgrade>(true);
    }
};

TEST_F(MenuUpgradeTest, DefaultsShowOneLevelAndNoGrowthWithMinusDisabled) {
    MenuUpgrade* up = Open();
    ASSERT_NE(up, nullptr);
    ASSERT_EQ(up->_bars.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const MenuUpgrade::BarInfo& bar = up->_bars[i];
        EXPECT_EQ(bar._value, i < 3 ? 1 : 0) << i;
        EXPECT_EQ(bar._bar[0]->color, i < 3 ? bar._col : MenuUpgrade::kEmptySegment) << i;
        EXPECT_EQ(bar._bar[1]->color, MenuUpgrade::kEmptySegment) << i;
        EXPECT_FALSE(bar._minusButton->interactable()) << i;
        EXPECT_TRUE(bar._addButton->interactable()) << i;
    }
}

TEST_F(MenuUpgradeTest, LevelFiveDisablesPlusAndAPressPastTheEndIsFree) {
    SharkSkillManager::SetAttackPower(5);
    StoredSettings::SetInt(StoredKeys::Credits, 50000);
    MenuUpgrade* up = Open();
    MenuUpgrade::BarInfo& attack = up->_bars[2];
    EXPECT_FALSE(attack._addButton->interactable());
    EXPECT_TRUE(attack._minusButton->interactable());
    up->Bar_onClick(2, true);  // the button is off, but a call must not charge for nothing
    EXPECT_EQ(Credits::GetMoney(), 50000);
    EXPECT_EQ(SharkSkillManager::AttackPower(), 5);
    // Without a minus button a full bar hides its price.
    attack._minusButton = nullptr;
    attack.UpdateBarValue();
    EXPECT_FALSE(attack._creditsText->gameObject()->activeSelf());
}

TEST_F(MenuUpgradeTest, LoweringGrowthCostsTheCurrentLevelsPriceAndShrinksTheShark) {
    SharkSkillManager::SetGrowth(3);
    StoredSettings::SetInt(StoredKeys::Credits, 10000);
    MenuUpgrade* up = Open();
    auto* shark = FindObjectOfType<SharkSimplePhysics>();
    ASSERT_NE(shark, nullptr);
    const float before = shark->_scale;
    const int price = up->_bars[3]._credits[3];
    up->Bar_onClick(3, false);
    EXPECT_EQ(SharkSkillManager::Growth(), 2);
    EXPECT_EQ(Credits::GetMoney(), 10000 - price);
    EXPECT_LT(shark->_scale, before);
    EXPECT_EQ(up->_bars[3]._value, 2);
}

TEST_F(MenuUpgradeTest, APressWithoutTheMoneyChangesNothing) {
    StoredSettings::SetInt(StoredKeys::Credits, 10);
    MenuUpgrade* up = Open();
    up->_upgradeSound->Stop();
    up->Bar_onClick(0, true);
    EXPECT_EQ(SharkSkillManager::HealthCapacity(), 1);
    EXPECT_EQ(Credits::GetMoney(), 10);
    EXPECT_FALSE(up->_upgradeSound->isPlaying());
    StoredSettings::SetInt(StoredKeys::Credits, 100000);
    up->Bar_onClick(0, true);
    EXPECT_EQ(SharkSkillManager::HealthCapacity(), 2);
    EXPECT_TRUE(up->_upgradeSound->isPlaying());
}

// A data file of the test's own, removed afterwards.
class DataFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& text) {
        path_ = std::filesystem::temp_directory_path() /
                ("tidebite_menu_" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".json");
        std::ofstream(path_) << text;
        return path_.string();
    }
    void TearDown() override { std::filesystem::remove(path_); }
    std::filesystem::path path_;
};

TEST_F(DataFileTest, UpgradePricesNeedSixWholePricesABar) {
    std::string error;
    ASSERT_TRUE(LoadUpgradePrices(kUpgradePricesPath, error)) << error;  // the shipped file
    const std::string good = R"("health_capacity": [0,1,2,3,4,5], "regeneration_speed": [0,1,2,3,4,5],
                                "attack_power": [0,1,2,3,4,5])";
    struct Case {
        std::string bars, field;
    };
    for (const Case& c :
         {Case{good + R"(, "growth": [1,2,3,4,5])", "bars.growth"},
          Case{good + R"(, "growth": [1,2,3,4,5,6,7])", "bars.growth"},
          Case{good + R"(, "growth": [1,2,3.5,4,5,6])", "bars.growth[2]"},
          Case{good + R"(, "growth": [1,2,3,-4,5,6])", "bars.growth[3]"}, Case{good, "bars.growth"}}) {
        const std::string file = Write(R"({"bars": {)" + c.bars + "}}");
        error.clear();
        EXPECT_FALSE(LoadUpgradePrices(file, error));
        EXPECT_NE(error.find(file + ": " + c.field + ":"), std::string::npos) << error;
    }
}

TEST_F(DataFileTest, OnlyHttpsLinksGetAButton) {
    const std::string file = Write(R"({"links": [
        {"name": "Site", "icon": "web", "url": "https://tidebite.example/"},
        {"name": "Plain", "icon": "web", "url": "http://tidebite.example/"},
        {"name": "Local", "icon": "web", "url": "file:///etc/passwd"},
        {"name": "NoUrl", "icon": "web"}]})");
    std::string error;
    auto links = LoadMenuLinks(file, error);
    ASSERT_TRUE(links) << error;
    ASSERT_EQ(links->size(), 1u);
    EXPECT_EQ(links->front().url, "https://tidebite.example/");
    EXPECT_TRUE(LoadMenuLinks(kMenuLinksPath, error)) << error;  // the shipped file
}

}  // namespace
}  // namespace tb::game
