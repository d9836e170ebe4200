/*
 * Serves effect requests by reusing copies: a request advances a ring index, then places and shows
 * the copy found there. InstanceManager fills the particle and floor rings in Awake and the gore
 * bursts in Start, which also reads the stored options into the flags that gate blood, gore and
 * puddles. A particle copy comes back from its ring stopped, and PlayEffect then starts it with
 * the caller's delay.
 */
#include "game/level/instance_manager.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "game/level/effect_parts.h"
#include "game/level/level_manager.h"

namespace tb::game {

Ref<InstanceManager> InstanceManager::_instance;

namespace {

constexpr const char* kPoolRootName = "Prefab_Pool";
constexpr float kFloorHeight = -10;  // floor decals project onto the sand; only x and z count

Transform* PoolRoot() {
    if (GameObject* root = GameObject::Find(kPoolRootName)) return root->transform();
    return GameObject::Create(kPoolRootName)->transform();
}

ParticleSystem* ParticleOf(GameObject* go) {
    return go ? go->GetComponentInChildren<ParticleSystem>(true) : nullptr;
}

// A composed effect starts all its parts together; a plain one just its particle system.
void PlayEffect(ParticleSystem* particle, float delay) {
    if (EffectBurst* burst = particle->GetComponentInParent<EffectBurst>()) return burst->Play(delay);
    // Set on every play, because a reused copy would otherwise keep the delay of its previous use.
    particle->startDelay = delay;
    particle->Play();
}

}  // namespace

// ---- InstancePool

void InstancePool::InitiatePool() {
    // A filled ring stays as it is, so a second call adds no copies. Without a prefab the ring
    // stays empty and requests return null.
    if (!_pool.empty()) return;
    GameObject* prefab = _prefab;
    if (!prefab) return;
    Transform* root = PoolRoot();
    for (int i = 0; i < _count; ++i) {
        GameObject* copy = Instantiate(prefab, root);
        copy->SetActive(false);
        _pool.emplace_back(copy);
    }
}

GameObject* InstancePool::InstantiatePool(Vector3 _pos, Quaternion _rot) {
    if (_pool.empty() || _count <= 0) return nullptr;
    // The index moves before it is used, so from 0 a ring of five hands out copies 1, 2, 3, 4, 0,
    // then 1 again.
    currentPrefab = (currentPrefab + 1) % static_cast<int32_t>(_pool.size());
    GameObject* copy = _pool[currentPrefab];
    if (!copy) return nullptr;
    // Placed before it switches on, and switched off first when still showing, so that every part
    // starts afresh where it now is (floor patches settle onto the ground as they switch on).
    copy->SetActive(false);
    copy->transform()->SetPositionAndRotation(_pos, _rot);
    copy->SetActive(true);
    return copy;
}

ParticleSystem* InstancePool::InstantiatePoolParticle(Vector3 _pos, Quaternion _rot) {
    GameObject* copy = InstantiatePool(_pos, _rot);
    ParticleSystem* particle = ParticleOf(copy);
    if (EffectBurst* burst = copy ? copy->GetComponent<EffectBurst>() : nullptr) burst->Stop();
    if (particle) particle->Stop(true);  // placed, not yet playing: the caller sets it up and plays
    return particle;
}

// ---- EffectLifetime

void EffectLifetime::OnEnable() {
    // Runs again whenever the pool switches the copy off and on, so a reused copy gets its full
    // lifetime instead of the old deadline.
    _endTime = Time::time() + _lifetime;
}

void EffectLifetime::Update() {
    if (Time::time() >= _endTime) gameObject()->SetActive(false);
}

// ---- GorePrefab

void GorePrefab::Awake() {
    // The pieces' starting poses, kept index for index with _joints; a missing piece gets zeros so
    // that later entries stay aligned.
    _pos.clear();
    _rot.clear();
    for (GameObject* piece : _joints) {
        _pos.push_back(piece ? piece->transform()->localPosition() : Vector3::zero());
        _rot.push_back(piece ? piece->transform()->localEulerAngles() : Vector3::zero());
    }
}

void GorePrefab::Update() {
    if (Time::time() > _timer) gameObject()->SetActive(false);
}

void GorePrefab::InstantiateGore(Vector3 _p, float _r) {
    gameObject()->SetActive(true);
    transform()->SetPositionAndRotation(_p, Quaternion::Euler(0, _r, 0));
    if (ParticleSystem* spray = _particle) PlayEffect(spray, 0);
    _timer = Time::time() + 10;
    // The last burst may have scattered the pieces, so each returns to its recorded pose. The
    // second bound stops the loop at the poses Awake recorded.
    for (size_t i = 0; i < _joints.size() && i < _pos.size(); ++i)
        if (GameObject* piece = _joints[i]) {
            piece->transform()->SetLocalPositionAndRotation(_pos[i], Quaternion::Euler(_rot[i]));
            piece->SetActive(true);
        }
    // A 2 hides pieces 0 and 1 and shows 2, a 3 does the opposite, and other values show all
    // three.
    const int r = Random::Range(0, 4);
    auto show = [this](size_t i, bool on) {
        if (i < _joints.size())
            if (GameObject* piece = _joints[i]) piece->SetActive(on);
    };
    if (r == 2) {
        show(0, false), show(1, false), show(2, true);
    } else if (r == 3) {
        show(0, true), show(1, true), show(2, false);
    } else {
        show(0, true), show(1, true), show(2, true);
    }
    const Vector3 centre = _p + Vector3::up() * 2;
    // Passing false leaves out inactive pieces, so this must follow the choice above. Clearing the
    // velocity first keeps a reused piece from adding its old motion to the new impulse.
    for (Rigidbody* body : gameObject()->GetComponentsInChildren<Rigidbody>(false)) {
        body->SetVelocity(Vector3::zero());
        body->AddExplosionForce(10, centre, 5, 0.5f, ForceMode::Impulse);
    }
}

// ---- InstanceManager

void InstanceManager::Awake() {
    _instance = this;
    for (InstancePool* pool : {&_sharkPoison, &_Blood, &_BloodFloor, &_WaterFloor, &_WaterSplash})
        pool->InitiatePool();
}

void InstanceManager::OnDestroy() {
    // Cleared only while it still points here, so that destroying an old manager doesn't drop a
    // newer one that has registered itself.
    if (_instance == this) _instance = nullptr;
}

void InstanceManager::Start() {
    _level = LevelManager::_instance;
    _gores.clear();
    if (GameObject* gore = _gore)
        for (int i = 0; i < kGoreCount; ++i) {
            GameObject* copy = Instantiate(gore);
            if (GorePrefab* burst = copy->GetComponent<GorePrefab>()) _gores.emplace_back(burst);
            copy->SetActive(false);
        }
    RefreshOptions();
}

void InstanceManager::RefreshOptions() {
    // A stored 0 shows neither blood nor gore, 1 blood only, 2 or more both. Wet effects run the
    // other way: 0 turns puddles on.
    const int gore = ReadStoredInt(StoredInts::Gore);
    _useGore = gore > 1;
    _useBlood = gore > 0;
    _useWaterPuddle = ReadStoredInt(StoredInts::WetEffects) == 0;
}

void InstanceManager::InstantiateGore(Vector3 _pos, float _rot) {
    if (!_useGore || _gores.empty()) return;
    currentGore = (currentGore + 1) % static_cast<int32_t>(_gores.size());
    if (GorePrefab* burst = _gores[currentGore]) burst->InstantiateGore(_pos, _rot);
}

void InstanceManager::InstantiateBlood(Vector3 _pos) {
    if (!_useBlood) return;
    if (ParticleSystem* blood = _Blood.InstantiatePoolParticle(_pos, Quaternion::identity()))
        PlayEffect(blood, 0);
    if (_useWaterPuddle) _BloodFloor.InstantiatePool({_pos.x, kFloorHeight, _pos.z}, Quaternion::identity());
}

void InstanceManager::InstantiateWaterPuddle(Vector3 _pos) {
    if (_useWaterPuddle) _WaterFloor.InstantiatePool({_pos.x, kFloorHeight, _pos.z}, Quaternion::identity());
}

void InstanceManager::InstantiateWaterSplash(Vector3 _pos, float _delay) {
    // Looked up again while the link is null, for a splash requested before Start or before the
    // level registered.
    if (!_level) _level = LevelManager::_instance;
    if (!_level) return;
    // One above the sea there; a dry point (whose surface reads 0) gets height 1.
    const float h = _level->IsInWater(_pos) ? _level->WaterSurface(_pos, 1) : 1.0f;
    if (ParticleSystem* splash =
            _WaterSplash.InstantiatePoolParticle({_pos.x, h, _pos.z}, Quaternion::identity()))
        PlayEffect(splash, _delay);
}

}  // namespace tb::game
