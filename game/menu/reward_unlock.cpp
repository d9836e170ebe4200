#include "game/menu/reward_unlock.h"

#include <algorithm>
#include <vector>

#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"

namespace tb::game {

namespace {
std::function<void()>& OwnedListsChanged() {
    static std::function<void()> refresh;
    return refresh;
}

const char* OwnedListKey(RewardItemKind kind) {
    switch (kind) {
        case RewardItemKind::Skin:
            return StoredKeys::PurchasedSkin;
        case RewardItemKind::HeadAccessory:
            return StoredKeys::PurchasedHead;
        case RewardItemKind::CollarAccesory:
            return StoredKeys::PurchasedCollar;
    }
    return nullptr;
}

std::vector<std::string> OwnedList(RewardItemKind kind) {
    const char* key = OwnedListKey(kind);
    if (kind == RewardItemKind::Skin) return StoredArrays::GetStringArray(key, StoredKeys::DefaultSkin, 1);
    return StoredArrays::GetStringArray(key, "", 0);
}
}  // namespace

bool ParseRewardItemKind(std::string_view text, RewardItemKind& out) {
    if (text == "Skin")
        out = RewardItemKind::Skin;
    else if (text == "HeadAccessory")
        out = RewardItemKind::HeadAccessory;
    else if (text == "CollarAccesory")
        out = RewardItemKind::CollarAccesory;
    else
        return false;
    return true;
}

bool OwnsRewardItem(const std::string& id, RewardItemKind kind) {
    auto owned = OwnedList(kind);
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

void UnlockRewardItem(const std::string& id, RewardItemKind kind) {
    const char* key = OwnedListKey(kind);
    if (!key) return;
    auto owned = OwnedList(kind);
    if (std::find(owned.begin(), owned.end(), id) != owned.end()) return;
    owned.push_back(id);
    StoredArrays::SetStringArray(key, owned);
    if (auto& refresh = OwnedListsChanged()) refresh();
}

void SetOwnedListsChanged(std::function<void()> refresh) {
    OwnedListsChanged() = std::move(refresh);
}

}  // namespace tb::game
