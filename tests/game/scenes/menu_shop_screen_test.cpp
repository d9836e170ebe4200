// The customize screen's wiring: its buttons reach the shop and every field the shop needs is set.

#include "game/scenes/menu_shop_screen.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "game/menu/menu_shop.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class MenuShopScreenTest : public test::GameFixture {};

TEST_F(MenuShopScreenTest, ButtonsOpenSectionsAndTheGridsHoldTheCatalogue) {
    GameObject* canvas = GameObject::Create("Canvas");
    ui::RectOf(canvas);
    canvas->AddComponent<ui::Canvas>();
    // A bare object with a b_Head child takes the place of the shark model, which is enough for
    // the head accessory put on below.
    GameObject* shark = GameObject::Create("Shark");
    GameObject::Create("b_Head", shark->transform());
    ShopShowroom room;
    room.root = shark->transform();
    MenuShop* shop = BuildShopScreen(canvas->transform(), room);
    Step(1);
    // The list holds the addresses of the fields, and auto needs them all to have one type, so a
    // field of another type needs its own check.
    for (auto* field : {&shop->_category, &shop->_skinSection, &shop->_headAccessoriesSection,
                        &shop->_collarAccessoriesSection, &shop->_lockedScreen, &shop->_buyButton,
                        &shop->_notBuyButton, &shop->_areUSure, &shop->_notEnoughMoney})
        EXPECT_TRUE(*field);
    EXPECT_EQ(shop->_skinItems.size(), shop->_skinInfos.size());
    // The grid holds one child more than there are accessories: five accessories would make six
    // children.
    EXPECT_EQ(size_t(shop->_headItemParent->childCount()), shop->_headAccessories.size() + 1);

    // Pressing the buttons found by name, rather than calling the shop, tests the handlers the
    // builder attached.
    shop->_category->transform()->Find("HEAD")->gameObject()->GetComponent<ui::Button>()->Press();
    EXPECT_EQ(shop->_currentS, MenuShop::kHeads);
    shop->_headItemParent->Find("Horn")->gameObject()->GetComponent<ui::Button>()->Press();
    EXPECT_EQ(shop->_equipedHeadAccessory, "Horn");
    ASSERT_TRUE(shop->_headAccessory);
    // Half a second lets both strips finish sliding; the checks allow one unit of remainder.
    Simulate(0.5f);
    // The open strip has risen into view, the category list has gone down.
    EXPECT_NEAR(shop->_headAccessoriesSection->anchoredPosition.y, 0.0f, 1.0f);
    EXPECT_NEAR(shop->_category->anchoredPosition.y, -200.0f, 1.0f);
}

}  // namespace
}  // namespace tb::game
