#pragma once
// The customization catalogue: every skin, head accessory and collar accessory the shop sells, in
// shop order, read from content/data/catalogue.json. An entry's name is its identity everywhere
// (owned lists, equipped keys, unlock rules). A skin's material is the shark's own body material
// with the skin's textures, named after the skin (the skin effects key on that name).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "game/menu/reward_type.h"
#include "game/shark/shark_accessories.h"

namespace tb::game {

// What the file says of an entry, before any asset is loaded.
struct CatalogueEntry {
    std::string name;
    std::string icon;      // sprite name in the interface atlas
    std::string texture;   // skins: colour texture (data-relative)
    std::string emission;  // skins: emission texture, empty when the skin does not glow
    std::string model;     // accessories: the model (data-relative); its root's extras place it
    int _credit = 0;
    bool _cantBuyWithMoney = false;
    std::string _howToUnlock;
};

struct CatalogueData {
    std::vector<CatalogueEntry> skins, headAccessories, collarAccessories;
};

// Checks the catalogue's text; none, with "file: field: reason" in 'error', when it is wrong.
std::optional<CatalogueData> ParseCatalogue(std::string_view text, const std::string& file,
                                            std::string& error);

// What every shop item has, whatever its kind.
struct CustomizationItem {
    std::string name;
    std::string _icon;
    int _credit = 0;
    bool _cantBuyWithMoney = false;
    std::string _howToUnlock;
};

struct SkinInfo : CustomizationItem {
    MaterialPtr _skin;
};

struct AccessoriesInfo : CustomizationItem {
    SharkAccessories _accessory;
};

class AllCustomizationList {
public:
    static constexpr const char* kFile = "content/data/catalogue.json";

    // The shipped catalogue, built once per run; none (the reason logged) when it cannot be read.
    static std::shared_ptr<AllCustomizationList> Shipped();
    // A catalogue from checked data: materials from the shark's body material, accessory templates
    // from their models. None, with the reason in 'error', when a model's placement is unreadable.
    static std::shared_ptr<AllCustomizationList> Build(const CatalogueData& data, std::string& error);

    std::vector<SkinInfo> _skins;
    std::vector<AccessoriesInfo> _headAccessories;
    std::vector<AccessoriesInfo> _collarAccessories;

    // The entry named by the stored equipped key, or none.
    const SkinInfo* GetEquipedSkin() const;
    const AccessoriesInfo* GetEquipedHeadAccessory() const;
    const AccessoriesInfo* GetEquipedCollarAccessory() const;

    const std::vector<AccessoriesInfo>& Accessories(RewardType type) const {
        return type == RewardType::CollarAccesory ? _collarAccessories : _headAccessories;
    }
};

}  // namespace tb::game
