#pragma once
// Sweep sensors: what lies below, what lies ahead, what overlaps a capsule. They carry no game
// rules; their readers decide what a hit means.

#include <vector>

#include "engine/core/object.h"
#include "engine/physics/physics.h"

namespace tb::game {

namespace detail {
// Moves a smoothed slope angle towards target along the shorter arc, at 4 per second.
void SmoothSlopeAngle(float& smoothAngle, float target);
// The pitch (0..360) of the direction along a surface, across the sensor's right axis.
float SlopeAngleOf(Vector3 sensorRight, Vector3 hitNormal);
}  // namespace detail

// A downward sphere cast owned by the shark controller, run once per fixed step.
struct GroundDetctor {
    Ref<Transform> transform;  // the frame 'center' is given in; the cast is world down regardless
    Vector3 center;
    float radius = 0.5f;
    float distance = 2.0f;
    uint32_t layers = 0;

    float height = 2.0f;  // hit distance, or 'distance' after a miss
    Vector3 _hitPoint;
    float _smoothAngle = 0;
    Ref<Transform> _hitTransform;

    void UpdateDetector();
    Vector3 centerPos() const;
    bool _isWater() const { return _hitPoint.y < -0.15f; }
    float SlopeAngle() const { return _smoothAngle; }
};

// Sweeps a sphere along its own forward axis when asked (the head's wall check).
class RayCapsule : public Component {
    TB_COMPONENT(RayCapsule)
public:
    Vector3 center;
    float radius = 0.5f;
    float distance = 2.0f;
    uint32_t layers = 0;
    bool localScale = false;

    float height = 0;
    Vector3 _hitPoint;
    Vector3 _hitNormal;  // zero after a miss: that is how readers tell one
    Ref<Transform> _hitTransform;
    float _r = 0.5f, _h = 2.0f;

    void UpdateDetector();
    void UpdateVariables();
    Vector3 centerPos() const;
    float SlopeAngle() const { return 0; }
};

// Sweeps a sphere along a set direction every frame and keeps a grounded flag.
class RaycapsuleHeight : public Component {
    TB_COMPONENT(RaycapsuleHeight)
public:
    Vector3 center;
    Vector3 dir{0, -1, 0};
    float radius = 0.5f;
    float distance = 2.0f;
    uint32_t layers = 0;

    float height = 2.0f;
    bool grounded = false;
    float _hitDistance = 0;
    Vector3 _hitPoint;
    Color col{0, 0, 1, 1};  // red after a hit, green after a miss (for debug drawing)
    RaycastHit hit;
    float _smoothAngle = 0;

    void Update() override;
    void Cast();
    Vector3 centerPos() const;
    bool _isWater() const { return _hitPoint.y < -0.15f; }
    float SlopeAngle() const { return _smoothAngle; }
};

// Lists the colliders overlapping a capsule when asked.
class HitCapsule : public Component {
    TB_COMPONENT(HitCapsule)
public:
    float radius = 0.5f;
    float height = 2.0f;
    uint32_t m_LayerMask = 0;
    bool centre = false;  // centred on the object, else starting at it and reaching up its up axis
    bool localScale = false;

    bool hit = false;
    std::vector<Ref<Collider>> hits;
    float _r = 0.5f, _h = 2.0f;

    bool ForceCheck();
    bool ForceCheck(Vector3 position);
    Vector3 Points(bool up) const;
};

}  // namespace tb::game
