// The calendar and wheel files: the shipped ones read, and each kind of damage is named by file,
// field and reason.

#include "game/menu/reward_data.h"

#include <gtest/gtest.h>

#include "engine/core/data_root.h"
#include "engine/core/text_file.h"
#include "game/menu/all_customization_list.h"

namespace tb::game {
namespace {

TEST(RewardDataTest, ShippedCalendarAndWheelsRead) {
    DailyRewardsData daily;
    std::string error;
    ASSERT_TRUE(LoadDailyRewards(daily, error)) << error;
    EXPECT_GE(daily.rewards.size(), 7u);
    for (int v : daily.rewards) {
        if (v <= 0) {
            EXPECT_LT(size_t(-v), daily.specialRewards.size());
        }
    }
    std::vector<LuckyWheelData> wheels;
    ASSERT_TRUE(LoadLuckyWheels(wheels, error)) << error;
    ASSERT_FALSE(wheels.empty());
    for (const auto& w : wheels) EXPECT_EQ(w.coins.size(), 5u);

    // Every item they grant is in the catalogue under its kind, with the catalogue's icon.
    auto text = ReadTextFile(DataRoot::Resolve(AllCustomizationList::kFile));
    ASSERT_TRUE(text);
    auto catalogue = ParseCatalogue(*text, AllCustomizationList::kFile, error);
    ASSERT_TRUE(catalogue) << error;
    auto inCatalogue = [&](const SpecialReward& s) {
        const auto& list = s.type == RewardType::Skin            ? catalogue->skins
                           : s.type == RewardType::HeadAccessory ? catalogue->headAccessories
                                                                 : catalogue->collarAccessories;
        for (const CatalogueEntry& e : list)
            if (e.name == s.id) return e.icon == s.icon;
        return false;
    };
    for (const SpecialReward& s : daily.specialRewards)
        EXPECT_TRUE(inCatalogue(s)) << s.id << " / " << s.icon;
    for (const auto& w : wheels)
        EXPECT_TRUE(inCatalogue(w.special)) << w.special.id << " / " << w.special.icon;
}

TEST(RewardDataTest, DamagedCalendarsNameTheField) {
    struct Case {
        const char* text;
        const char* error;
    };
    const char* specials = R"("special_rewards": [{"icon": "gift", "type": "Skin", "id": "Tiger"}])";
    for (
        const Case& c : {
            Case{"{", "d.json: (file)"},
            Case{R"({"special_rewards": []})", "d.json: rewards"},
            Case{
                R"({"rewards": [100, -1], "special_rewards": [{"icon": "gift", "type": "Skin", "id": "Tiger"}]})",
                "d.json: rewards[1]: special reward 1 is not in special_rewards (1 given)"},
            Case{R"({"rewards": [1.5], "special_rewards": []})", "d.json: rewards[0]: not a whole number"},
            Case{R"({"rewards": [0], "special_rewards": [{"icon": "gift", "type": "Hat", "id": "Tiger"}]})",
                 "d.json: special_rewards[0].type: 'Hat' is not"},
            Case{R"({"rewards": [0], "special_rewards": [{"icon": "gift", "type": "Skin", "id": ""}]})",
                 "d.json: special_rewards[0].id: must not be empty"},
        }) {
        DailyRewardsData out;
        std::string error;
        EXPECT_FALSE(ParseDailyRewards(c.text, "d.json", out, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    DailyRewardsData out;
    std::string error;
    EXPECT_TRUE(
        ParseDailyRewards(std::string("{\"rewards\": [100, 0], ") + specials + "}", "d.json", out, error))
        << error;
}

TEST(RewardDataTest, DamagedWheelsNameTheField) {
    const char* good = R"("special_icon": "gift", "special_type": "Skin", "special_id": "Glow")";
    auto wheel = [&](const std::string& key, const std::string& coins) {
        return "{\"key\": \"" + key + "\", " + good + ", \"coins\": " + coins + "}";
    };
    const std::string ok = wheel("_W1", "[1, 2, 3, 4, 5]");
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {R"({"wheels": []})", "w.json: wheels"},
             {"{\"wheels\": [" + wheel("W1", "[1, 2, 3, 4, 5]") + "]}", "w.json: wheels[0].key: "},
             {"{\"wheels\": [" + ok + ", " + ok + "]}",
              "w.json: wheels[1].key: '_W1' is used by an earlier wheel"},
             {"{\"wheels\": [" + wheel("_W1", "[1, 2, 3, 4]") + "]}", "w.json: wheels[0].coins"},
             {"{\"wheels\": [" + wheel("_W1", "[1, 2, 3, 4, 5, 6]") + "]}",
              "w.json: wheels[0].coins: a wheel has five amounts, not 6"},
             {"{\"wheels\": [" + wheel("_W1", "[1, 2, 0, 4, 5]") + "]}",
              "w.json: wheels[0].coins[2]: not a positive whole number"},
         }) {
        std::vector<LuckyWheelData> out;
        std::string error;
        EXPECT_FALSE(ParseLuckyWheels(text, "w.json", out, error)) << text;
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
    std::vector<LuckyWheelData> out;
    std::string error;
    EXPECT_TRUE(ParseLuckyWheels("{\"wheels\": [" + ok + "]}", "w.json", out, error)) << error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].coins, (std::vector<int>{1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace tb::game
