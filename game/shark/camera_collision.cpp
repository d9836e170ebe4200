/*
 * Sweeps a sphere along the line to the wanted camera position and returns either that position or
 * the sphere's centre where it first touched.
 */
#include "game/shark/camera_collision.h"

#include "engine/physics/physics.h"

namespace tb::game {

Vector3 CameraCollision::CheckCollision(Vector3 from, Vector3 to, Transform* /*mainCam*/) {
    const Vector3 delta = to - from;
    const float distance = delta.magnitude();
    // Too short a line has no usable direction; the sweep is then skipped and 'to' returned.
    const Vector3 direction = distance > 0.00001f ? delta / distance : Vector3::zero();
    RaycastHit hit;
    colliding = distance > 0.00001f &&
                Physics::SphereCast(from, _sphereRadius, direction, hit, distance, mask,
                                    QueryTriggerInteraction::Ignore) &&
                hit.distance <= distance;
    const Vector3 result = colliding ? from + direction * hit.distance : to;
    return result;
}

}  // namespace tb::game
