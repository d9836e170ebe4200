#pragma once
// Rigidbody: puts its object (and the colliders on it and below it) under the physics.
//
// The body follows its object's transform: moving or scaling the object at run time moves or rescales
// the body at the next physics step (a teleport, velocities kept). After each step a dynamic body
// writes its pose back to the transform. Kinematic bodies are moved by the game only (transform,
// MovePosition, MoveRotation) and push dynamic bodies out of the way.

#include <cstdint>

#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace tb {

namespace detail {
class PhysicsWorld;
}

enum class ForceMode {
    Force,           // continuous, mass-scaled: integrates over the step
    Acceleration,    // continuous, ignores mass
    Impulse,         // instant, mass-scaled
    VelocityChange,  // instant, ignores mass
};

// Freezes motion along or about world axes.
enum RigidbodyConstraints : uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class CollisionDetectionMode {
    Discrete,
    Continuous,  // swept each step so small fast bodies do not tunnel through thin geometry
};

class Rigidbody final : public Component {
    TB_COMPONENT(Rigidbody)
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float kg);  // values below 1e-7 are raised to it
    // Per step: v <- v * clamp01(1 - drag * dt), likewise for the angular velocity.
    float drag() const { return drag_; }
    void SetDrag(float d) { drag_ = d < 0 ? 0 : d; }
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);
    uint32_t constraints() const { return constraints_; }
    void SetConstraints(uint32_t flags);
    CollisionDetectionMode collisionDetectionMode() const { return ccd_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    // Angular speed cap in radians per second.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float w) { maxAngularVelocity_ = w < 0 ? 0 : w; }

    // In the object's local space. By default the centre of the colliders' volumes.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(Vector3 w);
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // The body's pose as the physics holds it (the transform's between steps).
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
    // Pushes away from 'centre' with 'force' at the body's closest point, falling off linearly to zero at
    // 'radius' (no falloff when radius is 0). The push comes from 'upwardsModifier' below the centre,
    // which lifts bodies. Bodies farther than radius are left alone.
    void AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // Applied at the next step: kinematic bodies move there through the step (pushing what is in the
    // way), dynamic ones are placed there.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool customCenterOfMass_ = false;
    uint32_t constraints_ = kFreezeNone;
    CollisionDetectionMode ccd_ = CollisionDetectionMode::Discrete;
    Vector3 centerOfMass_;
    // Kept while no physics world holds the body, handed over when it joins one.
    Vector3 velocity_, angularVelocity_;

public:
    detail::PhysicsLink<detail::BodyRecord> link;
};

}  // namespace tb
