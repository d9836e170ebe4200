#include "game/level/skin_unlock_picker.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/level/level_manager.h"
#include "game/shark/shark_control.h"

namespace tb::game {

std::vector<bool> SkinUnlockPicker::RockFlags() {
    std::vector<bool> flags = StoredArrays::GetBoolArray(StoredKeys::UnlockRock, false, kRockCount);
    flags.resize(kRockCount, false);
    return flags;
}

int SkinUnlockPicker::RemainingCollectable(std::string_view _unlockName) {
    if (_unlockName != "Rock") return 0;
    const auto flags = RockFlags();
    return int(std::count(flags.begin(), flags.end(), true));
}

namespace {
bool CountsTowardsRock(const SkinUnlockPicker& p) {
    return p._unlockName == "Rock" && p._id >= 0 && p._id < SkinUnlockPicker::kRockCount;
}
}  // namespace

void SkinUnlockPicker::Start() {
    if (_unlockName == "Rock" && !CountsTowardsRock(*this))
        Log::Errorf("SkinUnlockPicker '{}': rock number {} is outside 0..{}; it counts for nothing",
                    gameObject()->name(), _id, kRockCount - 1);
    CheckActive();
    if (!_level) _level = LevelManager::_instance;
}

void SkinUnlockPicker::CheckActive() {
    if (CountsTowardsRock(*this)) gameObject()->SetActive(!RockFlags()[size_t(_id)]);
}

void SkinUnlockPicker::SetActive() {
    if (!CountsTowardsRock(*this)) return;
    std::vector<bool> flags = RockFlags();
    flags[size_t(_id)] = true;
    StoredArrays::SetBoolArray(StoredKeys::UnlockRock, flags);
}

void SkinUnlockPicker::FixedUpdate() {
    LevelManager* level = _level;
    SharkControl* shark = level ? level->_sharkControl.get() : nullptr;
    Rigidbody* body = shark ? shark->_rigidbody.get() : nullptr;
    if (!body || Vector3::Distance(body->position(), transform()->position()) >= _radius) return;
    if (GameObject* effect = _particle) {
        effect->SetActive(true);
        effect->transform()->SetParent(nullptr);
        if (auto* burst = effect->GetComponent<ParticleSystem>()) burst->Play();
        Object::Destroy(effect, 3);
    }
    SetActive();
    SetEnabled(false);  // the object goes at the end of the frame; later steps of it pick nothing
    Object::Destroy(gameObject());
}

}  // namespace tb::game
