#pragma once
// The shark's four upgradable stats, read from the stored levels when the level starts and
// turned into the rates play uses: oxygen lost on land, oxygen regained in the water, and the
// health one bite takes.

#include <cstdint>

#include "engine/core/object.h"

namespace tb::game {

class SharkSkillManager : public Component {
    TB_COMPONENT(SharkSkillManager)
public:
    // The manager of the running level; none outside one.
    static Ref<SharkSkillManager> _instance;

    int32_t _sharkHealthCapacity = 1;
    int32_t _sharkRegenerationSpeed = 1;
    int32_t _sharkAttackPower = 1;
    int32_t _sharkGrowth = 0;

    void Awake() override;
    void OnDestroy() override;

    // Oxygen units per second out of the water and in it, and health taken by one bite.
    float _healthReduceSpeed() const;
    float _healthRegenerationSpeed() const;
    float _attackPower() const;

    // The stored levels, read and written straight through (the upgrades screen owns the writes).
    static int32_t HealthCapacity();
    static void SetHealthCapacity(int32_t level);
    static int32_t RegenerationSpeed();
    static void SetRegenerationSpeed(int32_t level);
    static int32_t AttackPower();
    static void SetAttackPower(int32_t level);
    static int32_t Growth();
    static void SetGrowth(int32_t level);

    // The body's growth factor for a growth level: clamp01(level / 5) * 0.75.
    static float GrowthFactor(int32_t level);
};

}  // namespace tb::game
