// The catalogue: the shipped file with its materials and placements, what a bad file is told, and
// the equipped lookups.

#include "game/menu/all_customization_list.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/data_root.h"
#include "engine/core/text_file.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class CatalogueTest : public test::GameFixture {};

// Linear search by exact name. The result points into the given list, so it is valid only while
// that list lives and isn't resized; a name that isn't listed gives null.
template <class T>
const T* Entry(const std::vector<T>& list, const std::string& name) {
    for (const T& e : list)
        if (e.name == name) return &e;
    return nullptr;
}

TEST_F(CatalogueTest, ShippedCatalogueHoldsEveryRuleItemWithItsLook) {
    auto list = AllCustomizationList::Shipped();
    ASSERT_TRUE(list);
    for (const char* skin :
         {"WhiteShark", "Tiger", "Rock", "Gold", "Lava", "SharkTopus", "Glow", "Zappy", "Chained", "PSOne"}) {
        const SkinInfo* s = Entry(list->_skins, skin);
        // ASSERT rather than EXPECT, because the checks that follow dereference the entry and its
        // material.
        ASSERT_TRUE(s) << skin;
        ASSERT_TRUE(s->_skin) << skin;
        // The skin effects key on the material's name.
        EXPECT_EQ(s->_skin->name(), skin);
        EXPECT_TRUE(s->_skin->mainTexture()) << skin;
        // Compared in both directions: these three skins must carry an emission map and the other
        // seven must have none.
        const bool glows =
            std::string(skin) == "Lava" || std::string(skin) == "Glow" || std::string(skin) == "Zappy";
        EXPECT_EQ(bool(s->_skin->GetTexture("_EmissionMap")), glows) << skin;
    }
    // The first entry has to be the default skin, a rule the parser enforces too; a new player
    // gets it without having stored a choice.
    EXPECT_EQ(list->_skins.front().name, "WhiteShark");
    // Skins share no material: previewing one must not repaint another.
    EXPECT_NE(list->_skins[0]._skin, list->_skins[1]._skin);

    struct Earned {
        const char* name;
        const char* text;
    };
    EXPECT_TRUE(Entry(list->_headAccessories, "Cap NoGirls")->_cantBuyWithMoney);
    for (const Earned& e :
         {Earned{"Tiger", "Eat 500 people"}, Earned{"Rock", "Find the 5 hidden rocks on the beach"}}) {
        // Items that are earned instead of bought must tell the player how, so the flag and the
        // text are checked as a pair.
        EXPECT_TRUE(Entry(list->_skins, e.name)->_cantBuyWithMoney);
        EXPECT_EQ(Entry(list->_skins, e.name)->_howToUnlock, e.text);
    }
    EXPECT_EQ(Entry(list->_headAccessories, "Cap NoGirls")->_howToUnlock, "Eat 100 women");

    // Holds a pointer to one of the catalogue's own lists, so the table covers head and collar
    // items alike but must not outlive the catalogue.
    struct Worn {
        const std::vector<AccessoriesInfo>* list;
        const char* name;
        SharkAccessories::SharkBone bone;
    };
    for (const Worn& w :
         {Worn{&list->_headAccessories, "Crown", SharkAccessories::SharkBone::b_Head},
          Worn{&list->_headAccessories, "MagicianHat", SharkAccessories::SharkBone::b_Head},
          Worn{&list->_collarAccessories, "Spike collar", SharkAccessories::SharkBone::b_Neck_00},
          Worn{&list->_collarAccessories, "NecklaceGold", SharkAccessories::SharkBone::b_Neck_00}}) {
        const AccessoriesInfo* a = Entry(*w.list, w.name);
        ASSERT_TRUE(a) << w.name;
        // The bone follows from the list an item is in: head accessories hang on b_Head, collars
        // on b_Neck_00.
        EXPECT_EQ(a->_accessory._bone, w.bone) << w.name;
        EXPECT_TRUE(a->_accessory._accessories) << w.name;
        // A scale of zero would leave the accessory attached but invisible.
        EXPECT_GT(a->_accessory._scale, 0.0f);
    }
}

TEST_F(CatalogueTest, BadFileNamesFileFieldAndReason) {
    // Starting from the shipped file means each case differs from valid data in exactly one place,
    // so the error can only come from that change.
    const auto shipped = nlohmann::json::parse(*ReadTextFile(DataRoot::Resolve(AllCustomizationList::kFile)));
    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* message;
    };
    const Case cases[] = {
        {"/_skins/1/_credit", -5, "_skins[1]._credit: must not be negative"},
        {"/_skins/1/_credit", "cheap", "_skins[1]._credit: wrong type"},
        {"/_skins/2/name", "WhiteShark", "_skins[2].name: \"WhiteShark\" is listed twice"},
        {"/_skins/0/name", "Gold2", "_skins[0].name: the first skin must be the default"},
        {"/_headAccessories/3/_howToUnlock", "", "_headAccessories[3]._howToUnlock: must not be empty"},
        {"/_collarAccessories", nlohmann::json::array(), "_collarAccessories"},
        {"/_headAccessories/0/_model", nullptr, "_headAccessories[0]._model"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case; otherwise the damage of earlier cases would remain and the
        // first error reported could belong to one of them.
        nlohmann::json damaged = shipped;
        // The JSON pointer addresses one value by path: "/_skins/1/_credit" is the price of the
        // second skin, which the message spells "_skins[1]._credit".
        damaged[nlohmann::json::json_pointer(c.pointer)] = c.value;
        std::string error;
        EXPECT_FALSE(ParseCatalogue(damaged.dump(), "catalogue.json", error)) << c.pointer;
        // Matched as a substring. The cases that give only a field, such as "_collarAccessories",
        // therefore pin down where the error is but leave the wording of the reason open.
        EXPECT_NE(error.find(std::string("catalogue.json: ") + c.message), std::string::npos) << error;
    }
    std::string error;
    // Text that isn't JSON has no field to blame, so "(file)" takes the place of the field name.
    EXPECT_FALSE(ParseCatalogue("{ not json", "catalogue.json", error));
    EXPECT_NE(error.find("catalogue.json: (file)"), std::string::npos) << error;

    // A missing texture is found in the second stage. Parsing checks only the data and succeeds,
    // while Build turns it into materials and fails, naming the absent picture.
    nlohmann::json missingTexture = shipped;
    missingTexture["_skins"][3]["_texture"] = "assets/textures/skins/Nothing.png";
    auto data = ParseCatalogue(missingTexture.dump(), "catalogue.json", error);
    ASSERT_TRUE(data) << error;
    EXPECT_FALSE(AllCustomizationList::Build(*data, error));
    EXPECT_NE(error.find("Nothing.png"), std::string::npos) << error;
}

TEST_F(CatalogueTest, EquippedLookupsFollowTheStoredNames) {
    auto list = AllCustomizationList::Shipped();
    ASSERT_TRUE(list);
    // With nothing stored, the skin lookup falls back to the default, while both accessory lookups
    // give null, meaning nothing is worn.
    ASSERT_TRUE(list->GetEquipedSkin());
    EXPECT_EQ(list->GetEquipedSkin()->name, "WhiteShark");
    EXPECT_FALSE(list->GetEquipedHeadAccessory());
    EXPECT_FALSE(list->GetEquipedCollarAccessory());

    StoredSettings::SetString(StoredKeys::EquipedSkin, "Lava");
    StoredSettings::SetString(StoredKeys::EquipedHead, "Crown");
    StoredSettings::SetString(StoredKeys::EquipedCollar, "Spike collar");
    // The same catalogue object answers differently now, so the lookups read the stored names at
    // each call and keep no copy from load time.
    EXPECT_EQ(list->GetEquipedSkin()->name, "Lava");
    EXPECT_EQ(list->GetEquipedHeadAccessory()->name, "Crown");
    EXPECT_EQ(list->GetEquipedCollarAccessory()->name, "Spike collar");

    // The default stands in only for a missing choice. A stored name that the catalogue doesn't
    // know gives null, so callers must be ready for a null skin as well.
    StoredSettings::SetString(StoredKeys::EquipedSkin, "Retired");
    StoredSettings::SetString(StoredKeys::EquipedHead, "Spike collar");  // a collar is no head accessory
    EXPECT_FALSE(list->GetEquipedSkin());
    EXPECT_FALSE(list->GetEquipedHeadAccessory());
}

}  // namespace
}  // namespace tb::game
