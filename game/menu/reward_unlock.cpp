/*
 * Matches type names exactly, case included, leaving out untouched when none fits, and grants an
 * item by changing the owned lists before an open shop rereads them, so that the reread includes
 * it.
 */
#include "game/menu/reward_unlock.h"

#include "game/menu/menu_shop.h"
#include "game/shark/shark_skin.h"

namespace tb::game {

bool ParseRewardType(std::string_view text, RewardType& out) {
    if (text == "Skin")
        out = RewardType::Skin;
    else if (text == "HeadAccessory")
        out = RewardType::HeadAccessory;
    else if (text == "CollarAccesory")
        out = RewardType::CollarAccesory;
    else
        return false;
    return true;
}

void UnlockRewardItem(const std::string& id, RewardType type) {
    SharkSkin::UnlockSkinAccessory(id, type);
    if (MenuShop* shop = FindObjectOfType<MenuShop>()) shop->RefreshPurchasedList();
}

}  // namespace tb::game
