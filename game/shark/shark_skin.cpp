/*
 * Keeps the record of owned looks and shows the equipped one on the shark. The static half reads
 * and extends the stored name lists and needs no instance. On the shark, WearLook adds the
 * component and fills in its fields, and Start then puts the look on. From there collisions and
 * outside calls only move the two overlay targets, while Update slides the material's values after
 * them.
 */
#include "game/shark/shark_skin.h"

#include <algorithm>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/level/quest_manager.h"
#include "game/level/skin_unlock_picker.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_physics.h"
#include "game/shark/shark_skin_animate.h"

namespace tb::game {

namespace {
// Guards the list functions against a kind that has no stored list, so PurchasedKey is only asked
// by them for a kind it knows.
bool KnownKind(RewardType type) {
    return type == RewardType::Skin || type == RewardType::HeadAccessory ||
           type == RewardType::CollarAccesory;
}
}  // namespace

const std::vector<std::string>& SharkSkin::AlwaysOwned(RewardType _type) {
    // Static, so the returned references stay valid after the call and the lists are built once.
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
    // The fixed names are checked first, which spares a read of the stored list. Names must match
    // exactly, including case and spaces.
    if (std::find(always.begin(), always.end(), _id) != always.end()) return true;
    const auto owned = PurchasedList(_type);
    return std::find(owned.begin(), owned.end(), _id) != owned.end();
}

void SharkSkin::UnlockSkinAccessory(std::string_view _id, RewardType _type) {
    if (!KnownKind(_type)) return;
    auto owned = PurchasedList(_type);
    // Only the stored list is checked for duplicates, not the always-owned names. The whole list
    // is then written back with the new name at its end.
    if (std::find(owned.begin(), owned.end(), _id) != owned.end()) return;
    owned.emplace_back(_id);
    StoredArrays::SetStringArray(PurchasedKey(_type), owned);
}

// Can be called any number of times: the thresholds stay met once passed, and UnlockSkinAccessory
// ignores a name already in the list.
void SharkSkin::UpdateCantBuyValues() {
    if (QuestManager::SavedKills(QuestManager::_killRace::Human) >= kTigerKills)
        UnlockSkinAccessory("Tiger", RewardType::Skin);
    if (QuestManager::SavedKills(QuestManager::_killRace::Female) >= kCapFemaleKills)
        UnlockSkinAccessory("Cap NoGirls", RewardType::HeadAccessory);
    if (SkinUnlockPicker::RemainingCollectable("Rock") > 4) UnlockSkinAccessory("Rock", RewardType::Skin);
}

// ---- the level shark

void SharkSkin::Start() {
    LoadSkin();
    _SandDissolve = 1;
    _BloodDissolve = 0;
}

// Each call instantiates new accessory copies and appends them to _wornAccessories. Accessories
// come first because they need no renderer; without one, only the skin part is skipped.
void SharkSkin::LoadSkin() {
    Transform* armature = _armature ? _armature.get() : transform();
    for (const auto& slot : {_list.head, _list.collar})
        if (slot)
            if (GameObject* worn = slot->InstantiateAccessory(armature)) _wornAccessories.push_back(worn);
    SkinnedMeshRenderer* renderer = _skinRenderer;
    if (!renderer) return;
    // With no skin in the look, the body keeps the material it already has, and the overlays work
    // on that one.
    if (_list.skin) renderer->SetSharedMaterial(_list.skin);
    _skinMaterial = renderer->sharedMaterial();
    // Told after the swap, so that it sees the new material.
    if (auto* animate = renderer->gameObject()->GetComponent<SharkSkinAnimate>())
        animate->UpdateSkinChanges();
}

// The material holds the shown value and the fields hold the targets. At 3 per second a full fade
// takes a third of a second, and a sand hit of 0.2 about 0.07 seconds.
void SharkSkin::Update() {
    if (_skinMaterial) {
        const float step = kOverlayRate * Time::deltaTime();
        _skinMaterial->SetFloat(
            "_BloodDissolve",
            Mathf::MoveTowards(_skinMaterial->GetFloat("_BloodDissolve"), _BloodDissolve, step));
        _skinMaterial->SetFloat("_SandDissolve", Mathf::MoveTowards(_skinMaterial->GetFloat("_SandDissolve"),
                                                                    _SandDissolve, step));
    }
    // The sea washes the shark clean.
    SharkControl* shark = _shark;
    // Only the targets are reset, so the overlays fade out over the next frames instead of
    // vanishing.
    if ((_SandDissolve != 1 || _BloodDissolve != 0) && shark && shark->_inWater) {
        _SandDissolve = 1;
        _BloodDissolve = 0;
    }
}

// Contacts at a speed of 2 or less change nothing. A harder hit on sand lowers the target by 0.2,
// so five take a clean shark from 1 to 0; a hit on anything else rubs off 0.1, so two of them undo
// one on sand.
void SharkSkin::OnCollisionEnter(const Collision& collision) {
    if (collision.relativeVelocity.magnitude() <= 2) return;
    const bool sand = collision.gameObject && collision.gameObject->CompareTag("Sand");
    UpdateSandDissolve(_SandDissolve + (sand ? -0.2f : 0.1f));
}

void SharkSkin::UpdateSandDissolve(float _set) {
    _SandDissolve = Mathf::Clamp01(_set);
}

void SharkSkin::UpdateBloodDissolve(float _set) {
    _BloodDissolve = Mathf::Clamp01(_set);
}

SharkSkin* WearLook(GameObject* sharkGo, SharkControl* shark, SharkLook look) {
    Transform* armature = sharkGo->transform()->FindDeep("Armature");
    // The component goes on the armature's object, or on the shark's root when there is none. Its
    // fields are filled right after it is added, before Start reads them in LoadSkin.
    auto* skin = (armature ? armature->gameObject() : sharkGo)->AddComponent<SharkSkin>();
    skin->_shark = shark;
    skin->_list = std::move(look);
    skin->_armature = sharkGo->transform();
    // The body the template wired, not the first object called "Body": a gadget's model has one too.
    SharkBody* physics = sharkGo->GetComponent<SharkBody>();
    SkinnedMeshRenderer* body = physics ? physics->_sharkBody.get() : nullptr;
    // The search by name is only a fallback for a shark whose physics component is missing or has
    // no renderer set.
    if (!body)
        if (Transform* named = sharkGo->transform()->FindDeep("Body"))
            body = named->gameObject()->GetComponent<SkinnedMeshRenderer>();
    if (body) {
        skin->_skinRenderer = body;
        // Added here so that LoadSkin finds it on the renderer's object when it looks for it.
        body->gameObject()->AddComponent<SharkSkinAnimate>();
    }
    return skin;
}

}  // namespace tb::game
