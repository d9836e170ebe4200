/*
 * Runs one beach person from spawning to death. InitializeNPC turns a spawn point into a state, a
 * clip and an agent setup. From then on each fixed step looks for a change between land and water,
 * checks whether the person's prop was moved, and gives the agent the target that _destination
 * picks for the state. A disturbed prop or a hit leads to MakeScared, and Damage removes the
 * person once health runs out. _waterPath is shared by these steps and decides clips, heights and
 * prop offsets.
 */
#include "game/world/npc.h"

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/level/instance_manager.h"
#include "game/level/level_manager.h"
#include "game/level/sound_manager.h"
#include "game/shark/shark_skill_manager.h"
#include "game/world/population.h"
#include "game/world/vehicles.h"

namespace tb::game {

namespace {

// Indexed by the action ID; entry 0 is a null placeholder that the check for 1 to 6 keeps from
// being played.
const char* const kStandingClips[] = {nullptr,    "GlassLay", "Dance", "Laying",
                                      "Sitting1", "Sitting2", "Stand1"};
const char* const kChairClips[] = {"Chair", "Lounge", "Lounge2", "Floater"};

int WholeYaw(const GameObject* go) {
    // Rounding down hides turns within one degree: 90.2 and 90.9 both give 90, while 89.9 to 90.1
    // counts as a change.
    return static_cast<int>(std::floor(go->transform()->eulerAngles().y));
}

}  // namespace

Transform* NPC::ModelRoot() const {
    Animation* anim = _anim;
    return anim ? anim->transform() : transform();
}

NavMeshAgent* NPC::agent() const {
    return _agent;
}
NPCVehicle* NPC::vehicle() const {
    return _vehicle;
}

// ---------------------------------------------------------------------------------------------
// Creation and spawning

void NPC::Awake() {
    _agent = gameObject()->GetComponent<NavMeshAgent>();
    // Taken before InitializeNPC slows the agent, so that MakeScared can return to full speed
    // later.
    _defaultSpeed = _agent ? _agent->speed() : 0.0f;
}

// _info is used unchecked and must not be null. A missing manager is tolerated and just skips the
// layer changes.
void NPC::InitializeNPC(NPCPoint* _info, NPCSpawnPoint& _spawner) {
    _id = _info->_id;
    _npcManager = _spawner._manager;
    _npcParent = _spawner._NPCParent;
    _actionProp = _info->_actionProp;
    NPCManager* manager = _npcManager;
    if (manager) ChangeSkinLayer(manager->_defaultLayer);
    // The starting yaw is what FixedUpdate compares against to notice that the prop was knocked.
    if (GameObject* prop = _actionProp) _propRotation = WholeYaw(prop);
    if (_info->_disableProp) DettachProp(true);

    NavMeshAgent* agent = _agent;
    const int id = _info->_actionID;
    switch (_info->_action) {
        case SpawnAction::Standing:
            _state = NPC_State::Action;
            if (agent) agent->SetEnabled(false);
            // An ID outside the range still leaves the person in the Action state, only without a
            // new clip.
            if (id >= 1 && id <= 6) PlayAnimation(kStandingClips[id], false, false);
            break;
        case SpawnAction::Chair:
            _state = NPC_State::Action;
            if (agent) agent->SetEnabled(false);
            if (id >= 0 && id <= 3) PlayAnimation(kChairClips[id], false, false);
            break;
        case SpawnAction::Walking: {
            _state = NPC_State::Walking;
            if (agent) agent->SetEnabled(true);
            if (id == 0 || id == 1) {
                PlayAnimation("Walk", false, false);
                // With a default speed of 5, IDs 0, 1 and 2 move at 5, 2.5 and 2.
                if (agent) agent->SetSpeed(id == 0 ? _defaultSpeed : _defaultSpeed * 0.5f);
            } else if (id == 2) {
                PlayAnimation("Swim", false, false);
                _waterPath = true;
                if (manager) ChangeSkinLayer(manager->_underWaterLayer);
                if (agent) agent->SetSpeed(_defaultSpeed / 2.5f);
            }
            const auto& paths = _spawner._paths;
            // A path ID out of range gives no path, and a walker without one is told by
            // _destination to stay where it is.
            _path = _info->_pathID >= 0 && _info->_pathID < static_cast<int>(paths.size())
                        ? paths[_info->_pathID].get()
                        : nullptr;
            if (agent) {
                if (NPCPath* path = _path; path && agent->isOnNavMesh())
                    agent->SetDestination(path->_startPath());
                agent->SetObstacleAvoidanceType(ObstacleAvoidanceType::Low);
            }
            break;
        }
        case SpawnAction::Swimming:
            _state = NPC_State::Swimming;
            PlayAnimation("Swim", false, false);
            // Marked as in water from the start, so CheckWater does not treat the first step as an
            // entry. _destination answers with the swimmer's own position, as no path is set.
            _waterPath = true;
            if (manager) ChangeSkinLayer(manager->_underWaterLayer);
            break;
        case SpawnAction::Jetski: {
            _state = NPC_State::Action;
            if (agent) agent->SetEnabled(false);
            PlayAnimation("Jetski", false, false);
            GameObject* craft = _actionProp;
            _vehicle = craft ? craft->GetComponent<NPCVehicle>() : nullptr;
            // Left set, the craft's first turn would look like a knocked prop to FixedUpdate and
            // scare the rider off.
            _actionProp = nullptr;
            if (NPCVehicle* vehicle = _vehicle) {
                // The craft's first child serves as the seat; a craft without children is sat on
                // directly.
                Transform* seat = vehicle->transform()->childCount() > 0 ? vehicle->transform()->GetChild(0)
                                                                         : vehicle->transform();
                transform()->SetParent(seat, true);
                transform()->SetLocalPositionAndRotation({0, -0.71f, -2.2f}, Quaternion::identity());
            }
            break;
        }
    }
}

void NPC::SetVariation(const MaterialPtr& _lod0, const MaterialPtr& _lod1) {
    const MaterialPtr* lods[2] = {&_lod0, &_lod1};
    for (size_t i = 0; i < 2 && i < _skin.size(); ++i) {
        Renderer* r = _skin[i];
        if (!r) continue;
        std::vector<MaterialPtr> m = r->sharedMaterials();
        // Slots 0 and 1 both take the variation, so at least two must exist. Slots from 2 up keep
        // their materials.
        if (m.size() < 2) m.resize(2);
        m[0] = m[1] = *lods[i];
        r->SetSharedMaterials(std::move(m));
    }
}

// ---------------------------------------------------------------------------------------------
// Fixed step

void NPC::FixedUpdate() {
    CheckWater();
    if (GameObject* prop = _actionProp; prop && WholeYaw(prop) != _propRotation) {
        // Dropped first so that one knock scares the person once instead of on each following
        // step.
        _actionProp = nullptr;
        MakeScared(1, false);
    }
    Vector3 target = _destination();
    NavMeshAgent* agent = _agent;
    // Zero stands for no new target, in which case the agent carries on to the one it has.
    if (target != Vector3::zero() && agent && agent->isOnNavMesh()) agent->SetDestination(target);
}

Vector3 NPC::_destination() {
    NavMeshAgent* agent = _agent;
    if (!agent || !agent->enabled()) return Vector3::zero();
    if (agent->isOnOffMeshLink() && !IsPlaying("ScaredStart")) {
        // Crossing a link plays the start clip at once and queues the running clip behind it; the
        // check above keeps this from repeating while the start clip runs.
        PlayAnimation("ScaredStart", false, false);
        PlayAnimation("Scared", true, true);
    }

    // Stuck behind something: a step back and aside.
    Vector3 result;
    const float step = Time::fixedDeltaTime();
    if (agent->velocity().magnitude() < 2) {
        // Slow time adds up over separate moments, as moving fast does not clear it. After more
        // than 2 seconds in total the detour is issued and the count starts again.
        _obstucleStuckTimer += step;
        if (_obstucleStuckTimer > 2) {
            _obstucleStuckTimer = 0;
            float r = Random::Range(-0.5f, 0.5f);
            // With r = 0.5 the detour is 6 units back and 3 to the right.
            result = transform()->position() - (transform()->forward() + transform()->right() * r) * 6.0f;
        }
    }
    NPCManager* manager = _npcManager;
    const float stopping = manager ? manager->_stoppingDistance : 2.0f;

    if (_state == NPC_State::Walking) {
        // Near its goal the walker asks the path for the next point; otherwise result is passed
        // on, which is zero unless a detour was just chosen.
        if (NPCPath* path = _path)
            return agent->remainingDistance() < stopping ? path->_nextPath(_currentPathPoint) : result;
    }
    // The remaining states hold their place by aiming at their own position.
    if (_state != NPC_State::Scared) return transform()->position();

    if (agent->remainingDistance() < stopping) {
        _obstucleStuckTimer = 0;
        return FleePoint();
    }
    return result;
}

Vector3 NPC::FleePoint() {
    NPCManager* manager = _npcManager;
    Vector3 flee;
    if (manager && manager->shark() &&
        manager->_sharkDistance(transform()->position()) < manager->_maxScaredDistance) {
        Vector3 d = manager->_sharkDirection(transform()->position()).normalized();
        float r = Random::Range(-0.5f, 0.5f);
        // The shark's direction is subtracted, so the person runs the opposite way with up to half
        // a unit of sideways drift. FleePoint then scales the result to 15 units.
        flee = transform()->right() * r - d;
    } else {
        flee = Random::onUnitSphere();
    }
    return transform()->position() + flee.normalized() * 15.0f;
}

void NPC::Splash(Vector3 at, float delay) {
    NPCManager* manager = _npcManager;
    // A hook set on the manager replaces the InstanceManager effect; the two do not both run.
    if (manager && manager->hooks.waterSplash)
        manager->hooks.waterSplash(at, delay);
    else if (InstanceManager* effects = InstanceManager::_instance)
        effects->InstantiateWaterSplash(at, delay);
}

void NPC::CheckWater() {
    NavMeshAgent* agent = _agent;
    // Below speed 1 the last known water state is kept, so someone standing at the edge does not
    // flip back and forth.
    if (!agent || agent->velocity().magnitude() < 1) return;
    LevelManager* level = LevelManager::_instance;
    NPCManager* manager = _npcManager;
    SoundManager* sound = SoundManager::_instance;
    // People in the Action or Swimming state still change flag and layer, but without clip, splash
    // or sound.
    const bool quiet = _state == NPC_State::Action || _state == NPC_State::Swimming;
    const Vector3 at = transform()->position();
    const bool inWater = level && level->IsNPCInWater(at);
    // _waterPath doubles as the memory of the last step, so each crossing is handled once.
    if (inWater && !_waterPath) {
        _waterPath = true;
        if (!quiet) {
            PlayAnimation("SwimStart", false, false);
            PlayAnimation("Swim", true, true);
            Splash(at + transform()->forward() * 2.0f, 0.2f);
            if (sound) sound->_waterIn.Play(at);
        }
        if (manager) ChangeSkinLayer(manager->_underWaterLayer);
    } else if (!inWater && _waterPath) {
        _waterPath = false;
        if (!quiet) {
            PlayAnimation("ScaredStart", false, false);
            PlayAnimation("Scared", true, true);
            Splash(at, 0);
            if (sound) sound->_waterOut.Play(at);
        }
        if (manager) ChangeSkinLayer(manager->_defaultLayer);
    }
}

// ---------------------------------------------------------------------------------------------
// Panic, screams, damage

void NPC::MakeScared(int _type, bool damage) {
    // The switch to panic happens once. Later calls skip to the prop check at the end, so a hit
    // can still knock the prop loose from someone already running.
    if (_state != NPC_State::Scared) {
        if (NavMeshAgent* agent = _agent) {
            // Standing, seated and riding people were spawned with the agent off and could not
            // flee without this.
            if (!agent->enabled()) agent->SetEnabled(true);
            agent->SetSpeed(_defaultSpeed);
        }
        if (NPCVehicle* vehicle = _vehicle) {
            GameObject* parent = _npcParent;
            // The rider leaves the seat keeping its world position, loses any tilt but keeps its
            // yaw, and the craft is flagged to go.
            transform()->SetParent(parent ? parent->transform() : nullptr, true);
            transform()->SetLocalEulerAngles({0, transform()->localEulerAngles().y, 0});
            vehicle->_destroy = true;
        }
        // In the water the swimming clip simply goes on.
        if (!_waterPath) {
            if (_type == 1) {
                PlayAnimation("ScaredStart", false, false);
                PlayAnimation("Scared", true, true);
            } else {
                PlayAnimation("Scared", false, false);
            }
        }
        MakeScream();
        if (NavMeshAgent* agent = _agent) agent->SetObstacleAvoidanceType(ObstacleAvoidanceType::Low);
        _state = NPC_State::Scared;
    }
    if (damage) DettachProp(false);
}

void NPC::MakeScream() {
    const float now = Time::time();
    if (now < _screamCooldown) return;
    // After a scream at time 10, further ones are ignored until 12.
    _screamCooldown = now + 2;
    if (SoundManager* sound = SoundManager::_instance) {
        SoundSource& voice = _gender == Gender::Female ? sound->_scaredFemale : sound->_scaredMale;
        voice.Play(Random::Range(0.0f, 0.5f), transform()->position());
    }
}

void NPC::Damage(bool _explode) {
    SharkSkillManager* skills = SharkSkillManager::_instance;
    // An explosion kills outright. Otherwise the attack power loses its fraction, 33.7 taking 33,
    // and counts as 100 when there is no skill manager.
    health = _explode ? 0 : health - static_cast<int32_t>(skills ? skills->_attackPower() : 100.0f);
    NPCManager* manager = _npcManager;
    if (health <= 0) {
        health = 0;
        const Vector3 at = transform()->position();
        if (manager) {
            manager->RemoveNPCFromList(this);
            manager->ScreamNearNPCs(at);
            Transform* root = ModelRoot();
            // In the water the effect is placed 5.5 lower than the model's root.
            Vector3 gore = root->position() - Vector3::up() * (_waterPath ? 5.5f : 0.0f);
            const float yaw = transform()->eulerAngles().y;
            if (manager->hooks.gore)
                manager->hooks.gore(gore, yaw);
            else if (InstanceManager* effects = InstanceManager::_instance)
                effects->InstantiateGore(gore, yaw);
        }
        // The prop has to be thrown before the object is destroyed, as its position and material
        // are read from this person.
        DettachProp(false);
        if (NPCVehicle* vehicle = _vehicle) vehicle->_destroy = true;
        Object::Destroy(gameObject());
        return;
    }
    if (SoundManager* sound = SoundManager::_instance)
        (_gender == Gender::Female ? sound->_painFemale : sound->_painMale).Play(transform()->position());
    MakeScared(0, true);
    // MakeScared resets the speed only on the first scare, so it is set again here for someone
    // already fleeing.
    if (NavMeshAgent* agent = _agent) agent->SetSpeed(_defaultSpeed);
    // On land a hit shows the startled clip even if the person was already in the running one.
    if (!_waterPath && !IsPlaying("ScaredStart")) {
        PlayAnimation("ScaredStart", false, false);
        PlayAnimation("Scared", true, true);
    }
}

Vector3 NPC::_biteLocation() const {
    // The Action state is tested first, so a seated or riding person uses that height even in the
    // water.
    float h = _state == NPC_State::Action ? _biteHeightAction
              : _waterPath                ? _biteHeightWater
                                          : _biteHeightStanding;
    return ModelRoot()->position() + Vector3(0, h, 0);
}

// ---------------------------------------------------------------------------------------------
// Props, layers, clips

void NPC::DettachProp(bool _off) {
    // _propIndex is both the prop's material slot and the sign that it is still held. It becomes
    // -1 below, so a second call does nothing.
    if (_propIndex < 0) return;
    NPCManager* manager = _npcManager;
    for (auto& ref : _skin) {
        Renderer* r = ref;
        if (!r) continue;
        std::vector<MaterialPtr> m = r->sharedMaterials();
        if (_propIndex < static_cast<int>(m.size())) {
            // The prop is part of the skinned mesh, so it is hidden by swapping its slot's
            // material, on each renderer that has that slot.
            m[_propIndex] = manager ? manager->_cutMaterial : nullptr;
            r->SetSharedMaterials(std::move(m));
        }
    }
    _propIndex = -1;
    if (_off) return;
    GameObject* prefab = _propPrefab;
    if (!prefab || _propType < 0 || _propType > 2) return;

    Transform* root = ModelRoot();
    const Vector3 up = Vector3::up();
    Vector3 at = root->position();
    if (_propType == 0) at += up * (_waterPath ? 1.0f : 5.0f);
    if (_propType == 1) at += up * (_waterPath ? -1.0f : 3.0f) - root->right() * 2.0f;
    if (_propType == 2) at += up * (_waterPath ? 0.0f : 4.0f);
    GameObject* copy = InstantiateObject(prefab, at, root->rotation());
    // Props of type 2 stay where they are placed, with no push and no timed removal.
    if (_propType == 2) return;

    if (Rigidbody* body = copy->GetComponent<Rigidbody>()) {
        if (_propType == 0) {
            // Works out to an impulse of 5 up and 3 forward; the other type gets 5 up and 1.5 to
            // the left.
            body->AddForce((up + transform()->forward() * 0.6f) * 5.0f, ForceMode::Impulse);
            body->AddTorque({0, 10, 0}, ForceMode::Impulse);
        } else {
            body->AddForce((up - transform()->right() * 0.3f) * 5.0f, ForceMode::Impulse);
            body->AddTorque({20, 10, 0}, ForceMode::Impulse);
        }
    }
    if (auto* mesh = copy->GetComponent<MeshRenderer>(); mesh && !_skin.empty()) {
        // Slot 0 holds the variation's material, so the thrown copy matches the person it came
        // from.
        if (Renderer* body = _skin[0]; body && !body->sharedMaterials().empty())
            mesh->SetSharedMaterial(body->sharedMaterials()[0]);
    }
    Object::Destroy(copy, 6);
}

void NPC::ChangeSkinLayer(int layer) {
    gameObject()->SetLayer(layer);
    // The renderers may sit on other objects than this one, so their layers are set one by one.
    for (auto& ref : _skin)
        if (Renderer* r = ref) r->gameObject()->SetLayer(layer);
}

bool NPC::IsPlaying(std::string_view clip) const {
    Animation* anim = _anim;
    return anim && anim->IsPlaying(clip);
}

void NPC::PlayAnimation(std::string_view _animation, bool _crossfade, bool _queued) {
    Animation* anim = _anim;
    // A clip that is already playing is left alone, so repeated calls do not restart it; a queued
    // request for that same clip is dropped too.
    if (!anim || anim->IsPlaying(_animation)) return;
    if (_queued && _crossfade)
        anim->CrossFadeQueued(_animation, 0.1f);
    else if (_queued)
        anim->PlayQueued(_animation);
    else if (_crossfade)
        anim->CrossFade(_animation, 0.1f);
    else
        anim->Play(_animation);
}

}  // namespace tb::game
