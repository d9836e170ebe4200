/*
 * Puts people on the beach and answers questions about those still alive. The controller's Start
 * sends the ordinary points through the spawner, and SpawnUniqueNPC does the same for a mission's
 * target; both add the result to SpawnedNPC. The range tests, the scares, the explosion and the
 * drawing detail all walk that one list. A death comes back through RemoveNPCFromList, which
 * shortens the list, updates the tally shared with the run report and hands out the oxygen. Awake
 * has to run before anything is spawned, because it gives the spawner its manager and looks up the
 * layers.
 */
#include "game/world/population.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/report.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "game/foundation/utilities.h"
#include "game/level/level_manager.h"
#include "game/shark/shark_control.h"

namespace tb::game {

Ref<NPCManager> NPCManager::_instance;

// ---------------------------------------------------------------------------------------------
// Routes

Vector3 NPCPath::_nextPath(int32_t& current) {
    // Steps the caller's index, while the direction of a back-and-forth route is kept on the route
    // itself. An empty route leaves the index alone and returns the zero vector.
    const int n = static_cast<int>(_points.size());
    if (n == 0) return Vector3::zero();
    if (_loop) {
        current = current + 1 >= n ? 0 : current + 1;
    } else {
        // With three points, going forward from index 2 gives 3, which is past the end; taking off
        // 2 lands on 1 and sets the backward flag. Going backward from 0 gives -1, and adding 2
        // lands on 1 again, so the end point isn't visited twice in a row.
        current += _pingPong ? -1 : 1;
        if (current > n - 1) {
            current -= 2;
            _pingPong = true;
        } else if (current < 0) {
            current += 2;
            _pingPong = false;
        }
        // A one-point route has nowhere to turn to.
        current = std::clamp(current, 0, n - 1);
    }
    return _points[current];
}

// ---------------------------------------------------------------------------------------------
// Spawning

NPC* NPCSpawnPoint::SpawnNPC(NPCPoint* _point) {
    if (!_point) return nullptr;
    // Negative ids count templates from -1: -1 is template 0 and -3 is template 2. The sign is
    // tested again below to pick the unique look.
    const int index = _point->_id >= 0 ? _point->_id : -_point->_id - 1;
    NPC* prefab = index < static_cast<int>(_NPCPrefabs.size()) ? _NPCPrefabs[index].get() : nullptr;
    if (!prefab) {
        Log::Errorf("Spawn point '{}' names template {}, but the spawner holds {}",
                    _point->gameObject()->name(), index, _NPCPrefabs.size());
        return nullptr;
    }
    GameObject* parent = _NPCParent;
    Transform* at = _point->transform();
    NPC* npc = Instantiate(prefab, at->position(), at->rotation(), parent ? parent->transform() : nullptr);

    // With a single variant there is nothing to avoid repeating: it is always variant 0.
    const int count = static_cast<int>(_variation.size());
    // A unique person takes a draw here too, although it wears the unique material, so with
    // several variants spawning one changes which variant the next person must avoid.
    _lastVariation = count > 1 ? Utilities::NonRepeatatRandom(_lastVariation, 0, count - 1) : 0;
    if (_point->_id < 0) {
        npc->SetVariation(_uniqueVariation, _uniqueLODVariation);
    } else if (count > 0) {
        // A low-detail list shorter than the variant list is allowed: the missing entries fall
        // back to the full-detail material of the same variant.
        MaterialPtr lod1 = _lastVariation < static_cast<int>(_LODVariation.size())
                               ? _LODVariation[_lastVariation]
                               : _variation[_lastVariation];
        npc->SetVariation(_variation[_lastVariation], lod1);
    }
    npc->InitializeNPC(_point, *this);
    return npc;
}

// ---------------------------------------------------------------------------------------------
// The controller

void NPCManager::Awake() {
    _instance = this;
    Spawner._manager = this;
    // A shark assigned beforehand is kept; the scene is searched only when there is none.
    if (!_shark) _shark = FindObjectOfType<SharkControl>();
    // Looked up now rather than on the first frame: a mission may spawn its unique target first.
    _defaultLayer = Layers::NameToLayer("NPC");
    _underWaterLayer = Layers::NameToLayer("NPCUnderWater");
    // The report reads a tally that outlives the level, so a run that ends after it still counts.
    auto tally = _tally;
    RunReport::AddContributor("people_alive", [tally] { return std::to_string(tally->alive); });
    RunReport::AddContributor("kills", [tally] { return std::to_string(tally->kills); });
}

void NPCManager::OnDestroy() {
    // Cleared only while it still names this controller, so a newer one that has already
    // registered itself stays registered.
    if (_instance == this) _instance = nullptr;
}

void NPCManager::Start() {
    const int props = Layers::NameToLayer("NPCProp");
    for (const char* other : {"Shark", "Props", "UnderWaterProps"})
        Physics::IgnoreLayerCollision(props, Layers::NameToLayer(other));
    // The list may already hold a unique target spawned before Start, so its size is added to the
    // number of points.
    SpawnedNPC.reserve(SpawnedNPC.size() + Spawner._points.size());
    for (auto& point : Spawner._points)
        if (NPC* npc = Spawner.SpawnNPC(point)) SpawnedNPC.emplace_back(npc);
    _tally->alive = aliveCount();
}

// Returns null only if no person could be made. Without a prop, or when the bone is missing, the
// person is still spawned, listed and returned, just with empty hands.
NPC* NPCManager::SpawnUniqueNPC(int _id, const NPCUniquePropObject* _prop) {
    if (_id < 0 || _id >= static_cast<int>(Spawner._uniquePoints.size())) {
        Log::Errorf("No unique spawn point {} (the spawner holds {})", _id, Spawner._uniquePoints.size());
        return nullptr;
    }
    NPC* npc = Spawner.SpawnNPC(Spawner._uniquePoints[_id]);
    if (!npc) return nullptr;
    SpawnedNPC.emplace_back(npc);
    _tally->alive = aliveCount();
    GameObject* object = _prop ? _prop->_object.get() : nullptr;
    if (!object) return npc;

    // The prop names a bone of the person's skeleton; it may sit at any depth below the person.
    Transform* bone = npc->transform()->FindDeep(_prop->_bone);
    if (!bone) {
        Log::Warning("Bone can't be find!");
        return npc;
    }
    GameObject* copy = InstantiateObject(object, bone);
    // The offset and angles are local to the bone, so they are set after the copy has been
    // parented to it.
    copy->transform()->SetLocalPosition(_prop->_position);
    copy->transform()->SetLocalEulerAngles(_prop->_rotation);
    return npc;
}

SharkControl* NPCManager::shark() const {
    return _shark;
}
void NPCManager::SetShark(SharkControl* shark) {
    _shark = shark;
}

// Prefers the rigidbody's position over the transform's. With no shark the result is the world
// origin, which callers can't tell from a real position.
Vector3 NPCManager::SharkPosition() const {
    SharkControl* shark = _shark;
    if (!shark) return Vector3::zero();
    return shark->_rigidbody ? shark->_rigidbody->position() : shark->transform()->position();
}

float NPCManager::_sharkDistance(Vector3 _from) const {
    return Vector3::Distance(_from, SharkPosition());
}
// Points from the given place towards the shark and isn't normalised: its length is the distance.
Vector3 NPCManager::_sharkDirection(Vector3 _from) const {
    return SharkPosition() - _from;
}

// Finds the closest person inside both the radius and a cone around the shark's input direction.
// If that direction has unit length, a _fwdDot of 0.5 accepts people up to 60 degrees off it. With
// no input every dot product is 0, so somebody is found only when _fwdDot is negative.
NPC* NPCManager::GetNearestNPC(float _radius, float _fwdDot) const {
    SharkControl* shark = _shark;
    if (SpawnedNPC.empty() || !shark) return nullptr;
    const Vector3 from = SharkPosition();
    const Vector3 v = shark->InputDirection();
    float best = _radius;
    NPC* result = nullptr;
    for (const auto& ref : SpawnedNPC) {
        NPC* npc = ref;
        if (!npc) continue;
        Vector3 to = npc->transform()->position() - from;
        float d = to.magnitude();
        if (d >= _radius) continue;
        // Somebody practically on top of the shark has no usable direction; the zero vector avoids
        // dividing by almost nothing and scores 0 in the cone test.
        Vector3 u = d > 1e-5f ? to / d : Vector3::zero();
        if (Vector3::Dot(v, u) > _fwdDot && d < best) {
            result = npc;
            best = d;
        }
    }
    return result;
}

std::vector<NPC*> NPCManager::InRange(Vector3 from, float radius) const {
    std::vector<NPC*> near;
    for (const auto& ref : SpawnedNPC)
        if (NPC* npc = ref; npc && Vector3::Distance(from, npc->transform()->position()) < radius)
            near.push_back(npc);
    return near;
}

void NPCManager::ScareNearNPCs(Vector3 _from) {
    for (NPC* npc : InRange(_from, _biteScareDistance)) npc->MakeScared(1, true);
}

void NPCManager::ScreamNearNPCs(Vector3 _from) {
    for (NPC* npc : InRange(_from, _biteScareDistance)) npc->MakeScream();
}

// Uses the shorter _scaredDistance (5 by default) around the shark, where a bite scares people
// within _biteScareDistance (20) of the point it is given.
void NPCManager::SharkLanded() {
    for (NPC* npc : InRange(SharkPosition(), _scaredDistance)) npc->MakeScared(0, true);
}

void NPCManager::ExplodeNPC(Vector3 from, float radius) {
    // Each death shortens the list, so the people in range are gathered before anyone is hurt.
    std::vector<Ref<NPC>> hit;
    for (NPC* npc : InRange(from, radius)) hit.emplace_back(npc);
    // An earlier death in this loop may have affected somebody later in the list, so the reference
    // and the health are tested again just before the damage.
    for (auto& ref : hit)
        if (NPC* npc = ref; npc && npc->health > 0) npc->Damage(true);
}

// Takes a dead person off the list and settles the consequences. Somebody who isn't listed is
// ignored, so a second call for the same person counts no second kill. The list and both tallies
// are up to date before the hook runs, so a listener sees the new numbers.
void NPCManager::RemoveNPCFromList(NPC* _npc) {
    auto it = std::find_if(SpawnedNPC.begin(), SpawnedNPC.end(),
                           [_npc](const Ref<NPC>& r) { return r.get() == _npc; });
    if (it == SpawnedNPC.end()) return;
    SpawnedNPC.erase(it);
    ++_kills;
    _tally->kills = _kills;
    _tally->alive = aliveCount();
    if (hooks.killed) hooks.killed(_npc);
    if (LevelManager* level = LevelManager::_instance) {
        level->Quest_AddNPCKills(_npc);
        // The level takes whole oxygen points, so a fractional _killOxygen is cut down: 7.5 gives
        // 7. Without a level the shark gets the full amount, capped at 100: 95 plus 10 ends at
        // 100.
        level->AddO2(static_cast<int>(_killOxygen));
    } else if (SharkControl* shark = _shark) {
        shark->o2Health = Mathf::Min(shark->o2Health + _killOxygen, 100.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Detail by distance from the camera

void NPCManager::LateUpdate() {
    UpdateDetail();
}

void NPCManager::UpdateDetail() {
    Camera* cam = Camera::main();
    const Vector3 eye = cam ? cam->transform()->position() : Vector3::zero();
    const bool headless = Engine::config().headless;
    for (const auto& ref : SpawnedNPC) {
        NPC* npc = ref;
        if (!npc) continue;
        // With no camera the distance is infinite, which fails both tests below and leaves
        // everybody hidden and unanimated.
        float d = cam ? Vector3::Distance(eye, npc->transform()->position()) : Mathf::Infinity;
        bool visible = d < _cullDistance;
        bool near = d < _lodDistance;
        // Headless runs draw only the odd screenshot: the people near the camera are enough to pose.
        bool animate = headless ? near : visible;
        if (Animation* anim = npc->_anim; anim && anim->enabled() != animate) anim->SetEnabled(animate);
        for (size_t i = 0; i < npc->_skin.size(); ++i) {
            Renderer* r = npc->_skin[i];
            // With the default distances, somebody 50 away shows skin 1 and hides skin 0, and at
            // 140 both are off. A person with a single skin has nothing to switch to and shows it
            // all the way to the cull distance.
            bool show = visible && (npc->_skin.size() < 2 || (i == 0 ? near : !near));
            if (r && r->enabled() != show) r->SetEnabled(show);
        }
    }
}

}  // namespace tb::game
