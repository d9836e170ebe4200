/*
 * Turns stored upgrade levels into play rates. Awake copies the four levels into the instance, and
 * the rate methods work only from those copies. The static accessors go straight to storage and
 * need no instance, so a level written during play does not reach the rates until a manager wakes
 * again.
 */
#include "game/shark/shark_skill_manager.h"

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"

namespace tb::game {

Ref<SharkSkillManager> SharkSkillManager::_instance;

void SharkSkillManager::Awake() {
    _instance = this;
    _sharkHealthCapacity = HealthCapacity();
    _sharkRegenerationSpeed = RegenerationSpeed();
    _sharkAttackPower = AttackPower();
    _sharkGrowth = Growth();
}

void SharkSkillManager::OnDestroy() {
    // Another manager may have taken the slot in its own Awake before this one is destroyed; its
    // registration must survive.
    if (_instance == this) _instance = nullptr;
}

// A higher level means a slower loss: 5 units a second at level 1, 2 at level 5.
float SharkSkillManager::_healthReduceSpeed() const {
    switch (_sharkHealthCapacity) {
        case 1:
            return 5.0f;
        case 2:
            return 4.5f;
        case 3:
            return 3.5f;
        case 4:
            return 2.5f;
        case 5:
            return 2.0f;
        default:
            return 100.0f;  // an unknown level: one second out of the water is fatal
    }
}

float SharkSkillManager::_healthRegenerationSpeed() const {
    switch (_sharkRegenerationSpeed) {
        case 1:
            return 3.0f;
        case 2:
            return 3.5f;
        case 3:
            return 4.0f;
        case 4:
            return 5.0f;
        case 5:
            return 6.0f;
        default:
            // An unknown level regains nothing.
            return 0.0f;
    }
}

float SharkSkillManager::_attackPower() const {
    switch (_sharkAttackPower) {
        case 1:
            return 20.0f;
        case 2:
            return 25.0f;
        case 3:
            return 35.0f;
        case 4:
            return 50.0f;
        case 5:
            // The top bite depends on two stats: attack level 5 gives 70, and 100 only once growth
            // has also reached 5.
            return _sharkGrowth >= 5 ? 100.0f : 70.0f;
        default:
            return 0.0f;
    }
}

int32_t SharkSkillManager::HealthCapacity() {
    return ReadStoredInt(StoredInts::SharkHealthCapacity);
}
void SharkSkillManager::SetHealthCapacity(int32_t v) {
    StoredSettings::SetInt(StoredKeys::SharkHealthCapacity, v);
}
int32_t SharkSkillManager::RegenerationSpeed() {
    return ReadStoredInt(StoredInts::SharkRegenerationSpeed);
}
void SharkSkillManager::SetRegenerationSpeed(int32_t v) {
    StoredSettings::SetInt(StoredKeys::SharkRegenerationSpeed, v);
}
int32_t SharkSkillManager::AttackPower() {
    return ReadStoredInt(StoredInts::SharkAttackPower);
}
void SharkSkillManager::SetAttackPower(int32_t v) {
    StoredSettings::SetInt(StoredKeys::SharkAttackPower, v);
}
int32_t SharkSkillManager::Growth() {
    return ReadStoredInt(StoredInts::SharkGrowth);
}
void SharkSkillManager::SetGrowth(int32_t v) {
    StoredSettings::SetInt(StoredKeys::SharkGrowth, v);
}

float SharkSkillManager::GrowthFactor(int32_t level) {
    // Dividing by 5.0f keeps the fraction that integer division would drop: level 2 gives 0.4 *
    // 0.75 = 0.3. Levels above 5 stay at 0.75 and negative ones at 0.
    return Mathf::Clamp01(level / 5.0f) * 0.75f;
}

}  // namespace tb::game
