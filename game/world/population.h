#pragma once
// The beach's population: spawn points, walking routes, the spawner that dresses each person in a
// colour variant, and the controller that keeps the list of the living. Everything that asks about
// people (the bite's targeting, the bite's scare, explosions, the missions' unique target) goes
// through NPCManager, and every death passes through it on its way to the kill count.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "game/world/npc.h"

namespace tb::game {

class SharkControl;

enum class SpawnAction { Standing = 0, Chair = 1, Walking = 2, Swimming = 3, Jetski = 4 };

// One spawn point; its object's position and rotation are the spawn pose.
class NPCPoint : public Component {
    TB_COMPONENT(NPCPoint)
public:
    int32_t _id = 0;  // template index; negative: unique person using template -_id - 1
    bool _disableProp = false;
    SpawnAction _action = SpawnAction::Standing;
    int32_t _actionID = 0;
    int32_t _pathID = -1;
    Ref<GameObject> _actionProp;  // chair, lounger, float or jet ski
};

// A walking route in world coordinates, looping or walked back and forth.
class NPCPath : public Component {
    TB_COMPONENT(NPCPath)
public:
    std::vector<Vector3> _points;
    bool _loop = true;

    Vector3 _startPath() const { return _points.empty() ? Vector3::zero() : _points[0]; }
    // Advances 'current' one step along the route and returns the point it now names. Walkers who
    // share a back-and-forth route share its direction.
    Vector3 _nextPath(int32_t& current);
    bool pingPong() const { return _pingPong; }

private:
    bool _pingPong = false;  // walking backwards
};

struct NPCSpawnPoint {
    Ref<NPCManager> _manager;
    std::vector<Ref<NPC>> _NPCPrefabs;
    std::vector<Ref<NPCPoint>> _points;
    std::vector<Ref<NPCPoint>> _uniquePoints;
    std::vector<Ref<NPCPath>> _paths;
    Ref<GameObject> _NPCParent;
    std::vector<MaterialPtr> _variation;
    std::vector<MaterialPtr> _LODVariation;
    MaterialPtr _uniqueVariation;
    MaterialPtr _uniqueLODVariation;

    // Null (with a log line naming the point) when the point names no template.
    NPC* SpawnNPC(NPCPoint* _point);
    int lastVariation() const { return _lastVariation; }

private:
    int32_t _lastVariation = 0;
};

// What a mission may hang on its unique target (a hat, a sign), by bone name.
struct NPCUniquePropObject {
    Ref<GameObject> _object;
    std::string _bone;
    Vector3 _position;
    Vector3 _rotation;
};

// Extra listeners for the population's consequences. A death always reaches the level (kill count
// and oxygen); gore and splashes go to the level's effect pools unless a hook takes them instead.
struct PopulationHooks {
    std::function<void(NPC*)> killed;          // after the person left the list, before it is destroyed
    std::function<void(Vector3, float)> gore;  // position, yaw in degrees
    std::function<void(Vector3, float)> waterSplash;  // position, start delay
};

class NPCManager : public Component {
    TB_COMPONENT(NPCManager)
public:
    static Ref<NPCManager> _instance;

    NPCSpawnPoint Spawner;
    std::vector<Ref<NPC>> SpawnedNPC;
    float _stoppingDistance = 2;
    float _scaredDistance = 5;
    float _maxScaredDistance = 20;
    MaterialPtr _cutMaterial;
    float _biteScareDistance = 20;
    int32_t _defaultLayer = 0;
    int32_t _underWaterLayer = 0;
    PopulationHooks hooks;
    // Oxygen a death gives the shark.
    float _killOxygen = 10;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    NPC* SpawnUniqueNPC(int _id, const NPCUniquePropObject* _prop);
    NPC* GetNearestNPC(float _radius, float _fwdDot) const;
    void ScareNearNPCs(Vector3 _from);
    void ScreamNearNPCs(Vector3 _from);
    void ExplodeNPC(Vector3 from, float radius);
    void SharkLanded();
    void RemoveNPCFromList(NPC* _npc);
    float _sharkDistance(Vector3 _from) const;
    Vector3 _sharkDirection(Vector3 _from) const;

    SharkControl* shark() const;
    void SetShark(SharkControl* shark);
    int kills() const { return _kills; }
    int aliveCount() const { return static_cast<int>(SpawnedNPC.size()); }
    // Beyond these distances from the camera a person is drawn in low detail, then not at all and
    // not animated; with no camera (headless runs) nobody is animated.
    float _lodDistance = 40, _cullDistance = 140;

private:
    Vector3 SharkPosition() const;
    // The living people strictly nearer to 'from' than 'radius', in list order.
    std::vector<NPC*> InRange(Vector3 from, float radius) const;
    void UpdateDetail();

    Ref<SharkControl> _shark;
    int _kills = 0;
    struct Tally {
        int alive = 0, kills = 0;
    };
    std::shared_ptr<Tally> _tally = std::make_shared<Tally>();
};

}  // namespace tb::game
