#pragma once
// The shark's skin and accessories: which items the player owns (three stored name lists), and
// the items earned rather than bought.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "game/menu/reward_type.h"

namespace tb::game {

class SharkSkin : public Component {
    TB_COMPONENT(SharkSkin)
public:
    // Owned whatever the stored lists hold.
    static const std::vector<std::string>& AlwaysOwned(RewardType _type);
    // The stored owned list of a kind ("WhiteShark" alone for skins when never stored).
    static std::vector<std::string> PurchasedList(RewardType _type);
    static const char* PurchasedKey(RewardType _type);

    // True when '_id' is always owned or in its kind's list; false for any other kind value.
    static bool isUnlocked(std::string_view _id, RewardType _type);
    // Adds '_id' to its kind's list unless it is there; any other kind value does nothing.
    static void UnlockSkinAccessory(std::string_view _id, RewardType _type);
    // Grants what is earned: "Tiger" at 500 people eaten, "Cap NoGirls" at 100 women, "Rock" when
    // all five rocks are found.
    static void UpdateCantBuyValues();

    static constexpr int kTigerKills = 500;
    static constexpr int kCapFemaleKills = 100;
};

}  // namespace tb::game
