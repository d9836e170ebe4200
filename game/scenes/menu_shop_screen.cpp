/*
 * Builds the customize screen and wires it to a new MenuShop. The root is kept inactive while the
 * sounds, item template, category list, three item strips and price panel are made and stored in
 * the shop's fields, and is then woken. Control comes back through the buttons, whose handlers
 * hold a Ref to the shop and do nothing once it is gone. The strips and cards are created in their
 * hidden places, and moving them into view is left to the shop.
 */
#include "game/scenes/menu_shop_screen.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/ui/layout.h"
#include "engine/ui/resources.h"
#include "game/menu/menu_shop.h"
#include "game/scenes/ui_kit.h"
#include "game/shark/shark_physics.h"

namespace tb::game {

namespace {

using namespace ui_kit;
using ui::TextAnchor;

// Used for both the item template and the grid's cells, so the two agree. The strip's height is
// also tied to it, as the item area has room for one row of this size.
constexpr float kItemSize = 104;
constexpr float kStripHeight = 176;  // under the 200 the shop lowers a strip by, so it hides fully
// Shared by the panel and its cards, so a card moved to the panel's centre covers it exactly.
constexpr Vector2 kPanelSize{400, 150};

// Children of a template are created as templates too. Passing false keeps the child's local
// placement instead of preserving its world position.
GameObject* TemplateChild(GameObject* parent, const char* name) {
    GameObject* go = GameObject::CreateTemplate(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

// One grid item: its picture and button, then the icon, equipped, owned and lock marks.
GameObject* ItemTemplate() {
    GameObject* item = GameObject::CreateTemplate("ShopItem");
    ui::RectOf(item)->sizeDelta = {kItemSize, kItemSize};
    AddImage(item, "button_white", Color::white(), true);
    item->AddComponent<ui::Button>();
    GameObject* icon = TemplateChild(item, "Icon");
    ui::RectOf(icon)->Stretch(10, 10, 10, 10);
    // The icon and the marks below ignore raycasts, so a press anywhere on the item reaches the
    // button on its root.
    AddImage(icon, "shop")->raycastTarget = false;
    GameObject* equipped = TemplateChild(item, "Equipped");
    // Negative insets push the frame 6 past each edge, making it 116 across. With the grid's
    // spacing of 12, the frames of two neighbours would just meet without overlapping.
    ui::RectOf(equipped)->Stretch(-6, -6, -6, -6);
    AddImage(equipped, "highlight_frame", kSun, true)->raycastTarget = false;
    // A child of the frame, not of the item, so the tick appears and disappears together with it.
    GameObject* tick = TemplateChild(equipped, "Tick");
    ui::RectOf(tick)->Place({1, 1}, {-2, -2}, {38, 38});
    AddImage(tick, "check")->raycastTarget = false;
    GameObject* owned = TemplateChild(item, "Owned");
    ui::RectOf(owned)->Place({1, 1}, {-4, -4}, {30, 30});
    // Smaller and fainter than the equipped tick in the same corner, which keeps owned and
    // equipped items distinguishable.
    AddImage(owned, "check", Color(1, 1, 1, 0.75f))->raycastTarget = false;
    GameObject* locked = TemplateChild(item, "Locked");
    ui::RectOf(locked)->Place({1, 0}, {-4, 4}, {40, 40});
    AddImage(locked, "lock")->raycastTarget = false;
    return item;
}

// Each call adds a child to the parent, so the order of calls fixes the index by which a sound can
// be found.
AudioSource* Sound(Transform* parent, const char* name, const char* clip) {
    auto* source = GameObject::Create(name, parent)->AddComponent<AudioSource>();
    source->clip = ClipLibrary::Get(clip);
    source->volume = 0.7f;
    return source;
}

// A strip of items along the bottom of the screen with its title and a way back.
ui::RectTransform* Section(Transform* parent, MenuShop* shop, const char* title, Ref<Transform>& itemParent) {
    GameObject* strip = Node(parent, title, {0.5f, 0}, {0, 0}, {1240, kStripHeight});
    // Starts in the lowered position, so the strip is out of sight until the shop raises it.
    ui::RectOf(strip)->anchoredPosition = {0, -200};
    // The backing stops 44 short of the strip's top while the tab is 56 high, so the tab overlaps
    // it by 12 and looks attached.
    AddImage(Fill(strip->transform(), "Back", 0, 0, 0, 44), "panel", Color::white(), true);
    GameObject* tab = Node(strip->transform(), "Tab", {0.5f, 1}, {0, 0}, {300, 56});
    AddImage(tab, "tab_on", Color::white(), true);
    AddText(Fill(tab->transform(), "Title", 0, 4, 0, 0), title, 28, kInk, TextAnchor::MiddleCenter,
            "display");
    Ref<MenuShop> self = shop;
    IconButton(strip->transform(), "arrow_down", {0, 1}, {12, 0}, 56, [self] {
        if (MenuShop* s = self) s->OnSectionClick(MenuShop::kCategory);
    });
    // The insets leave 1208 by 108 of the strip. That is one row of 104-unit cells, and ten of
    // them with their gaps take 1148, so an eleventh would not fit.
    GameObject* items = Fill(strip->transform(), "Items", 16, 12, 16, 56);
    auto* grid = items->AddComponent<ui::GridLayoutGroup>();
    grid->cellSize = {kItemSize, kItemSize};
    grid->spacing = {12, 12};
    grid->childAlignment = TextAnchor::MiddleCenter;
    // Written straight into the shop's own field, which the caller passes by reference, so the
    // shop knows where this section's items belong.
    itemParent = items->transform();
    return ui::RectOf(strip);
}

ui::RectTransform* CategoryList(Transform* parent, MenuShop* shop) {
    GameObject* list = Node(parent, "Categories", {0.5f, 0}, {0, 0}, {900, 150});
    Ref<MenuShop> self = shop;
    struct Category {
        const char* label;
        const char* icon;
        int section;
    };
    const Category categories[] = {{"SKINS", "icon_skin_WhiteShark", MenuShop::kSkins},
                                   {"HEAD", "icon_head_Crown", MenuShop::kHeads},
                                   {"COLLAR", "icon_collar_NecklaceGold", MenuShop::kCollars}};
    // The buttons are 270 wide and 300 apart, centred at -300, 0 and 300. They span 870 of the
    // list's 900, with gaps of 30.
    float x = -300;
    for (const Category& c : categories) {
        // Copied for the handler, because the categories array is local and gone after the build.
        const int section = c.section;
        ui::Button* button = TextButton(list->transform(), c.label, "button_blue", {0.5f, 0.5f}, {x, -10},
                                        {270, 110}, [self, section] {
                                            if (MenuShop* s = self) s->OnSectionClick(section);
                                        });
        // The caption sits beside the item's picture.
        Transform* caption = button->transform()->Find("Text");
        // The left inset of 96 clears the picture, which starts at 10 and is 84 wide, ending at
        // 94.
        ui::RectOf(caption->gameObject())->Stretch(96, 6, 8, 0);
        caption->gameObject()->GetComponent<ui::Text>()->fontSize = 36;
        GameObject* icon = Node(button->transform(), "Icon", {0, 0.5f}, {10, 4}, {84, 84});
        AddImage(icon, c.icon)->raycastTarget = false;
        x += 300;
    }
    return ui::RectOf(list);
}

// A card of the panel, slid out to the right until the shop calls it in.
GameObject* Card(Transform* panel, const char* name, const char* sprite) {
    GameObject* card = Node(panel, name, {0.5f, 0.5f}, {800, 0}, kPanelSize);
    AddImage(card, sprite, Color::white(), true);
    return card;
}

// Puts four cards in one panel: the price with its buy button, the unlock hint, the confirmation
// and the lack of credits. They share one resting place to the right and each is stored in its own
// field, so the shop can move them separately.
void PricePanel(Transform* parent, MenuShop* shop) {
    GameObject* panel = Node(parent, "PricePanel", {1, 0.5f}, {-40, 60}, kPanelSize);
    // Pivoting on the right edge keeps the panel 40 from the side of the screen whatever its
    // width.
    ui::RectOf(panel)->pivot = {1, 0.5f};
    shop->_lockedScreen = ui::RectOf(panel);
    Ref<MenuShop> self = shop;
    // Makes the click handler for an answer. The flag means no, so YES passes false and NO passes
    // true. The OK button on the credits card also passes true, which dismisses it as a refusal.
    auto confirm = [self](bool no) {
        return [self, no] {
            if (MenuShop* s = self) s->ConfirmBuyButton(no);
        };
    };

    GameObject* buy = Card(panel->transform(), "Buy", "button_green");
    buy->AddComponent<ui::Button>();  // the shop binds it
    shop->_itemCredits = AddText(Node(buy->transform(), "Price", {0.5f, 1}, {0, -14}, {360, 56}), "", 40,
                                 Color::white(), TextAnchor::MiddleCenter, "display");
    shop->_itemCredits->shadow = true;
    AddText(Node(buy->transform(), "Caption", {0.5f, 0}, {0, 18}, {360, 50}), "BUY", 34, Color::white(),
            TextAnchor::MiddleCenter, "display")
        ->shadow = true;
    shop->_buyButton = ui::RectOf(buy);

    GameObject* notBuy = Card(panel->transform(), "CannotBuy", "panel_dark");
    // Child 0 is the label the shop fills with how to unlock the item.
    ui::Text* how = AddText(Fill(notBuy->transform(), "HowToUnlock", 18, 12, 18, 12), "", 28, Color::white(),
                            TextAnchor::MiddleCenter, "body");
    how->richText = true;
    // Added after the label so that the label stays child 0.
    AddImage(Node(notBuy->transform(), "Lock", {0, 1}, {-12, 12}, {52, 52}), "lock")->raycastTarget = false;
    shop->_notBuyButton = ui::RectOf(notBuy);

    GameObject* sure = Card(panel->transform(), "AreYouSure", "panel");
    Label(sure->transform(), "Buy this item?", {0.5f, 1}, {0, -14}, {360, 50}, 32, kInk);
    TextButton(sure->transform(), "YES", "button_green", {0.5f, 0}, {-90, 18}, {160, 64}, confirm(false));
    TextButton(sure->transform(), "NO", "button_red", {0.5f, 0}, {90, 18}, {160, 64}, confirm(true));
    shop->_areUSure = ui::RectOf(sure);

    GameObject* poor = Card(panel->transform(), "NotEnoughMoney", "panel");
    Label(poor->transform(), "Not enough Credits!", {0.5f, 1}, {0, -14}, {360, 50}, 32, kCoral);
    TextButton(poor->transform(), "OK", "button_orange", {0.5f, 0}, {0, 18}, {160, 64}, confirm(true));
    shop->_notEnoughMoney = ui::RectOf(poor);
    // Switching off the panel hides all four cards with it. The shop reaches it through
    // _lockedScreen.
    panel->SetActive(false);
}

}  // namespace

// The canvas parent must already exist, and the showroom's references are copied into the shop, so
// the struct itself may be a temporary.
MenuShop* BuildShopScreen(Transform* canvasParent, const ShopShowroom& showroom) {
    GameObject* root = Fill(canvasParent, "Shop");
    root->SetActive(false);  // wakes once every field is wired
    // The shop's own sounds are its first two children: 0 for accessories, 1 for skins.
    Sound(root->transform(), "AccessorySound", "assets/sounds/equip_01.ogg");
    Sound(root->transform(), "SkinSound", "assets/sounds/equip_02.ogg");
    auto* shop = root->AddComponent<MenuShop>();
    shop->_shark = showroom.root;
    shop->_skarkSkin = showroom.skin;
    shop->_sharkPhysics = showroom.physics;
    shop->_lockedTarget = showroom.lockedTarget;
    shop->_noneIcon = ui::UiResources::GetSprite("cross");
    // Made without a parent, so the template is not part of the screen's own tree.
    shop->_shopItemTemplate = ItemTemplate();
    shop->_category = CategoryList(root->transform(), shop);
    // Each call fills two fields: the strip it returns and the item parent it sets through the
    // last argument. A new section needs both, plus an entry in the category list to open it.
    shop->_skinSection = Section(root->transform(), shop, "SKINS", shop->_skinItemParent);
    shop->_headAccessoriesSection = Section(root->transform(), shop, "HEAD", shop->_headItemParent);
    shop->_collarAccessoriesSection = Section(root->transform(), shop, "COLLAR", shop->_collarItemParent);
    PricePanel(root->transform(), shop);
    root->SetActive(true);
    return shop;
}

}  // namespace tb::game
