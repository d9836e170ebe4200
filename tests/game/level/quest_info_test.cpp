// The mission book: the shipped missions are playable where they stand, and damaged data is refused
// naming the file, the field and what is wrong.

#include "game/level/quest_info.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/data_root.h"
#include "game/scenes/beach.h"
#include "game/scenes/beach_layout.h"
#include "game/world/population_data.h"

namespace tb::game {
namespace {

// Loads the missions together with the beach layout and the population, since a spawn point or a
// unique target can only be judged against those files.
TEST(MissionBook, ShippedMissionsStartInTheSeaAndNameWhatTheBeachHas) {
    std::string error;
    auto book = LoadMissionBook(kMissionsPath, error);
    ASSERT_TRUE(book) << error;
    auto layout = LoadBeachLayout(kBeachLayoutPath, error);
    ASSERT_TRUE(layout) << error;
    auto people = LoadPopulationData(kPopulationDataPath, error);
    ASSERT_TRUE(people) << error;
    EXPECT_EQ(book->missions.size(), 50u);
    int previousReward = 0;
    for (size_t i = 0; i < book->missions.size(); ++i) {
        const QuestInfo& q = book->missions[i];
        SCOPED_TRACE(q._title);
        const Vector3 p = q._spawnPos;
        EXPECT_TRUE(p.x > layout->boundaryMin.x && p.x < layout->boundaryMax.x &&
                    p.z > layout->boundaryMin.z && p.z < layout->boundaryMax.z);
        EXPECT_LT(p.y, 0.3f) << "the shark starts in the sea";
        if (q._motive == QuestInfo::Motive::EatUnique) {
            // The cast turns a negative target into a huge number, so this one comparison refuses
            // both ends of the range.
            EXPECT_LT(size_t(q._uniqueTarget), people->uniquePoints.size());
        }
        // Equal neighbours pass; only a drop from one mission to the next fails.
        EXPECT_GE(q._credits, previousReward) << "rewards rise with difficulty";
        previousReward = q._credits;
        for (const auto& pickup : q._pickups) {
            EXPECT_TRUE(pickup._position.x > layout->boundaryMin.x &&
                        pickup._position.x < layout->boundaryMax.x);
        }
    }
}

// Breaks one value of the shipped file per case and expects a refusal that names it. The shipped
// file must load first, or a refusal would say nothing about the damage.
TEST(MissionBook, DamagedDataIsRefusedNamingTheField) {
    std::string error;
    auto good = LoadMissionBook(kMissionsPath, error);
    ASSERT_TRUE(good) << error;
    std::ifstream in(DataRoot::Resolve(kMissionsPath));
    const nlohmann::json shipped = nlohmann::json::parse(in);
    struct Case {
        const char* pointer;  // where the damage goes
        nlohmann::json value;
        const char* message;
    };
    // The same unsplit subtitle is used twice: mission 8 accepts it, while mission 25, whose
    // unique target comes with a count, needs two parts. Indices count from 0.
    const Case cases[] = {
        {"/missions/3/_motive", "EatDogs", "missions[3]._motive: expected EatHumans"},
        {"/missions/0/_achiveTarget", 0, "missions[0]._achiveTarget: must be at least 1"},
        {"/missions/8/_sub_title", "no split", ""},
        {"/missions/25/_sub_title", "no split", "missions[25]._sub_title: a unique target with a count"},
        {"/missions/12/_trapsPreset", "Nowhere", "missions[12]._trapsPreset: no trap set named \"Nowhere\""},
        {"/missions/7/_pickups/0/_object", "Cake", "missions[7]._pickups[0]._object: expected TimePickup"},
        {"/missions/4/_time", -5, "missions[4]._time: must be between 1 and 3600"},
        {"/missions/2/_spawnPos", "here", "missions[2]._spawnPos"},
        {"/freeMode", nullptr, "freeMode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        nlohmann::json damaged = shipped;
        // Works on a fresh copy, so damage does not pile up over the cases. A nullptr value stores
        // a JSON null; it does not remove the key.
        damaged[nlohmann::json::json_pointer(c.pointer)] = c.value;
        auto book = ParseMissionBook(damaged.dump(), "missions.json", error);
        if (*c.message == 0) {  // a unique target without a count needs no split
            EXPECT_TRUE(book) << error;
            continue;
        }
        ASSERT_FALSE(book);
        // A substring match, so a case may give only the start of the message, as _spawnPos and
        // freeMode do.
        EXPECT_NE(error.find(std::string("missions.json: ") + c.message), std::string::npos) << error;
    }
    // One mission fewer than shipped must be refused. The message has a colon straight after
    // "missions", so it concerns the list itself and not one entry.
    nlohmann::json short_ = shipped;
    short_["missions"].erase(short_["missions"].begin());
    EXPECT_FALSE(ParseMissionBook(short_.dump(), "missions.json", error));
    EXPECT_NE(error.find("missions.json: missions: "), std::string::npos) << error;
    // Text that is not JSON has to come back as an empty result; an exception leaving the parser
    // would fail the test.
    EXPECT_FALSE(ParseMissionBook("{", "missions.json", error));
}

}  // namespace
}  // namespace tb::game
