#pragma once
// How the daily reward and the lucky draw grant a customisation item: through the catalogue's owned
// lists (SharkSkin::UnlockSkinAccessory, which adds the item unless it is owned already), after which
// the shop, if one is open, reads its owned lists again.

#include <string>
#include <string_view>

#include "game/menu/reward_type.h"

namespace tb::game {

// "Skin", "HeadAccessory", "CollarAccesory" (the names the data files use); false for anything else.
bool ParseRewardType(std::string_view text, RewardType& out);

void UnlockRewardItem(const std::string& id, RewardType type);

}  // namespace tb::game
