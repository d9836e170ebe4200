// The hidden rocks: picked up within their radius, remembered for good, and the fifth one unlocks
// the "Rock" skin at the next shop load; the layout file's checks.

#include "game/level/skin_unlock_picker.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/data_root.h"
#include "engine/core/text_file.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/level/level_manager.h"
#include "game/menu/menu_shop.h"
#include "game/scenes/beach_layout.h"
#include "game/scenes/beach_rocks.h"
#include "game/shark/shark_skin.h"
#include "tests/game/shark/shark_fixture.h"

namespace tb::game::test {
namespace {

// Puts a real shark beside a bare level, so rocks can be placed at chosen distances from it.
class SkinUnlockPickerTest : public SharkFixture {
protected:
    // The base set-up has to run first, because the shark handed to the level belongs to it.
    void SetUp() override {
        SharkFixture::SetUp();
        MakePool();
        GameObject* go = GameObject::Create("Level");
        go->SetActive(false);  // only its shark handle is read
        level = go->AddComponent<LevelManager>();
        level->_sharkControl = shark;
        Step(2);
    }
    SkinUnlockPicker* Rock(int id, Vector3 offset, bool withEffect) {
        GameObject* go = GameObject::Create("Rock");
        // Offsets are measured from the shark's armature. With the radius of 2.5 below, a rock 1
        // away is within reach and one 3 away is not.
        go->transform()->SetPosition(armature()->position() + offset);
        auto* rock = go->AddComponent<SkinUnlockPicker>();
        rock->_id = id;
        rock->_radius = 2.5f;
        rock->_level = level;
        // The effect starts as an inactive child, so a test can see the pick-up switch it on and
        // detach it.
        if (withEffect) rock->_particle = GameObject::Create("Dust", go->transform());
        if (withEffect) rock->_particle->SetActive(false);
        return rock;
    }
    LevelManager* level = nullptr;
};

// Follows the collection from three known rocks to five, then loads the shop, since finding the
// last rock does not unlock the skin by itself.
TEST_F(SkinUnlockPickerTest, FoundRocksStayGoneAndTheFifthUnlocksTheSkinAtTheNextShopLoad) {
    // Stored by an older game with only four entries: the fifth reads as not found.
    StoredArrays::SetBoolArray(StoredKeys::UnlockRock, {true, false, true, true});
    // Held through Ref because a picked-up rock is destroyed while stepping; the reference then
    // tests false, where a plain pointer would dangle.
    Ref<SkinUnlockPicker> found = Rock(0, {0, 0, 0}, true);
    Ref<SkinUnlockPicker> far = Rock(1, {0, 0, 3}, false);
    Ref<SkinUnlockPicker> near = Rock(4, {0, 0, 1}, true);
    // Taken before stepping, as the rock can no longer be asked for its effect once it is gone.
    Ref<GameObject> dust = near->_particle;
    Step(2);
    // A rock already stored as found is only switched off, unlike a picked-up one, which is
    // destroyed.
    EXPECT_FALSE(found->gameObject()->activeSelf());
    EXPECT_FALSE(near) << "picked up and removed";
    ASSERT_TRUE(dust);
    EXPECT_TRUE(dust->activeSelf());
    // The effect must leave its parent, or it would be destroyed along with the rock.
    EXPECT_EQ(dust->transform()->parent(), nullptr);
    EXPECT_TRUE(far->gameObject()->activeSelf());
    EXPECT_EQ(StoredArrays::GetBoolArray(StoredKeys::UnlockRock),
              (std::vector<bool>{true, false, true, true, true}));
    Simulate(3.1f);
    EXPECT_FALSE(dust) << "the effect goes after 3 s";

    // The level again: rock 4 no longer shows.
    Ref<SkinUnlockPicker> again = Rock(4, {0, 0, 1}, false);
    Step(1);
    EXPECT_FALSE(again->gameObject()->activeSelf());

    // The last one, without an effect, is still collected.
    Object::Destroy(far->gameObject());
    Rock(1, {0, 0, 0.5f}, false);
    Step(2);
    // With all five found this gives 5 and not 0, so it is not the number still to be found.
    EXPECT_EQ(SkinUnlockPicker::RemainingCollectable("Rock"), 5);
    EXPECT_FALSE(SharkSkin::isUnlocked("Rock", RewardType::Skin));
    GameObject* shopGo = GameObject::Create("Shop");
    // Kept inactive so that the unlock can be put down to the explicit Load call below.
    shopGo->SetActive(false);
    auto* shop = shopGo->AddComponent<MenuShop>();
    shop->Load();
    EXPECT_TRUE(SharkSkin::isUnlocked("Rock", RewardType::Skin));
    EXPECT_NE(std::find(shop->_purchasedSkins.begin(), shop->_purchasedSkins.end(), "Rock"),
              shop->_purchasedSkins.end());
}

// Checks the shipped rock positions against the beach's bounds, then damages one value at a time
// and expects an error naming the entry.
TEST_F(SkinUnlockPickerTest, RockLayoutPlacesEachOfTheFiveOnceInsideTheLevel) {
    const auto shipped = nlohmann::json::parse(*ReadTextFile(DataRoot::Resolve(kRockLayoutFile)));
    std::string error;
    auto layout = ParseRockLayout(shipped.dump(), "rocks.json", error);
    ASSERT_TRUE(layout) << error;
    auto beach = LoadBeachLayout(DataRoot::Resolve("content/data/beach.json"), error);
    ASSERT_TRUE(beach) << error;
    for (const RockPiece& p : layout->pieces) {
        EXPECT_GT(p.position.x, beach->boundaryMin.x) << p.id;
        EXPECT_LT(p.position.x, beach->boundaryMax.x) << p.id;
        EXPECT_GT(p.position.z, beach->boundaryMin.z) << p.id;
        EXPECT_LT(p.position.z, beach->boundaryMax.z) << p.id;
    }

    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* message;
    };
    // The pointer gives the position in the list, _id the rock. Giving entry 1 the id 0 clashes
    // with the rock 0 already placed, and 7 lies outside the five ids.
    const Case cases[] = {
        {"/pieces/1/_id", 0, "pieces[1]._id: rock 0 is placed twice"},
        {"/pieces/2/_id", 7, "pieces[2]._id: must be 0..4"},
        {"/pieces/3/position", "here", "pieces[3].position"},
        {"/_radius", -1, "_radius"},
    };
    for (const Case& c : cases) {
        nlohmann::json damaged = shipped;
        damaged[nlohmann::json::json_pointer(c.pointer)] = c.value;
        EXPECT_FALSE(ParseRockLayout(damaged.dump(), "rocks.json", error)) << c.pointer;
        EXPECT_NE(error.find(std::string("rocks.json: ") + c.message), std::string::npos) << error;
    }
    // A sixth piece that repeats the first must be refused; the message is left open, since both
    // the count and the id are wrong.
    nlohmann::json extra = shipped;
    extra["pieces"].push_back(shipped["pieces"][0]);
    EXPECT_FALSE(ParseRockLayout(extra.dump(), "rocks.json", error));
}

}  // namespace
}  // namespace tb::game::test
