#pragma once
// The customize screen's shop: item grids built from the catalogue, every item previewed on the
// showroom shark, the owned and equipped lists kept in the stored settings, and the small price /
// confirm / not-enough-money panel.
//
// Sections (_currentS): 0 the category list, 1 skins, 11 head accessories, 111 collar accessories.
// Panel (_currentLS): -1 none, 0 the price with the buy button, 1 the confirmation, 2 not enough
// money. Item states: 3 equipped, 1 owned, 2 locked; an item's children are 0 its icon, 1 the
// equipped mark, 2 the owned mark, 3 the lock mark.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/menu/all_customization_list.h"

namespace tb::game {

class SharkSimplePhysics;

class MenuShop : public Component {
    TB_COMPONENT(MenuShop)
public:
    static constexpr int kCategory = 0, kSkins = 1, kHeads = 11, kCollars = 111;

    Ref<Camera> _camera;
    Ref<Transform> _shark;  // the showroom shark's root: accessories attach below it
    Ref<SkinnedMeshRenderer> _skarkSkin;
    Ref<SharkSimplePhysics> _sharkPhysics;  // plays the small motion on every press, when present
    std::shared_ptr<AllCustomizationList> _customizationList;
    Ref<Transform> _skinItemParent;
    std::vector<Ref<Transform>> _skinItems;
    std::string _equipedSkin;
    std::vector<std::string> _purchasedSkins;
    Ref<GameObject> _headAccessory;
    Ref<Transform> _headItemParent;
    std::vector<Ref<Transform>> _headAccessoriesItems;
    std::string _equipedHeadAccessory;
    std::vector<std::string> _purchasedHeadAccssories;
    Ref<GameObject> _collarAccessory;
    Ref<Transform> _collarItemParent;
    std::vector<Ref<Transform>> _collarAccessoriesItems;
    std::string _equipedCollarAccessory;
    std::vector<std::string> _purchasedCollarAccssories;
    ui::SpritePtr _noneIcon;
    Ref<GameObject> _shopItemTemplate;
    int _currentS = kCategory;
    bool _hideCategory = false;
    Ref<ui::RectTransform> _category, _skinSection, _headAccessoriesSection, _collarAccessoriesSection;
    int _currentLS = -1;
    Ref<ui::Text> _itemCredits;
    Ref<Transform> _lockedTarget;  // the panel keeps to this point's height on screen
    Ref<ui::RectTransform> _lockedScreen;
    Ref<ui::RectTransform> _buyButton, _notBuyButton, _areUSure, _notEnoughMoney;
    int _lastItem = -1;
    int _lastItemCredit = 0;
    bool _canBuy = true;
    std::vector<SkinInfo> _skinInfos;
    std::vector<AccessoriesInfo> _headAccessories, _collarAccessories;

    // The menu's click sound (1 for a step back) and its money animation. Found on the menu
    // controller when the scene has one; left empty the shop stays quiet.
    std::function<void(int)> clickSound;
    std::function<void()> sharkMoneyAnim;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void Load();
    void RefreshPurchasedList();
    void ResetAccessories();
    void SetItemState(Transform* _item, int state);
    void RefreshCategory();
    void Save();
    void OnSectionClick(int _c);
    void OnClickSkinShopItems(int _count);
    void OnClickAccessoriesShopItems(int _count);
    void SetLockedPurchased(int _credit, int _type);
    std::string CantBuyText(const std::string& _default, const std::string& _name) const;
    void BuyButton();
    void ConfirmBuyButton(bool _no);

    // The price label's text: the amount in digit groups and the coin sprite.
    static std::string PriceText(int _credit);

private:
    void BuildSkinGrid();
    void BuildAccessoryGrid(int category);
    Transform* SpawnItem(Transform* parent, const std::string& name);
    void PlayShopSound(int child);
    void SmallMotion(bool headOnly);
    void SetNotBuyLabel(const CustomizationItem& item);
    Ref<GameObject>& SlotObject(int section);
    void WearAccessory(int section, const AccessoriesInfo* info);
    // The open accessory section's lists; none outside 11 and 111.
    std::vector<AccessoriesInfo>* OpenAccessories();
    std::vector<std::string>* OpenPurchased();
    std::string* OpenEquipped();
    void FindMenu();
};

}  // namespace tb::game
