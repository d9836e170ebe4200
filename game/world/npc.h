#pragma once
// One beachgoer: stands, sits, lies, walks, swims or rides a jet ski as its spawn point says, moves on
// the level's walkable mesh through its navigation agent, panics when the shark comes close to
// somebody, and dies when its health runs out. Every reaction comes from the population controller's
// distance tests, from being bitten, or from a knocked chair; people never watch the shark themselves.

#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/material.h"

namespace tb {
class Animation;
class NavMeshAgent;
class Renderer;
}  // namespace tb

namespace tb::game {

class NPCManager;
class NPCPath;
class NPCPoint;
class NPCVehicle;
struct NPCSpawnPoint;

class NPC : public Component {
    TB_COMPONENT(NPC)
public:
    enum class NPC_State { Standing = 0, Action = 1, Walking = 2, Swimming = 3, Scared = 4 };
    enum class Gender { Male = 0, Female = 1 };

    int32_t _id = 0;  // negative: the mission's unique target
    Gender _gender = Gender::Male;
    NPC_State _state = NPC_State::Standing;
    int32_t health = 100;
    std::vector<Ref<Renderer>> _skin;  // 0 the full-detail body, 1 the low-detail body
    int32_t _propIndex = -1;           // material slot of the hand-held or worn prop; -1 none
    Ref<GameObject> _propPrefab;       // the loose copy thrown when the prop is knocked away
    int32_t _propType = 0;
    Ref<NPCPath> _path;
    int32_t _currentPathPoint = 0;
    bool _waterPath = false;
    Ref<Animation> _anim;  // on the model root, whose pose stands for the body's

    // Where the jaw is pulled to, above the model root: sitting or lying, wading or swimming, standing.
    // The template sets them to fit its model's size.
    float _biteHeightAction = 1, _biteHeightWater = -1, _biteHeightStanding = 3;

    void Awake() override;
    void FixedUpdate() override;

    void InitializeNPC(NPCPoint* _info, NPCSpawnPoint& _spawner);
    void SetVariation(const MaterialPtr& _lod0, const MaterialPtr& _lod1);
    void MakeScared(int _type, bool damage);
    void MakeScream();
    void Damage(bool _explode);
    Vector3 _biteLocation() const;

    // Read by tests and the population's bookkeeping.
    NavMeshAgent* agent() const;
    NPCVehicle* vehicle() const;
    float screamCooldown() const { return _screamCooldown; }
    float stuckTimer() const { return _obstucleStuckTimer; }
    // Chooses the agent's next destination; the zero vector keeps the current one.
    Vector3 _destination();

private:
    void DettachProp(bool _off);
    void CheckWater();
    void Splash(Vector3 at, float delay);
    void ChangeSkinLayer(int layer);
    void PlayAnimation(std::string_view _animation, bool _crossfade, bool _queued);
    bool IsPlaying(std::string_view clip) const;
    Vector3 FleePoint();
    Transform* ModelRoot() const;

    Ref<GameObject> _actionProp;
    int32_t _propRotation = 0;
    Ref<NavMeshAgent> _agent;
    Ref<NPCVehicle> _vehicle;
    Ref<NPCManager> _npcManager;
    Ref<GameObject> _npcParent;
    float _obstucleStuckTimer = 0;
    float _defaultSpeed = 0;
    float _screamCooldown = 0;
};

}  // namespace tb::game
