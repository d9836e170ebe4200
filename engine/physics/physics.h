#pragma once
// The physics service and its queries.
//
// Add the service once with Engine::AddService(CreatePhysicsService()). It steps the world exactly once
// per engine fixed step, after every component's FixedUpdate, and then delivers the contact and
// trigger events of that step on the main thread in a fixed order (by the order the colliders were
// enabled).
// Contact and trigger calls go to every component of the collider's object and, when the collider is
// part of a body on another object, of the body's object too; enabled or not, as long as the object is
// active. A collider that is destroyed hears nothing more and is reported to no one; one that is only
// disabled ends its contacts with exit calls at the next step.
//
// Queries see the poses of the last step (and colliders added since); move an object and the query
// sees it after the next step.
//
// Without the service, bodies keep their settings and queries find nothing.

#include <memory>
#include <span>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"

namespace tb {

enum class QueryTriggerInteraction {
    UseGlobal,  // Physics::queriesHitTriggers decides
    Ignore,
    Collide,
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // none for static geometry
    Transform* transform = nullptr;  // the body's transform, else the collider's
    GameObject* gameObject() const;
};

// Every layer except "Ignore Raycast" (2).
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
inline constexpr uint32_t kAllLayers = ~0u;

class Physics {
public:
    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    static inline bool queriesHitTriggers = true;

    // Collisions between two layers (both directions), on by default for every pair.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // The nearest hit along the ray within maxDistance. A ray starting inside a collider does not hit it.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
        uint32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along direction. Colliders the sphere already overlaps at the origin are not
    // reported (test them with OverlapSphere); colliders beyond them are.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching the sphere or the capsule (the segment p0-p1 grown by radius), in the order they
    // were enabled.
    static std::vector<Collider*> OverlapSphere(
        Vector3 centre, float radius, uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(
        Vector3 p0, Vector3 p1, float radius, uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same without allocating: fills 'results' and returns how many were found (at most its size).
    static int OverlapSphereNonAlloc(Vector3 centre, float radius, std::span<Collider*> results,
                                     uint32_t layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapCapsuleNonAlloc(Vector3 p0, Vector3 p1, float radius, std::span<Collider*> results,
                                      uint32_t layerMask = kAllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Solver iterations per step (more keeps long joint chains tighter).
    static int solverIterations();
    static void SetSolverIterations(int n);
};

struct PhysicsConfig {
    Vector3 gravity{0, -9.81f, 0};
    int solverIterations = 20;
};

// The engine service that owns the physics world (one at a time).
std::unique_ptr<EngineService> CreatePhysicsService(const PhysicsConfig& config = {});

}  // namespace tb
