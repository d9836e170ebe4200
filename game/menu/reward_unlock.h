#pragma once
// What the reward screens need of the customisation catalogue: unlocking an item by its catalogue
// name and kind (added to the stored owned list of that kind unless it is there already), and telling
// the shop, if one is open, to read its owned lists again.

#include <functional>
#include <string>
#include <string_view>

namespace tb::game {

// Numbered as the catalogue numbers its kinds (the stored save relies on nothing else).
enum class RewardItemKind : int { Skin = 0, HeadAccessory = 1, CollarAccesory = 2 };

// "Skin", "HeadAccessory", "CollarAccesory"; false for anything else.
bool ParseRewardItemKind(std::string_view text, RewardItemKind& out);

// Adds 'id' to the owned list of 'kind' and tells the shop; nothing when it is owned already.
void UnlockRewardItem(const std::string& id, RewardItemKind kind);
bool OwnsRewardItem(const std::string& id, RewardItemKind kind);

// The open shop's re-read of its owned lists (none by default).
void SetOwnedListsChanged(std::function<void()> refresh);

}  // namespace tb::game
