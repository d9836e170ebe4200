/*
 * Checks the level's two water queries, one over plain box volumes and one over chunked bounds for
 * NPCs. The volumes and chunked bounds are built by hand and written straight into the level's
 * lists, so no scene is needed.
 */
#include <gtest/gtest.h>

#include "game/level/level_manager.h"
#include "tests/support/fixtures.h"

namespace tb::game {
namespace {

class WaterQueriesTest : public test::CoreFixture {};

TEST_F(WaterQueriesTest, FirstContainingVolumeGivesTheSurface) {
    auto* level = GameObject::Create("Level")->AddComponent<LevelManager>();
    EXPECT_EQ(LevelManager::_instance, level);
    EXPECT_FALSE(level->IsInWater({0, 0, 0}));  // no volumes: everything is dry
    EXPECT_FLOAT_EQ(level->WaterSurface({0, 0, 0}, 1), 0.0f);

    auto volume = [](Vector3 at, Vector3 half) {
        CustomBoundHelper v;
        v.size = half;
        v.transform = GameObject::Create("Sea")->transform();
        v.transform->SetPosition(at);
        return v;
    };
    // Sizes are half extents: the first box tops out at -5 + 5 = 0, the second at -4 + 5 = 1.
    level->_waterVolumes = {volume({0, -5, 0}, {10, 5, 10}), volume({0, -4, 0}, {20, 5, 20})};
    EXPECT_TRUE(level->IsInWater({1, -1, 1}));
    EXPECT_FLOAT_EQ(level->WaterSurface({1, -1, 1}, 0.5f), 0.5f);  // the first volume's top, 0
    EXPECT_FLOAT_EQ(level->WaterSurface({15, -1, 1}, 0), 1.0f);    // only the second holds it
    EXPECT_FLOAT_EQ(level->WaterSurface({50, -1, 1}, 3), 0.0f);    // dry

    auto* people = GameObject::Create("PeopleSea")->AddComponent<CustomBoundChunk>();
    people->_bound = volume({0, 0, 0}, {5, 5, 5});
    // The point at x = 3 lies inside the bound but outside this chunk, so the chunks decide.
    people->_chunks = {volume({0, 0, 0}, {2, 2, 2})};
    level->_NPCWaterVolumes = {people, nullptr};
    EXPECT_TRUE(level->IsNPCInWater({1, 0, 0}));
    EXPECT_FALSE(level->IsNPCInWater({3, 0, 0}));
}

}  // namespace
}  // namespace tb::game
