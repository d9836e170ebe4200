// A player's first session, once for each gadget, through the built executable from a fresh save:
// the splash and privacy notice, a skin and a head accessory bought in the shop, one upgrade, then
// level 1 with the gadget, where the built-in player takes over. The scripts press buttons by name
// (content/input/journey_*.txt), so the real hit testing decides what each press reaches. The touch
// journey makes the same trip by taps alone and plays the level with the on-screen controls.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "tests/app/game_run.h"

namespace {

namespace keys = tb::game::StoredKeys;

constexpr int kStartCredits = 12000;
// Glow, the PartyHat, health from level 1 to 2, and the gadget.
constexpr int kSpent = 6000 + 2500 + 500 + 1000;

struct Stored {
    std::vector<std::string> skins, heads;
    std::string skin, head;
    int credits = -1, health = -1, gadget = -1;
};

Stored ReadSave(const std::filesystem::path& save) {
    tb::StoredSettings::Install(tb::SettingsStore::OpenFile((save / tb::SettingsStore::kFileName).string()));
    Stored s{tb::game::StoredArrays::GetStringArray(keys::PurchasedSkin),
             tb::game::StoredArrays::GetStringArray(keys::PurchasedHead),
             tb::StoredSettings::GetString(keys::EquipedSkin),
             tb::StoredSettings::GetString(keys::EquipedHead),
             tb::StoredSettings::GetInt(keys::Credits, -1),
             tb::StoredSettings::GetInt(keys::SharkHealthCapacity, -1),
             tb::StoredSettings::GetInt(keys::PlayGadget, -1)};
    tb::StoredSettings::Close();
    return s;
}

bool Has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

struct Journey {
    const char* name;
    int gadget;
    bool touch = false;  // by finger alone: --touch turns the mouse and keyboard off
};

class JourneyTest : public testing::TestWithParam<Journey> {};

TEST_P(JourneyTest, ShopsUpgradesAndPlaysWithTheGadget) {
    const Journey j = GetParam();
    Stored stored;
    const auto run = tb::test::RunGame(
        "",
        std::string(j.touch ? "--touch " : "") + "--frames 8000 --autoplay --credits " +
            std::to_string(kStartCredits) + " --input content/input/journey_" + j.name + ".txt",
        std::string("journey_") + j.name,
        [&](const std::filesystem::path& save) { stored = ReadSave(save); });
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const auto& r = run.report;
    ASSERT_TRUE(r.is_object()) << run.log;
    EXPECT_TRUE(r["errors"].empty()) << r["errors"].dump();
    ASSERT_EQ(r["scene"], 2) << "the journey never reached the beach";

    EXPECT_TRUE(Has(stored.skins, "Glow"));
    EXPECT_EQ(stored.skin, "Glow");
    EXPECT_TRUE(Has(stored.heads, "PartyHat"));
    EXPECT_EQ(stored.head, "PartyHat");
    EXPECT_EQ(stored.health, 2);
    EXPECT_EQ(stored.gadget, 0) << "the level keeps its gadget order for one level only";

    const auto& mission = r["mission"];
    ASSERT_TRUE(mission["finished"].get<bool>()) << mission.dump();
    const int reward = mission["_questReward"].get<int>();
    EXPECT_GT(reward, 0);
    EXPECT_EQ(stored.credits, kStartCredits - kSpent + reward);
    EXPECT_EQ(r["credits"], stored.credits);

    EXPECT_EQ(r["look"]["skin"], "Glow") << r["look"].dump();
    EXPECT_EQ(r["look"]["accessories"], nlohmann::json::array({"PartyHat"})) << r["look"].dump();
    EXPECT_EQ(r["gadget"]["_currentAbility"], j.gadget) << r["gadget"].dump();
    EXPECT_GE(r["gadget"]["uses"].get<int>(), 1) << r["gadget"].dump();
}

INSTANTIATE_TEST_SUITE_P(EachGadget, JourneyTest,
                         testing::Values(Journey{"booster", 1}, Journey{"pogo", 2}, Journey{"rockets", 3},
                                         Journey{"oxygen", 4}, Journey{"touch", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
