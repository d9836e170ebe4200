#pragma once
// Self-righting and floating for bodies other than the shark's chain (props, floats, boats), and
// the buoyancy step the shark shares with them.

#include <vector>

#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

namespace tb::game {

class LevelManager;

// Applies gravity spread over sample points, and buoyancy with drag where a point is under the
// sea surface. surfaceAt answers the surface height at a world point (0 for a dry point).
struct BuoyancySettings {
    float depthBeforeSubmerged = 1;
    float dispacementAmount = 3;
    float waterDrag = 0.99f;
    float waterAngularDrag = 0.5f;
};
// Returns whether any point was under water. 'offset' is added to every point (in the body's frame).
bool ApplyBuoyancy(Rigidbody* body, Vector3 bodyPosition, Quaternion bodyRotation,
                   const std::vector<Vector3>& points, Vector3 offset, const BuoyancySettings& settings,
                   const LevelManager* level, float surfaceFix);

// The velocity-change torque that turns 'from' onto world up with the given weight.
void AddUprightTorque(Rigidbody* body, Vector3 from, float weight);

class RigidbodyAntiFlip : public Component {
    TB_COMPONENT(RigidbodyAntiFlip)
public:
    Vector3 _upDir{0, 1, 0};
    float weight = 100;
    bool onlyWhenFlip = false;  // leave bodies lying on their side; right only those past ~107.5 degrees
    bool invert = false;
    Ref<Rigidbody> _rigidbody;

    void Start() override;
    void FixedUpdate() override;
};

class BoyanceWater : public Component {
    TB_COMPONENT(BoyanceWater)
public:
    std::vector<Vector3> points;
    Vector3 centerOfMass;
    float depthBeforeSubmerged = 1;
    float dispacementAmount = 3;
    float waterDrag = 0.99f;
    float waterAngularDrag = 0.5f;
    float _waterSurfaceFix = 0;
    Ref<Rigidbody> _rigidbody;
    bool isInWater = false;
    Ref<LevelManager> _levelManager;

    void Start() override;
    void FixedUpdate() override;
    float WaterLevel(Vector3 /*_point*/) const { return _waterSurfaceFix; }
};

}  // namespace tb::game
