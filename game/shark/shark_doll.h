#pragma once
// A self-contained ragdoll shark with its own ground sensor and animation drive: it floats and
// swims its wave in the water and flops from side to side when it lands.

#include <vector>

#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace tb::game {

class SharkAnim;
class RaycapsuleHeight;

class SharkDoll : public Component {
    TB_COMPONENT(SharkDoll)
public:
    float _activeRagdollWeight = 1;
    Ref<SharkAnim> _animator;
    Ref<Rigidbody> _hips;
    Ref<RaycapsuleHeight> _ground;
    std::vector<Ref<ConfigurableJoint>> _joints;
    std::vector<Ref<Transform>> _animationJoints;
    std::vector<Quaternion> _startRots;
    float _spring = 5000, _damper = 100, _headSpring = 5000, _headDamper = 100, _wingSpring = 5000;
    float _drag = 0.1f, _angularDrag = 0.01f;
    float _velocityLimit = 10, _angularVelocityLimit = 10;
    AnimationCurve _speedCurve = AnimationCurve::Default();
    float _diving = 0;
    Vector2 _landOffset;
    bool _mirror = false;
    bool mirrorOnce = false;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace tb::game
