#pragma once
// The navigation service: the level's walkable mesh and the crowd that moves every NavMeshAgent.
//
// The crowd steps once a frame in the engine's animation stage (added before the animation
// service, so clips see where people stand this frame). Loading a new scene drops the mesh; the
// next level loads its own baked file at start.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/nav/nav_mesh.h"

namespace tb {

class NavMeshAgent;

struct NavigationConfig {
    int maxAgents = 256;
    float maxAgentRadius = 1.0f;
    // How far from an agent's object (or a destination) the mesh is searched: half extents, metres.
    Vector3 searchExtents{2.0f, 4.0f, 2.0f};
};

class NavigationService final : public EngineService {
public:
    explicit NavigationService(NavigationConfig config = {});
    ~NavigationService() override;
    const char* Name() const override { return "navigation"; }

    // The service added to the engine, or nullptr.
    static NavigationService* Get() { return Engine::GetService<NavigationService>(); }

    // Loads a baked file; on failure logs "file: reason" and keeps no mesh. This reads the file on
    // the calling thread: a scene that loads in the background reads it in its preload step with
    // NavMesh::Load (safe off the main thread) and hands it over with SetNavMesh when it builds.
    bool LoadNavMesh(const std::string& path);
    // Takes a mesh made in code (tests, tools); agents already enabled join its crowd.
    void SetNavMesh(std::unique_ptr<NavMesh> mesh);
    void UnloadNavMesh();
    const NavMesh* navMesh() const { return mesh_.get(); }

    // Agents in the crowd now.
    int activeAgentCount() const;
    // Steps every agent by dt seconds (the engine does this each frame; benchmarks call it directly).
    void UpdateAgents(float dt);

    void Animate(float dt) override { UpdateAgents(dt); }
    void SceneUnloaded() override { UnloadNavMesh(); }

    struct Impl;

private:
    friend class NavMeshAgent;
    void Register(NavMeshAgent* agent);
    void Unregister(NavMeshAgent* agent);
    bool Place(NavMeshAgent* agent, Vector3 position);
    void Remove(NavMeshAgent* agent);
    void PushSettings(NavMeshAgent* agent);
    bool SetDestination(NavMeshAgent* agent, Vector3 target);
    void ResetPath(NavMeshAgent* agent);
    bool PathPending(const NavMeshAgent* agent) const;
    bool HasPath(const NavMeshAgent* agent) const;
    float RemainingDistance(const NavMeshAgent* agent) const;
    Vector3 Velocity(const NavMeshAgent* agent) const;
    bool OnOffMeshLink(const NavMeshAgent* agent) const;

    NavigationConfig config_;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<Impl> impl_;
    std::vector<Ref<NavMeshAgent>> agents_;  // every enabled agent, in the crowd or waiting for a mesh
    uint32_t frame_ = 1;  // bumped by each crowd step; agents cache their remaining distance by it
};

}  // namespace tb
