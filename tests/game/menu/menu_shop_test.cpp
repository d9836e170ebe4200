// The shop's state machine, driven through its buttons: what a new player owns, equipping and
// previewing, buying at the exact price, a double confirmation, earned items and the "None" item.

#include "game/menu/menu_shop.h"

#include <gtest/gtest.h>

#include "engine/storage/stored_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/menu/credits.h"
#include "game/shark/shark_skin.h"
#include "game/shark/shark_skin_animate.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

using Names = std::vector<std::string>;

class MenuShopTest : public test::GameFixture {
protected:
    MenuShop* shop = nullptr;
    GameObject* head = nullptr;
    SkinnedMeshRenderer* body = nullptr;
    int moneyAnims = 0;

    static ui::RectTransform* Rect(const char* name, Transform* parent = nullptr) {
        return ui::RectOf(GameObject::Create(name, parent));
    }

    // A shop wired like the customize screen, on a bare showroom shark; Start runs on the next step.
    void MakeShop() {
        GameObject* shark = GameObject::Create("Showroom");
        GameObject* chest = GameObject::Create("b_Chest", shark->transform());
        GameObject::Create("b_Neck_00", chest->transform());
        head = GameObject::Create("b_Head", chest->transform());
        GameObject* bodyGo = GameObject::Create("Body", shark->transform());
        body = bodyGo->AddComponent<SkinnedMeshRenderer>();
        bodyGo->AddComponent<SharkSkinAnimate>();

        GameObject* item = GameObject::CreateTemplate("Item");
        ui::RectOf(item);
        item->AddComponent<ui::Image>();
        item->AddComponent<ui::Button>();
        for (const char* child : {"Icon", "Equipped", "Owned", "Locked"}) {
            GameObject* c = GameObject::CreateTemplate(child);
            c->transform()->SetParent(item->transform(), false);
            ui::RectOf(c);
            c->AddComponent<ui::Image>();
        }

        GameObject* go = GameObject::Create("Shop");
        go->SetActive(false);
        shop = go->AddComponent<MenuShop>();
        shop->_shark = shark->transform();
        shop->_skarkSkin = body;
        shop->_shopItemTemplate = item;
        shop->_skinItemParent = Rect("Skins")->transform();
        shop->_headItemParent = Rect("Heads")->transform();
        shop->_collarItemParent = Rect("Collars")->transform();
        shop->_lockedScreen = Rect("Panel");
        shop->_itemCredits = GameObject::Create("Price")->AddComponent<ui::Text>();
        shop->_buyButton = Rect("Buy", shop->_lockedScreen->transform());
        shop->_buyButton->gameObject()->AddComponent<ui::Button>();
        shop->_notBuyButton = Rect("NotBuy", shop->_lockedScreen->transform());
        Rect("NotBuyLabel", shop->_notBuyButton->transform())->gameObject()->AddComponent<ui::Text>();
        shop->_areUSure = Rect("Sure", shop->_lockedScreen->transform());
        shop->_notEnoughMoney = Rect("Poor", shop->_lockedScreen->transform());
        shop->sharkMoneyAnim = [this] { ++moneyAnims; };
        go->SetActive(true);
        Step(1);
    }

    ui::Button* Item(Transform* parent, const std::string& name) {
        Transform* t = parent->Find(name);
        return t ? t->gameObject()->GetComponent<ui::Button>() : nullptr;
    }
    void Press(Transform* parent, const std::string& name) {
        ui::Button* button = Item(parent, name);
        ASSERT_TRUE(button) << name;
        button->Press();
    }
    // Which of the equipped / owned / locked marks an item shows.
    int State(Transform* parent, const std::string& name) {
        Transform* t = parent->Find(name);
        for (int state : {3, 1, 2})
            if (t->GetChild(state == 3 ? 1 : state == 1 ? 2 : 3)->gameObject()->activeSelf()) return state;
        return 0;
    }
    Transform* Skins() { return shop->_skinItemParent; }
    Transform* Heads() { return shop->_headItemParent; }
    std::string NotBuyLabel() {
        return shop->_notBuyButton->transform()->GetChild(0)->gameObject()->GetComponent<ui::Text>()->text;
    }
};

TEST_F(MenuShopTest, FreshInstallOwnsTheDefaultSkinAndTheEightStartItems) {
    MakeShop();
    EXPECT_EQ(StoredArrays::GetStringArray(StoredKeys::PurchasedSkin),
              (Names{"WhiteShark", "Gold", "Lava", "SharkTopus"}));
    EXPECT_EQ(StoredArrays::GetStringArray(StoredKeys::PurchasedHead),
              (Names{"Crown", "Horn", "MagicianHat"}));
    EXPECT_EQ(StoredArrays::GetStringArray(StoredKeys::PurchasedCollar),
              (Names{"NecklaceGold", "Spike collar"}));
    EXPECT_EQ(shop->_equipedSkin, "WhiteShark");
    EXPECT_EQ(shop->_equipedHeadAccessory, "");
    EXPECT_EQ(body->sharedMaterial()->name(), "WhiteShark");
    EXPECT_FALSE(shop->_headAccessory);
    // One item per catalogue entry; the accessory grids start with "None".
    EXPECT_EQ(size_t(Skins()->childCount()), shop->_skinInfos.size());
    EXPECT_EQ(Heads()->GetChild(0)->gameObject()->name(), "None");
    EXPECT_EQ(size_t(Heads()->childCount()), shop->_headAccessories.size() + 1);

    shop->OnSectionClick(MenuShop::kSkins);
    EXPECT_EQ(State(Skins(), "WhiteShark"), 3);
    EXPECT_EQ(State(Skins(), "Gold"), 1);
    EXPECT_EQ(State(Skins(), "Glow"), 2);
}

TEST_F(MenuShopTest, OwnedItemEquipsAtOnceAndOtherItemsPreviewWithTheirPrice) {
    MakeShop();
    shop->OnSectionClick(MenuShop::kSkins);
    Press(Skins(), "Gold");
    EXPECT_EQ(shop->_currentLS, -1);
    EXPECT_EQ(State(Skins(), "Gold"), 3);
    EXPECT_EQ(StoredSettings::GetString(StoredKeys::EquipedSkin), "Gold");

    Press(Skins(), "Glow");
    EXPECT_EQ(shop->_currentLS, 0);
    EXPECT_EQ(body->sharedMaterial()->name(), "Glow");
    EXPECT_EQ(shop->_itemCredits->text, "6,000<sprite name=\"coin\">");
    EXPECT_EQ(StoredSettings::GetString(StoredKeys::EquipedSkin), "Gold");  // a preview equips nothing
    Simulate(0.5f);
    EXPECT_TRUE(shop->_lockedScreen->gameObject()->activeSelf());
    EXPECT_NEAR(shop->_buyButton->anchoredPosition.x, 0.0f, 1.0f);

    // Leaving the section puts the equipped look back.
    shop->OnSectionClick(MenuShop::kCategory);
    EXPECT_EQ(body->sharedMaterial()->name(), "Gold");
    EXPECT_EQ(shop->_currentLS, -1);
}

TEST_F(MenuShopTest, BuyingSpendsThePriceOnceAndEquips) {
    struct Case {
        int credits;
        int confirms;
        int left;
        bool bought;
        int panel;
    };
    const Case cases[] = {
        {6000, 1, 0, true, -1},      // exactly the price
        {12000, 2, 6000, true, -1},  // a second press before the panel hides spends nothing
        {5999, 1, 5999, false, 2},   // not enough: the notice instead of the confirmation
    };
    for (const Case& c : cases) {
        StoredSettings::DeleteKey(StoredKeys::PurchasedSkin);
        StoredSettings::DeleteKey(StoredKeys::EquipedSkin);
        StoredSettings::SetInt(StoredKeys::Credits, c.credits);
        moneyAnims = 0;
        MakeShop();
        shop->OnSectionClick(MenuShop::kSkins);
        Press(Skins(), "Glow");
        Step(1);  // the panel opens
        shop->_buyButton->gameObject()->GetComponent<ui::Button>()->Press();
        EXPECT_EQ(shop->_currentLS, c.bought ? 1 : 2) << c.credits;
        for (int i = 0; i < c.confirms; ++i) shop->ConfirmBuyButton(false);
        EXPECT_EQ(Credits::GetMoney(), c.left) << c.credits;
        EXPECT_EQ(shop->_currentLS, c.panel) << c.credits;
        EXPECT_EQ(moneyAnims, c.bought ? 1 : 0) << c.credits;
        EXPECT_EQ(StoredSettings::GetString(StoredKeys::EquipedSkin), c.bought ? "Glow" : "WhiteShark");
        EXPECT_EQ(State(Skins(), "Glow"), c.bought ? 3 : 2) << c.credits;
        Object::DestroyImmediate(shop->gameObject());
    }
}

TEST_F(MenuShopTest, ConfirmationIsRefusedWhenNotShowing) {
    StoredSettings::SetInt(StoredKeys::Credits, 50000);
    MakeShop();
    shop->OnSectionClick(MenuShop::kSkins);
    shop->ConfirmBuyButton(false);  // nothing previewed
    Press(Skins(), "Glow");
    shop->ConfirmBuyButton(false);  // the price panel, not the confirmation
    shop->BuyButton();
    shop->ConfirmBuyButton(true);  // "no" goes back to the price
    EXPECT_EQ(shop->_currentLS, 0);
    shop->ConfirmBuyButton(false);
    EXPECT_EQ(Credits::GetMoney(), 50000);
    EXPECT_FALSE(SharkSkin::isUnlocked("Glow", RewardType::Skin));
}

TEST_F(MenuShopTest, EarnedSkinShowsItsProgressUntilEarned) {
    StoredArrays::SetIntArray(StoredKeys::TotalKills, {499, 400, 99});
    MakeShop();
    shop->OnSectionClick(MenuShop::kSkins);
    Press(Skins(), "Tiger");
    EXPECT_FALSE(shop->_canBuy);
    EXPECT_EQ(NotBuyLabel(), "Eat 500 people<color=#FF0000> (499/500)</color>");
    shop->BuyButton();
    EXPECT_EQ(shop->_currentLS, 0);
    Step(1);
    EXPECT_TRUE(shop->_notBuyButton->gameObject()->activeSelf());
    EXPECT_FALSE(shop->_buyButton->gameObject()->activeSelf());
    Press(shop->_headItemParent, "Cap NoGirls");  // accessories act only in their own sections
    EXPECT_EQ(shop->_lastItem, 1);

    Object::DestroyImmediate(shop->gameObject());
    StoredArrays::SetIntArray(StoredKeys::TotalKills, {500, 400, 100});
    MakeShop();
    shop->OnSectionClick(MenuShop::kSkins);
    EXPECT_EQ(State(Skins(), "Tiger"), 1);
    shop->OnSectionClick(MenuShop::kHeads);
    EXPECT_EQ(State(Heads(), "Cap NoGirls"), 1);
}

TEST_F(MenuShopTest, NoneTakesTheHeadAccessoryOff) {
    StoredSettings::SetString(StoredKeys::EquipedHead, "Crown");
    MakeShop();
    ASSERT_TRUE(shop->_headAccessory);
    EXPECT_EQ(shop->_headAccessory->transform()->parent(), head->transform());
    shop->OnSectionClick(MenuShop::kHeads);
    EXPECT_EQ(State(Heads(), "Crown"), 3);
    Press(Heads(), "Horn");  // owned: worn and equipped in place of the crown
    EXPECT_EQ(StoredSettings::GetString(StoredKeys::EquipedHead), "Horn");
    Step(1);
    ASSERT_EQ(head->transform()->childCount(), 1);
    EXPECT_EQ(head->transform()->GetChild(0)->gameObject()->name(), "Horn");

    Press(Heads(), "None");
    EXPECT_EQ(StoredSettings::GetString(StoredKeys::EquipedHead, "?"), "");
    Step(1);
    EXPECT_FALSE(shop->_headAccessory);
    EXPECT_EQ(head->transform()->childCount(), 0);
}

}  // namespace
}  // namespace tb::game
