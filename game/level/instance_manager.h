#pragma once
// The level's short-lived effects (splashes, blood, puddles on the sand, poison clouds, gore bursts)
// come from rings of copies made once when the level starts and handed out in turn, so that no
// effect object is created or destroyed during play. The gore and wet-effects options decide which
// effects show.

#include <vector>

#include "engine/core/object.h"

namespace tb {
class ParticleSystem;
}

namespace tb::game {

class LevelManager;

// A fixed ring of copies of one effect. The sixth request in a ring of five restarts the first copy
// handed out, finished or not (it is switched off and on again at its new place); effects switch
// themselves off when done.
struct InstancePool {
    Ref<GameObject> _prefab;
    std::vector<Ref<GameObject>> _pool;
    int32_t _count = 5;
    int32_t currentPrefab = 0;  // the copy handed out last

    void InitiatePool();
    GameObject* InstantiatePool(Vector3 _pos, Quaternion _rot);
    ParticleSystem* InstantiatePoolParticle(Vector3 _pos, Quaternion _rot);
};

// A burst of body pieces with a blood spray; hides itself 10 s (game time) after it started.
class GorePrefab : public Component {
    TB_COMPONENT(GorePrefab)
public:
    std::vector<Ref<GameObject>> _joints;  // entries 0, 1 and 2 vary between bursts
    Ref<ParticleSystem> _particle;
    std::vector<Vector3> _pos;
    std::vector<Vector3> _rot;
    float _timer = 0;

    void Awake() override;
    void Update() override;
    void InstantiateGore(Vector3 _p, float _r);
};

// Switches an effect copy off a fixed time after it was switched on, freeing it for its pool.
class EffectLifetime : public Component {
    TB_COMPONENT(EffectLifetime)
public:
    float _lifetime = 2;

    void OnEnable() override;
    void Update() override;

private:
    float _endTime = 0;
};

class InstanceManager : public Component {
    TB_COMPONENT(InstanceManager)
public:
    static Ref<InstanceManager> _instance;
    static constexpr int kGoreCount = 5;

    Ref<LevelManager> _level;
    Ref<GameObject> _gore;
    InstancePool _Blood, _BloodFloor, _WaterFloor, _WaterSplash, _sharkPoison;
    std::vector<Ref<GorePrefab>> _gores;
    int32_t currentGore = 0;
    bool _useGore = true;
    bool _useBlood = true;
    bool _useWaterPuddle = true;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RefreshOptions();
    void InstantiateGore(Vector3 _pos, float _rot);
    void InstantiateBlood(Vector3 _pos);
    void InstantiateWaterPuddle(Vector3 _pos);
    void InstantiateWaterSplash(Vector3 _pos, float _delay);
};

}  // namespace tb::game
