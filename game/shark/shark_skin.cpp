#include "game/shark/shark_skin.h"

#include <algorithm>

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/level/quest_manager.h"
#include "game/level/skin_unlock_picker.h"

namespace tb::game {

namespace {
bool KnownKind(RewardType type) {
    return type == RewardType::Skin || type == RewardType::HeadAccessory ||
           type == RewardType::CollarAccesory;
}
}  // namespace

const std::vector<std::string>& SharkSkin::AlwaysOwned(RewardType _type) {
    static const std::vector<std::string> skins{"Gold", "Lava", "SharkTopus"};
    static const std::vector<std::string> heads{"Crown", "Horn", "MagicianHat"};
    static const std::vector<std::string> collars{"NecklaceGold", "Spike collar"};
    static const std::vector<std::string> none;
    switch (_type) {
        case RewardType::Skin:
            return skins;
        case RewardType::HeadAccessory:
            return heads;
        case RewardType::CollarAccesory:
            return collars;
    }
    return none;
}

const char* SharkSkin::PurchasedKey(RewardType _type) {
    switch (_type) {
        case RewardType::Skin:
            return StoredKeys::PurchasedSkin;
        case RewardType::HeadAccessory:
            return StoredKeys::PurchasedHead;
        case RewardType::CollarAccesory:
            return StoredKeys::PurchasedCollar;
    }
    return "";
}

std::vector<std::string> SharkSkin::PurchasedList(RewardType _type) {
    if (!KnownKind(_type)) return {};
    if (_type == RewardType::Skin)
        return StoredArrays::GetStringArray(PurchasedKey(_type), StoredKeys::DefaultSkin, 1);
    return StoredArrays::GetStringArray(PurchasedKey(_type));
}

bool SharkSkin::isUnlocked(std::string_view _id, RewardType _type) {
    if (!KnownKind(_type)) return false;
    const auto& always = AlwaysOwned(_type);
    if (std::find(always.begin(), always.end(), _id) != always.end()) return true;
    const auto owned = PurchasedList(_type);
    return std::find(owned.begin(), owned.end(), _id) != owned.end();
}

void SharkSkin::UnlockSkinAccessory(std::string_view _id, RewardType _type) {
    if (!KnownKind(_type)) return;
    auto owned = PurchasedList(_type);
    if (std::find(owned.begin(), owned.end(), _id) != owned.end()) return;
    owned.emplace_back(_id);
    StoredArrays::SetStringArray(PurchasedKey(_type), owned);
}

void SharkSkin::UpdateCantBuyValues() {
    if (QuestManager::SavedKills(QuestManager::_killRace::Human) >= kTigerKills)
        UnlockSkinAccessory("Tiger", RewardType::Skin);
    if (QuestManager::SavedKills(QuestManager::_killRace::Female) >= kCapFemaleKills)
        UnlockSkinAccessory("Cap NoGirls", RewardType::HeadAccessory);
    if (SkinUnlockPicker::RemainingCollectable("Rock") > 4) UnlockSkinAccessory("Rock", RewardType::Skin);
}

}  // namespace tb::game
