/*
 * Answers spatial questions with physics queries and leaves the results in fields for others to
 * read. The three sweeping sensors store the hit distance and point, or the full length and the
 * sweep's end after a miss, so readers find a usable value either way. Two of them also ease a
 * slope angle from frame to frame, and HitCapsule gathers overlaps instead.
 */
#include "game/shark/sensors.h"

#include <algorithm>

#include "engine/core/time.h"

namespace tb::game {

void detail::SmoothSlopeAngle(float& smoothAngle, float target) {
    // From 10 towards 350, Repeat gives 340, which becomes -20: the angle goes back through zero
    // rather than the long way round. The smoothed value is not wrapped, so it can leave 0..360.
    float d = Mathf::Repeat(target - smoothAngle, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    smoothAngle += d * Mathf::Clamp01(4.0f * Time::deltaTime());
}

float detail::SlopeAngleOf(Vector3 sensorRight, Vector3 hitNormal) {
    // Right crossed with the normal runs along the surface; on flat ground it is level, so the
    // pitch is 0.
    Vector3 along = Vector3::Cross(sensorRight, hitNormal);
    return Quaternion::LookRotation(along).eulerAngles().x;
}

static float LargestScale(const Transform* t) {
    Vector3 s = t->lossyScale();
    return std::max({s.x, s.y, s.z});
}

// ---- GroundDetctor

Vector3 GroundDetctor::centerPos() const {
    // With no transform set, 'center' is taken as a world position.
    return transform ? transform->TransformPoint(center) : center;
}

void GroundDetctor::UpdateDetector() {
    height = distance;
    Vector3 origin = centerPos();
    RaycastHit h;
    if (Physics::SphereCast(origin, radius, Vector3::down(), h, distance, layers)) {
        height = h.distance;
        _hitPoint = h.point;
        Vector3 right = transform ? transform->right() : Vector3::right();
        detail::SmoothSlopeAngle(_smoothAngle, detail::SlopeAngleOf(right, h.normal));
        _hitTransform = h.transform;
    } else {
        _hitPoint = origin + Vector3::down() * distance;
        detail::SmoothSlopeAngle(_smoothAngle, 0);
        _hitTransform = nullptr;
    }
}

// ---- RayCapsule

void RayCapsule::UpdateVariables() {
    // The largest axis sizes the sphere, so a scale of (1, 3, 2) multiplies both radius and
    // distance by 3.
    float s = localScale ? LargestScale(transform()) : 1.0f;
    _r = radius * s;
    _h = distance * s;
}

Vector3 RayCapsule::centerPos() const {
    return transform()->TransformPoint(center);
}

void RayCapsule::UpdateDetector() {
    UpdateVariables();
    height = _h;
    Vector3 origin = centerPos();
    Vector3 forward = transform()->forward();
    RaycastHit h;
    if (Physics::SphereCast(origin, _r, forward, h, _h, layers)) {
        height = h.distance;
        _hitPoint = h.point;
        _hitNormal = h.normal;
        _hitTransform = h.transform;
    } else {
        _hitPoint = origin + forward * _h;
        _hitNormal = Vector3::zero();
        _hitTransform = nullptr;
    }
}

// ---- RaycapsuleHeight

Vector3 RaycapsuleHeight::centerPos() const {
    return transform()->TransformPoint(center);
}

void RaycapsuleHeight::Update() {
    Cast();
}

void RaycapsuleHeight::Cast() {
    _hitDistance = 0;
    grounded = false;
    height = distance;
    Vector3 origin = centerPos();
    // 'dir' is a world direction and does not turn with the object, although 'center' does.
    if (Physics::SphereCast(origin, radius, dir, hit, distance, layers)) {
        _hitDistance = height = hit.distance;
        _hitPoint = hit.point;
        grounded = true;
        detail::SmoothSlopeAngle(_smoothAngle, detail::SlopeAngleOf(transform()->right(), hit.normal));
        col = {1, 0, 0, 1};
    } else {
        _hitPoint = origin + dir * distance;
        detail::SmoothSlopeAngle(_smoothAngle, 0);
        col = {0, 1, 0, 1};
    }
}

// ---- HitCapsule

Vector3 HitCapsule::Points(bool up) const {
    Vector3 axis = transform()->up();
    // These are the centres of the end spheres, hence the radius taken off. Height 2 and radius
    // 0.5 put them 0.5 either side of the middle; uncentred, they sit at 0.5 and 1.5 up the axis.
    Vector3 p = transform()->position() + (up ? axis : -axis) * (_h / 2 - _r);
    if (!centre) p += axis * (_h / 2);
    return p;
}

bool HitCapsule::ForceCheck() {
    float s = localScale ? LargestScale(transform()) : 1.0f;
    // Points reads _r and _h, so they must be set before the overlap query.
    _r = radius * s;
    _h = height * s;
    hits.clear();
    for (Collider* c : Physics::OverlapCapsule(Points(true), Points(false), _r, m_LayerMask))
        hits.emplace_back(c);
    hit = !hits.empty();
    return hit;
}

bool HitCapsule::ForceCheck(Vector3 position) {
    // The object is really moved and stays there after the check.
    transform()->SetPosition(position);
    return ForceCheck();
}

}  // namespace tb::game
