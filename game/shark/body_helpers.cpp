/*
 * Floats bodies and turns them upright with forces and torques added in the fixed step.
 * BoyanceWater gathers its tuning fields into a BuoyancySettings and passes its points to
 * ApplyBuoyancy, while RigidbodyAntiFlip passes its current up direction to AddUprightTorque. Both
 * components find their rigidbody in Start and do nothing without one.
 */
#include "game/shark/body_helpers.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "game/level/level_manager.h"

namespace tb::game {

bool ApplyBuoyancy(Rigidbody* body, Vector3 bodyPosition, Quaternion bodyRotation,
                   const std::vector<Vector3>& points, Vector3 offset, const BuoyancySettings& s,
                   const LevelManager* level, float surfaceFix) {
    if (!body || points.empty()) return false;
    const Vector3 gravity = Physics::gravity();
    const float n = static_cast<float>(points.size());
    const float dt = Time::fixedDeltaTime();
    bool wet = false;
    for (Vector3 p : points) {
        Vector3 w = bodyPosition + bodyRotation * (p + offset);
        float surface = level ? level->WaterSurface(w, surfaceFix) : 0.0f;
        // The points share one gravity vector equally, applied as a force and so not scaled by the
        // body's mass.
        body->AddForceAtPosition(gravity / n, w, ForceMode::Force);
        if (w.y < surface && surface != 0) {
            wet = true;
            // With depth 1 and amount 3, a point 0.5 under the surface gets 0.5 * 3 = 1.5 times
            // gravity as lift. Unlike the weight above, this is not divided by the point count, so
            // adding points adds lift.
            float k = Mathf::Clamp01((surface - w.y) / s.depthBeforeSubmerged) * s.dispacementAmount;
            body->AddForceAtPosition({0, std::fabs(gravity.y) * k, 0}, w, ForceMode::Force);
            body->AddForce(-body->velocity() * (k * s.waterDrag * dt), ForceMode::Impulse);
            body->AddTorque(-body->angularVelocity() * (k * s.waterAngularDrag * dt), ForceMode::Impulse);
        }
    }
    return wet;
}

void AddUprightTorque(Rigidbody* body, Vector3 from, float weight) {
    if (!body) return;
    Quaternion q = Quaternion::FromToRotation(from, Vector3::up());
    // The quaternion's vector part is the axis times the sine of half the angle: zero when
    // upright, about 0.71 when lying on the side.
    body->AddTorque(Vector3(q.x, q.y, q.z) * (weight * Time::fixedDeltaTime()), ForceMode::VelocityChange);
}

void RigidbodyAntiFlip::Start() {
    _rigidbody = gameObject()->GetComponent<Rigidbody>();
}

void RigidbodyAntiFlip::FixedUpdate() {
    if (!_rigidbody) return;
    Vector3 u = (transform()->rotation() * _upDir).normalized();
    if (invert) u = -u;
    // On its side the dot is 0, so 1 < 1.3 leaves it alone; upside down gives 2 and it is righted.
    if (onlyWhenFlip && 1.0f - Vector3::Dot(u, Vector3::up()) < 1.3f) return;
    AddUprightTorque(_rigidbody, u, weight);
}

void BoyanceWater::Start() {
    _levelManager = LevelManager::_instance;
    _rigidbody = gameObject()->GetComponent<Rigidbody>();
    if (_rigidbody) _rigidbody->SetCenterOfMass(centerOfMass);
}

void BoyanceWater::FixedUpdate() {
    isInWater = false;
    if (!_rigidbody) return;
    BuoyancySettings s{depthBeforeSubmerged, dispacementAmount, waterDrag, waterAngularDrag};
    // Asked afresh each step: the handle taken on the first frame may be gone after a scene change.
    _levelManager = LevelManager::_instance;
    isInWater = ApplyBuoyancy(_rigidbody, transform()->position(), transform()->rotation(), points, {}, s,
                              _levelManager, _waterSurfaceFix);
}

}  // namespace tb::game
