// Stored whole numbers the game uses as levels, indices and counts: a missing key reads its
// default; a value the game cannot use reads as its fallback or the nearest end, and stays stored.

#include <gtest/gtest.h>

#include <optional>

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class StoredIntsTest : public test::GameFixture {};

TEST_F(StoredIntsTest, MissingReadsTheDefaultUnusableReadsTheFallbackOrTheNearestEnd) {
    struct Case {
        const StoredInt& value;
        std::optional<int> stored;
        int read;
    };
    const Case cases[] = {
        {StoredInts::PlayLevels, std::nullopt, 0},
        {StoredInts::PlayLevels, -3, -3},
        {StoredInts::PlayLevels, 50, -2},
        {StoredInts::PlayLevels, -4, -2},
        {StoredInts::PlayGadget, 5, 0},
        {StoredInts::LevelOfDetail, std::nullopt, 2},
        {StoredInts::LevelOfDetail, 9, 3},
        {StoredInts::LevelOfDetail, -1, 0},
        {StoredInts::SharkGrowth, 2147483647, 2147483647},
        {StoredInts::SharkAttackPower, std::nullopt, 1},
        {StoredInts::Credits, std::nullopt, 1000},
        {StoredInts::Credits, -20, 0},
        {StoredInts::HUDScale, 80, 80},
    };
    for (const Case& c : cases) {
        if (c.stored)
            StoredSettings::SetInt(c.value.key, *c.stored);
        else
            StoredSettings::DeleteKey(c.value.key);
        EXPECT_EQ(ReadStoredInt(c.value), c.read) << c.value.key << " " << c.stored.value_or(-999);
        if (c.stored) {
            EXPECT_EQ(StoredSettings::GetInt(c.value.key), *c.stored) << "the stored value stays";
        }
    }
}

}  // namespace
}  // namespace tb::game
