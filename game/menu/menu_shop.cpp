/*
 * Runs the customize shop as a small state machine: presses change the open section, the panel
 * state and the selected index, and Update eases the panels towards wherever those values put
 * them. Pressing an item previews it on the shark, and equips it at once if it is owned. Otherwise
 * the price panel leads through BuyButton to ConfirmBuyButton, which alone spends Credits.
 * RefreshCategory then redraws the open section's marks and stores the lists, so changes to owned
 * or equipped items must end with it.
 */
#include "game/menu/menu_shop.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/platform/number_format.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/resources.h"
#include "engine/ui/selectable.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/level/quest_manager.h"
#include "game/level/skin_unlock_picker.h"
#include "game/menu/credits.h"
#include "game/shark/shark_physics.h"
#include "game/shark/shark_skin.h"
#include "game/shark/shark_skin_animate.h"

// The menu controller is built beside the shop; until both are in one tree the shop stays quiet.
#if __has_include("game/menu/menu_control.h")
#include "game/menu/menu_control.h"
#define TIDEBITE_SHOP_HAS_MENU 1
#endif

namespace tb::game {

namespace {

constexpr Vector2 kShown{0, 0};
constexpr Vector2 kSlidOut{800, 0};
constexpr Vector2 kLowered{0, -200};

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Covers a share of the remaining distance at each call, so the motion slows as it arrives: from
// 800 to 0 with a fraction of 0.25 it goes 800, 600, 450. A missing rect is ignored.
void MoveTowards(ui::RectTransform* rect, Vector2 target, float fraction) {
    if (rect) rect->anchoredPosition = Vector2::Lerp(rect->anchoredPosition, target, fraction);
}

// An item with fewer children than expected is left alone, so a simpler template still works.
void SetChildActive(Transform* item, int child, bool on) {
    if (item && child < item->childCount()) item->GetChild(child)->gameObject()->SetActive(on);
}

ui::Button* ButtonOf(Transform* item) {
    return item ? item->gameObject()->GetComponent<ui::Button>() : nullptr;
}

ui::Image* ChildImage(Transform* item, int child) {
    if (!item || child >= item->childCount()) return nullptr;
    return item->GetChild(child)->gameObject()->GetComponent<ui::Image>();
}

}  // namespace

// ---- loading and building

void MenuShop::FindMenu() {
#ifdef TIDEBITE_SHOP_HAS_MENU
    // Callbacks that were already set are kept. The lambdas hold a Ref and test it at each call
    // instead of keeping a raw pointer to the menu.
    if (MenuControl* found = FindObjectOfType<MenuControl>()) {
        Ref<MenuControl> menu = found;
        if (!clickSound)
            clickSound = [menu](int back) {
                if (MenuControl* m = menu) m->ClickSound(back);
            };
        if (!sharkMoneyAnim)
            sharkMoneyAnim = [menu] {
                if (MenuControl* m = menu) m->SharkMoneyAnim();
            };
    }
#endif
}

// Load comes first because the grids are built from its catalogue lists, and ResetAccessories
// dresses the shark from the equipped names it reads.
void MenuShop::Start() {
    FindMenu();
    Load();
    _camera = Camera::main();
    if (ui::Button* buy = ButtonOf(_buyButton ? _buyButton->transform() : nullptr)) {
        Ref<MenuShop> self = this;
        buy->onClick.AddListener([self] {
            if (MenuShop* s = self) s->BuyButton();
        });
    }
    BuildSkinGrid();
    BuildAccessoryGrid(0);
    BuildAccessoryGrid(1);
    ResetAccessories();
}

void MenuShop::Load() {
    SharkSkin::UpdateCantBuyValues();
    // Items that are owned from the start are unlocked before RefreshPurchasedList reads the owned
    // lists back.
    for (RewardType kind : {RewardType::Skin, RewardType::HeadAccessory, RewardType::CollarAccesory})
        for (const std::string& name : SharkSkin::AlwaysOwned(kind))
            SharkSkin::UnlockSkinAccessory(name, kind);
    // A catalogue assigned beforehand takes precedence over the shipped one. With neither, the
    // item lists stay as they are.
    if (!_customizationList) _customizationList = AllCustomizationList::Shipped();
    if (_customizationList) {
        _skinInfos = _customizationList->_skins;
        _headAccessories = _customizationList->_headAccessories;
        _collarAccessories = _customizationList->_collarAccessories;
    }
    RefreshPurchasedList();
    _equipedSkin = StoredSettings::GetString(StoredKeys::EquipedSkin, StoredKeys::DefaultSkin);
    _equipedHeadAccessory = StoredSettings::GetString(StoredKeys::EquipedHead);
    _equipedCollarAccessory = StoredSettings::GetString(StoredKeys::EquipedCollar);
}

// Replaces the three lists in memory as a whole, so an entry that was added there and not yet
// stored would be lost.
void MenuShop::RefreshPurchasedList() {
    _purchasedHeadAccssories = SharkSkin::PurchasedList(RewardType::HeadAccessory);
    _purchasedCollarAccssories = SharkSkin::PurchasedList(RewardType::CollarAccesory);
    _purchasedSkins = SharkSkin::PurchasedList(RewardType::Skin);
}

Transform* MenuShop::SpawnItem(Transform* parent, const std::string& name) {
    if (!_shopItemTemplate || !parent) return nullptr;
    GameObject* item = InstantiateObject(_shopItemTemplate.get(), parent);
    item->transform()->SetLocalScale(Vector3::one());
    // The object's name is a key: RefreshCategory compares it with the owned and equipped names,
    // so it must stay the exact catalogue name.
    item->SetName(name);
    return item->transform();
}

void MenuShop::BuildSkinGrid() {
    Ref<MenuShop> self = this;
    // The index bound to each button is the item's position in _skinInfos, so that list must not
    // be reordered once the grid exists.
    for (size_t k = 0; k < _skinInfos.size(); ++k) {
        Transform* item = SpawnItem(_skinItemParent, _skinInfos[k].name);
        if (!item) return;
        // A skin's icon is the item's own picture.
        if (auto* image = item->gameObject()->GetComponent<ui::Image>()) {
            image->sprite = ui::UiResources::GetSprite(_skinInfos[k]._icon);
            image->color = Color::white();
            if (ui::Button* button = ButtonOf(item)) button->targetGraphic = image;
        }
        // Child 0 is the separate icon used by accessory items, which a skin item does not need.
        SetChildActive(item, 0, false);
        if (ui::Button* button = ButtonOf(item))
            button->onClick.AddListener([self, k] {
                if (MenuShop* s = self) s->OnClickSkinShopItems(int(k));
            });
        // Each item starts as locked; its real state is set when RefreshCategory runs with this
        // section open.
        SetItemState(item, 2);
        _skinItems.emplace_back(item);
    }
}

// The category is 0 for heads and anything else for collars; it is not the section number 11 or
// 111.
void MenuShop::BuildAccessoryGrid(int category) {
    Ref<MenuShop> self = this;
    Transform* parent = category == 0 ? _headItemParent.get() : _collarItemParent.get();
    const auto& infos = category == 0 ? _headAccessories : _collarAccessories;
    auto& items = category == 0 ? _headAccessoriesItems : _collarAccessoriesItems;
    auto bind = [self](Transform* item, int k) {
        if (ui::Button* button = ButtonOf(item))
            button->onClick.AddListener([self, k] {
                if (MenuShop* s = self) s->OnClickAccessoriesShopItems(k);
            });
    };
    // "None" takes the accessory off; it is never owned or locked.
    if (Transform* none = SpawnItem(parent, "None")) {
        if (ui::Image* icon = ChildImage(none, 0)) icon->sprite = _noneIcon;
        for (int child = 1; child <= 3; ++child) SetChildActive(none, child, false);
        // The index -1 is what OnClickAccessoriesShopItems takes as "remove". The item is not
        // added to the list either, so RefreshCategory cannot switch its marks back on.
        bind(none, -1);
    }
    for (size_t k = 0; k < infos.size(); ++k) {
        Transform* item = SpawnItem(parent, infos[k].name);
        if (!item) return;
        if (ui::Image* icon = ChildImage(item, 0)) icon->sprite = ui::UiResources::GetSprite(infos[k]._icon);
        bind(item, int(k));
        SetItemState(item, 2);
        items.emplace_back(item);
    }
}

// ---- the showroom look

Ref<GameObject>& MenuShop::SlotObject(int section) {
    return section == kCollars ? _collarAccessory : _headAccessory;
}

// The slot is emptied before anything new is made, so a null info or a missing shark leaves it
// bare instead of pointing at the destroyed object.
void MenuShop::WearAccessory(int section, const AccessoriesInfo* info) {
    Ref<GameObject>& slot = SlotObject(section);
    if (GameObject* old = slot) Object::Destroy(old);
    slot = nullptr;
    if (info && _shark) slot = info->_accessory.InstantiateAccessory(_shark);
}

// Returns the shark to what is equipped, which discards the preview of an item that was not
// bought, and closes the price panel.
void MenuShop::ResetAccessories() {
    _currentLS = -1;
    _canBuy = true;
    if (SkinnedMeshRenderer* renderer = _skarkSkin) {
        // The first skin is the fallback when the equipped name is not in the catalogue; the loop
        // replaces it when a match with a material is found.
        if (!_skinInfos.empty()) renderer->SetSharedMaterial(_skinInfos.front()._skin);
        for (const SkinInfo& skin : _skinInfos) {
            if (skin.name != _equipedSkin || !skin._skin) continue;
            renderer->SetSharedMaterial(skin._skin);
            // These values are written to the catalogue's own material, not to a copy made for the
            // showroom.
            skin._skin->SetFloat("_BloodDissolve", 0);
            skin._skin->SetFloat("_SandDissolve", 1);
        }
        if (auto* animate = renderer->gameObject()->GetComponent<SharkSkinAnimate>())
            animate->UpdateSkinChanges();
    }
    // An unknown name gives null, which WearAccessory treats as wearing nothing.
    auto equipped = [](const std::vector<AccessoriesInfo>& list,
                       const std::string& name) -> const AccessoriesInfo* {
        for (const AccessoriesInfo& a : list)
            if (a.name == name) return &a;
        return nullptr;
    };
    WearAccessory(kHeads, equipped(_headAccessories, _equipedHeadAccessory));
    WearAccessory(kCollars, equipped(_collarAccessories, _equipedCollarAccessory));
}

// ---- item states and the stored lists

void MenuShop::SetItemState(Transform* _item, int state) {
    // Other states change nothing. State numbers and child indexes differ: state 3 lights child 1,
    // state 1 child 2 and state 2 child 3, with the other two marks turned off.
    if (state != 1 && state != 2 && state != 3) return;
    SetChildActive(_item, 1, state == 3);
    SetChildActive(_item, 2, state == 1);
    SetChildActive(_item, 3, state == 2);
}

// Only the open section's marks are redrawn, but the save happens in every case, even on the
// category list. Equipped is tested before owned, so an item that is both gets state 3.
void MenuShop::RefreshCategory() {
    auto refresh = [this](const std::vector<Ref<Transform>>& items, const std::string& equipped,
                          const std::vector<std::string>& owned) {
        for (const Ref<Transform>& ref : items) {
            Transform* item = ref;
            if (!item) continue;
            const std::string& name = item->gameObject()->name();
            SetItemState(item, name == equipped ? 3 : Contains(owned, name) ? 1 : 2);
        }
    };
    if (_currentS == kSkins) refresh(_skinItems, _equipedSkin, _purchasedSkins);
    if (_currentS == kHeads) refresh(_headAccessoriesItems, _equipedHeadAccessory, _purchasedHeadAccssories);
    if (_currentS == kCollars)
        refresh(_collarAccessoriesItems, _equipedCollarAccessory, _purchasedCollarAccssories);
    Save();
}

// Writes all three sections whichever one is open.
void MenuShop::Save() {
    StoredArrays::SetStringArray(StoredKeys::PurchasedSkin, _purchasedSkins);
    StoredArrays::SetStringArray(StoredKeys::PurchasedHead, _purchasedHeadAccssories);
    StoredArrays::SetStringArray(StoredKeys::PurchasedCollar, _purchasedCollarAccssories);
    StoredSettings::SetString(StoredKeys::EquipedSkin, _equipedSkin);
    StoredSettings::SetString(StoredKeys::EquipedHead, _equipedHeadAccessory);
    StoredSettings::SetString(StoredKeys::EquipedCollar, _equipedCollarAccessory);
}

// Where this returns a list, OpenPurchased and OpenEquipped are non-null as well, which lets the
// accessory press use them without a test.
std::vector<AccessoriesInfo>* MenuShop::OpenAccessories() {
    if (_currentS == kHeads) return &_headAccessories;
    if (_currentS == kCollars) return &_collarAccessories;
    return nullptr;
}

std::vector<std::string>* MenuShop::OpenPurchased() {
    if (_currentS == kSkins) return &_purchasedSkins;
    if (_currentS == kHeads) return &_purchasedHeadAccssories;
    if (_currentS == kCollars) return &_purchasedCollarAccssories;
    return nullptr;
}

std::string* MenuShop::OpenEquipped() {
    if (_currentS == kSkins) return &_equipedSkin;
    if (_currentS == kHeads) return &_equipedHeadAccessory;
    if (_currentS == kCollars) return &_equipedCollarAccessory;
    return nullptr;
}

// ---- presses

void MenuShop::OnSectionClick(int _c) {
    if (_c == _currentS) return;
    if (clickSound) clickSound(_c == kCategory ? 1 : 0);
    // Set before the refresh, which reads it to choose the grid.
    _currentS = _c;
    ResetAccessories();
    RefreshCategory();
    // Indexes restart in each section, so without this reset item 2 of the new section would count
    // as a repeat of item 2 in the old one.
    _lastItem = -1;
}

void MenuShop::PlayShopSound(int child) {
    if (child >= transform()->childCount()) return;
    if (auto* source = transform()->GetChild(child)->gameObject()->GetComponent<AudioSource>())
        source->Play();
}

void MenuShop::SmallMotion(bool headOnly) {
    if (SharkSimplePhysics* shark = _sharkPhysics) shark->SmallMotion(headOnly, 0.2f);
}

void MenuShop::SetNotBuyLabel(const CustomizationItem& item) {
    // Set before the early return, so the right button shows even when there is no label to fill.
    _canBuy = !item._cantBuyWithMoney;
    if (_canBuy || !_notBuyButton || _notBuyButton->transform()->childCount() == 0) return;
    if (auto* label = _notBuyButton->transform()->GetChild(0)->gameObject()->GetComponent<ui::Text>())
        label->text = CantBuyText(item._howToUnlock, item.name);
}

// A repeated press or an index outside the catalogue does nothing. An owned skin is equipped and
// the panel closes (-1); any other is only previewed, with its price shown (0).
void MenuShop::OnClickSkinShopItems(int _count) {
    if (_count == _lastItem || _count < 0 || size_t(_count) >= _skinInfos.size()) return;
    const SkinInfo& skin = _skinInfos[size_t(_count)];
    const bool owned = Contains(_purchasedSkins, skin.name);
    SetLockedPurchased(skin._credit, owned ? -1 : 0);
    if (owned) _equipedSkin = skin.name;
    if (SkinnedMeshRenderer* renderer = _skarkSkin) {
        renderer->SetSharedMaterial(skin._skin);
        // Called after the new material is in place, as in ResetAccessories.
        if (auto* animate = renderer->gameObject()->GetComponent<SharkSkinAnimate>())
            animate->UpdateSkinChanges();
    }
    _lastItem = _count;
    PlayShopSound(1);
    SmallMotion(false);
    SetNotBuyLabel(skin);
    RefreshCategory();
}

void MenuShop::OnClickAccessoriesShopItems(int _count) {
    std::vector<AccessoriesInfo>* infos = OpenAccessories();
    if (!infos) return;
    if (_count < 0) {
        _currentLS = -1;
        // Cleared before ResetAccessories, which would otherwise put the same accessory back on.
        // RefreshCategory then stores the change.
        OpenEquipped()->clear();
        ResetAccessories();
        RefreshCategory();
        _lastItem = -1;
        return;
    }
    // Negative values have already returned, so the cast cannot turn one into a huge index.
    if (_count == _lastItem || size_t(_count) >= infos->size()) return;
    PlayShopSound(0);
    SmallMotion(true);
    const AccessoriesInfo& info = (*infos)[size_t(_count)];
    const bool owned = Contains(*OpenPurchased(), info.name);
    SetLockedPurchased(info._credit, owned ? -1 : 0);
    if (owned) *OpenEquipped() = info.name;
    WearAccessory(_currentS, &info);
    SetNotBuyLabel(info);
    _lastItem = _count;
    RefreshCategory();
}

// ---- the price panel

std::string MenuShop::PriceText(int _credit) {
    return FormatGrouped(_credit) + "<sprite name=\"coin\">";
}

// The amount kept here is the one BuyButton checks and ConfirmBuyButton spends, so the label and
// the charge come from the same number.
void MenuShop::SetLockedPurchased(int _credit, int _type) {
    if (ui::Text* label = _itemCredits) label->text = PriceText(_credit);
    _currentLS = _type;
    _lastItemCredit = _credit;
}

// Progress is chosen by item name, so renaming one of these three in the catalogue would drop its
// counter and leave the plain text. A count of 3 out of 10 adds " (3/10)" in red.
std::string MenuShop::CantBuyText(const std::string& _default, const std::string& _name) const {
    auto progress = [&](int count, int of) {
        return _default + "<color=#FF0000> (" + std::to_string(count) + "/" + std::to_string(of) +
               ")</color>";
    };
    if (_name == "Tiger")
        return progress(QuestManager::SavedKills(QuestManager::_killRace::Human), SharkSkin::kTigerKills);
    if (_name == "Rock")
        return progress(SkinUnlockPicker::RemainingCollectable("Rock"), SkinUnlockPicker::kRockCount);
    if (_name == "Cap NoGirls")
        return progress(QuestManager::SavedKills(QuestManager::_killRace::Female),
                        SharkSkin::kCapFemaleKills);
    return _default;
}

// Only checks the balance and picks the next panel, 1 to confirm or 2 for too little money;
// nothing is spent yet.
void MenuShop::BuyButton() {
    if (!_canBuy) return;
    if (!Credits::CanUseMoney(_lastItemCredit)) {
        _currentLS = 2;
        if (Credits* wallet = Credits::Display()) wallet->NotEnoughMoney();
        return;
    }
    _currentLS = 1;
}

void MenuShop::ConfirmBuyButton(bool _no) {
    // Declining goes back to the price, not out of the panel, so the item stays selected.
    if (_no) {
        _currentLS = 0;
        return;
    }
    // Only the showing confirmation buys, and only what is not owned yet: a second press before
    // the panel slides away must not spend twice.
    if (!_canBuy || _currentLS != 1 || _lastItem < 0) return;
    std::vector<std::string>* owned = OpenPurchased();
    std::string* equipped = OpenEquipped();
    const CustomizationItem* item = nullptr;
    if (_currentS == kSkins && size_t(_lastItem) < _skinInfos.size()) item = &_skinInfos[size_t(_lastItem)];
    if (std::vector<AccessoriesInfo>* infos = OpenAccessories(); infos && size_t(_lastItem) < infos->size())
        item = &(*infos)[size_t(_lastItem)];
    // A found item means one of the three item sections is open, so the owned and equipped
    // pointers are valid from here on.
    if (!item || Contains(*owned, item->name)) return;
    // Leaving state 1 before spending makes a second press fail the test above.
    _currentLS = -1;
    // The balance is tested again by the spending itself, since BuyButton's check was made at an
    // earlier press.
    if (!Credits::UseMoney(_lastItemCredit)) {
        _currentLS = 2;
        if (Credits* wallet = Credits::Display()) wallet->NotEnoughMoney();
        return;
    }
    // Reached only once the money is spent. The purchase is in memory until RefreshCategory stores
    // it at the end.
    owned->push_back(item->name);
    *equipped = item->name;
    if (sharkMoneyAnim) sharkMoneyAnim();
    RefreshCategory();
}

// ---- panel motion and placement

void MenuShop::Update() {
    // Unscaled time keeps the panels moving while the game is paused. At 60 frames per second the
    // fraction is 15 / 60 = 0.25; a frame of 1/15 second or longer clamps to 1 and the panels jump
    // to their targets.
    const float f = Mathf::Clamp01(Time::unscaledDeltaTime() * 15);
    if (ui::RectTransform* panel = _lockedScreen) panel->gameObject()->SetActive(_currentLS >= 0);
    if (ui::RectTransform* buy = _buyButton) {
        buy->gameObject()->SetActive(_canBuy);
        MoveTowards(buy, _currentLS == 0 ? kShown : kSlidOut, f);
        // The two buttons share one position, so switching between a buyable and an unbuyable item
        // swaps them in place.
        if (ui::RectTransform* notBuy = _notBuyButton) notBuy->anchoredPosition = buy->anchoredPosition;
    }
    if (ui::RectTransform* notBuy = _notBuyButton) notBuy->gameObject()->SetActive(!_canBuy);
    MoveTowards(_areUSure, _currentLS == 1 ? kShown : kSlidOut, f);
    MoveTowards(_notEnoughMoney, _currentLS == 2 ? kShown : kSlidOut, f);
    MoveTowards(_category, _currentS == kCategory && !_hideCategory ? kShown : kLowered, f);
    MoveTowards(_skinSection, _currentS == kSkins ? kShown : kLowered, f);
    MoveTowards(_headAccessoriesSection, _currentS == kHeads ? kShown : kLowered, f);
    MoveTowards(_collarAccessoriesSection, _currentS == kCollars ? kShown : kLowered, f);
}

void MenuShop::LateUpdate() {
    Camera* camera = _camera;
    Transform* target = _lockedTarget;
    ui::RectTransform* panel = _lockedScreen;
    if (!camera || !target || !panel) return;
    // Measured as if the camera looked level, so the panel stays put while the camera tilts.
    Transform* eye = camera->transform();
    const Quaternion rotation = eye->localRotation();
    eye->SetLocalRotation(Quaternion::identity());
    const float height = camera->WorldToScreenPoint(target->position()).y;
    // Restored straight after the measurement, before any early return can leave the camera level.
    eye->SetLocalRotation(rotation);
    ui::RectTransform* parent = panel->parentRect();
    Vector2 local;
    if (!parent || !parent->ScreenToLocal({0, height}, local)) return;
    const Rect area = parent->rect();
    // The anchored position counts from the anchor, so the anchor's own height in the parent is
    // subtracted. With area.y -300 and height 600, a local height of 120 gives 120 for an anchor
    // at 0.5 and 420 for one at 0.
    panel->anchoredPosition.y = local.y - (area.y + panel->anchorMin.y * area.height);
}

}  // namespace tb::game
