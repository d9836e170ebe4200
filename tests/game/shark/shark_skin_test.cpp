// Owning items: the stored lists, the always-owned items, the earned ones, and accessories on bones.

#include "game/shark/shark_skin.h"

#include <gtest/gtest.h>

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/level/skin_unlock_picker.h"
#include "game/shark/shark_accessories.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

// The fresh-install test reads ownership without saving anything first, so it counts on
// GameFixture to hand over an empty store.
class SharkSkinTest : public test::GameFixture {};

TEST_F(SharkSkinTest, FreshInstallOwnsTheDefaultSkinAndTheEightStartItems) {
    struct Case {
        const char* id;
        RewardType type;
        bool owned;
    };
    // Ownership hangs on the name and the type together. The last three rows ask for owned names
    // under another type: Crown is owned as a head accessory but not as a skin, and Gold under
    // type value 3 is not owned either.
    const Case cases[] = {
        {"WhiteShark", RewardType::Skin, true},
        {"Gold", RewardType::Skin, true},
        {"Lava", RewardType::Skin, true},
        {"SharkTopus", RewardType::Skin, true},
        {"Crown", RewardType::HeadAccessory, true},
        {"Horn", RewardType::HeadAccessory, true},
        {"MagicianHat", RewardType::HeadAccessory, true},
        {"NecklaceGold", RewardType::CollarAccesory, true},
        {"Spike collar", RewardType::CollarAccesory, true},
        {"Tiger", RewardType::Skin, false},
        {"Glow", RewardType::Skin, false},
        {"Cap NoGirls", RewardType::HeadAccessory, false},
        {"Crown", RewardType::Skin, false},
        {"Gold", RewardType(3), false},
        {"WhiteShark", RewardType::HeadAccessory, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SharkSkin::isUnlocked(c.id, c.type), c.owned) << c.id << int(c.type);
}

TEST_F(SharkSkinTest, UnlockingStoresEachNameOnceInItsOwnList) {
    SharkSkin::UnlockSkinAccessory("Glow", RewardType::Skin);
    // The repeat must leave the list as it is; a second Glow would break the exact comparison
    // below.
    SharkSkin::UnlockSkinAccessory("Glow", RewardType::Skin);
    SharkSkin::UnlockSkinAccessory("BowTie", RewardType::CollarAccesory);
    // Type value 7 matches no stored list: the call does not fail, and PartyHat turns up in none
    // of the three lists checked below.
    SharkSkin::UnlockSkinAccessory("PartyHat", RewardType(7));
    // WhiteShark comes first although the test does not unlock it, because the default skin sits
    // in the stored list itself.
    EXPECT_EQ(StoredArrays::GetStringArray(StoredKeys::PurchasedSkin),
              (std::vector<std::string>{"WhiteShark", "Glow"}));
    // NecklaceGold and Spike collar are owned from the start yet absent here, so they count as
    // owned without being stored.
    EXPECT_EQ(StoredArrays::GetStringArray(StoredKeys::PurchasedCollar),
              (std::vector<std::string>{"BowTie"}));
    EXPECT_FALSE(StoredSettings::HasKey(StoredKeys::PurchasedHead));
    EXPECT_TRUE(SharkSkin::isUnlocked("Glow", RewardType::Skin));
}

TEST_F(SharkSkinTest, EarnedItemsAreGrantedAtTheirThresholds) {
    struct Case {
        int people, women;
        std::vector<bool> rocks;
        bool tiger, cap, rock;
    };
    // The first two rows sit on either side of the limits: 499 people and 99 women earn nothing,
    // 500 and 100 earn both items. Rock needs all five flags, so one false flag or a list of three
    // withholds it.
    const Case cases[] = {
        {499, 99, {true, true, true, true, false}, false, false, false},
        {500, 100, {true, true, true, true, true}, true, true, true},
        {10000, 0, {true, true, true, true, true, true}, true, false, true},  // stored long: the sixth is
                                                                              // dropped
        {0, 0, {true, true, true}, false, false, false},                      // stored short
    };
    for (const Case& c : cases) {
        // Grants stay in the store. Without these deletions the Tiger, Cap NoGirls and Rock earned
        // in the second row would still be owned in the last one, which expects none of them.
        StoredSettings::DeleteKey(StoredKeys::PurchasedSkin);
        StoredSettings::DeleteKey(StoredKeys::PurchasedHead);
        // The array holds the total, the total less the women, and the women, so the second row
        // stores 500, 400, 100.
        StoredArrays::SetIntArray(StoredKeys::TotalKills, {c.people, c.people - c.women, c.women});
        StoredArrays::SetBoolArray(StoredKeys::UnlockRock, c.rocks);
        SharkSkin::UpdateCantBuyValues();
        EXPECT_EQ(SharkSkin::isUnlocked("Tiger", RewardType::Skin), c.tiger) << c.people;
        EXPECT_EQ(SharkSkin::isUnlocked("Cap NoGirls", RewardType::HeadAccessory), c.cap) << c.women;
        EXPECT_EQ(SharkSkin::isUnlocked("Rock", RewardType::Skin), c.rock) << c.rocks.size();
        // Whatever length was stored, six flags or three, readers get exactly five.
        EXPECT_EQ(SkinUnlockPicker::RockFlags().size(), 5u);
    }
    // These run after the loop and see the store as its last row left it, with three rock flags
    // set.
    EXPECT_EQ(SkinUnlockPicker::RemainingCollectable("Rock"), 3);
    EXPECT_EQ(SkinUnlockPicker::RemainingCollectable("Gold"), 0);
}

TEST_F(SharkSkinTest, AccessoryGoesOnItsBoneOrNowhereWhenTheBoneIsMissing) {
    GameObject* shark = GameObject::Create("Shark");
    GameObject* chest = GameObject::Create("b_Chest", shark->transform());
    // The head hangs below the chest, so the bone search has to go deeper than the shark's direct
    // children.
    GameObject* head = GameObject::Create("b_Head", chest->transform());
    head->SetActive(false);  // inactive bones count too
    SharkAccessories a;
    a._accessories = GameObject::CreateTemplate("Hat");
    a._bone = SharkAccessories::SharkBone::b_Head;
    a._position = {0.1f, 0.2f, 0.3f};
    a._scale = 2;
    GameObject* hat = a.InstantiateAccessory(shark->transform());
    ASSERT_TRUE(hat);
    EXPECT_EQ(hat->transform()->parent(), head->transform());
    EXPECT_FLOAT_EQ(hat->transform()->localPosition().z, 0.3f);
    EXPECT_FLOAT_EQ(hat->transform()->localScale().y, 2.0f);
    EXPECT_EQ(hat->layer(), Layers::NameToLayer("Shark"));

    // The shark has no such bone. The accessory is still created, but it stays in the scene
    // without a parent, so the result is not null.
    a._bone = SharkAccessories::SharkBone::b_Tail_01;
    GameObject* loose = a.InstantiateAccessory(shark->transform());
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->transform()->parent(), nullptr);
    a._accessories = nullptr;
    EXPECT_EQ(a.InstantiateAccessory(shark->transform()), nullptr);
}

}  // namespace
}  // namespace tb::game
