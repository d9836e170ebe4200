#pragma once
// A person's legs: a crowd agent on the level's navigation mesh that moves the object it sits on.
//
// The agent joins the crowd when enabled and leaves it when disabled (a disabled agent moves
// nothing and forgets its path). It steers towards its destination, avoids the other agents at
// the chosen quality, and each frame (the animation stage, before clips play) writes the object's
// world position and, unless turned off, turns it towards where it walks. Moving the object by
// hand puts the agent there, like Warp.

#include <cstdint>

#include "engine/core/object.h"

namespace tb {

class NavigationService;

enum class ObstacleAvoidanceType { None, Low, Medium, High };

class NavMeshAgent final : public Component {
    TB_COMPONENT(NavMeshAgent)
public:
    NavMeshAgent() = default;
    NavMeshAgent(const NavMeshAgent& other);  // copies the settings, not the place in the crowd

    // Settings (take effect at once when the agent is in the crowd)
    float speed() const { return settings_.speed; }
    void SetSpeed(float metresPerSecond);
    float acceleration() const { return settings_.acceleration; }
    void SetAcceleration(float metresPerSecond2);
    float angularSpeed() const { return settings_.angularSpeed; }  // degrees per second
    void SetAngularSpeed(float degreesPerSecond) { settings_.angularSpeed = degreesPerSecond; }
    float stoppingDistance() const { return settings_.stoppingDistance; }
    void SetStoppingDistance(float metres) { settings_.stoppingDistance = metres; }
    float radius() const { return settings_.radius; }
    void SetRadius(float metres);
    float height() const { return settings_.height; }
    void SetHeight(float metres);
    ObstacleAvoidanceType obstacleAvoidanceType() const { return settings_.avoidance; }
    void SetObstacleAvoidanceType(ObstacleAvoidanceType quality);
    bool updateRotation = true;

    // Movement
    // Plans a path to the nearest point of the mesh near 'target'. False (and nothing changes) when
    // the agent is not in the crowd or no mesh is near the target.
    bool SetDestination(Vector3 target);
    Vector3 destination() const { return destination_; }
    bool hasPath() const;
    bool pathPending() const;
    // Distance left along the path; 0 without a path, infinity while the path is being planned.
    float remainingDistance() const;
    Vector3 velocity() const;
    // True while the agent travels an off-mesh link (a jump, a crossing over an obstacle).
    bool isOnOffMeshLink() const;
    // Placed on the mesh and in the crowd.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    // Puts the agent at the nearest mesh point to 'position' and drops its path.
    bool Warp(Vector3 position);
    // Drops the path; the agent slows to a halt.
    void ResetPath();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationService;
    struct Settings {
        float speed = 3.5f;
        float acceleration = 8.0f;
        float angularSpeed = 120.0f;
        float stoppingDistance = 0.0f;
        float radius = 0.5f;
        float height = 2.0f;
        ObstacleAvoidanceType avoidance = ObstacleAvoidanceType::High;
    };
    // Sets one setting and hands the new settings to the crowd.
    template <class T>
    void Change(T Settings::*field, T value);

    Settings settings_;
    Vector3 destination_;
    // Runtime: the crowd slot and what the service last wrote, so a hand-made move can be noticed.
    NavigationService* service_ = nullptr;
    int crowdIndex_ = -1;
    int listIndex_ = -1;
    bool stopped_ = false;  // within the stopping distance: the crowd no longer steers it
    bool warnedIdle_ = false;
    Vector3 lastWritten_;
    Vector3 pathEnd_;       // where a stopped agent's path ended
    Vector3 linkVelocity_;  // measured while the crowd carries it over a link
    mutable float cachedRemaining_ = 0;
    mutable uint32_t cachedFrame_ = 0;
};

}  // namespace tb
