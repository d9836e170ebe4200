#pragma once
// What a contact callback receives. The data is transient: it lives for the duration of the call only;
// copy what you need, never keep a reference to it.

#include <vector>

#include "engine/core/math.h"

namespace tb {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;        // points from the other collider towards this one
    float separation = 0;  // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, none for static geometry
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // Other's velocity minus this one's, taken before the step that made the contact (so an impact
    // reports the approach speed, not the rebound).
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;  // empty on exit
    int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace tb
