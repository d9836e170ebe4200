#pragma once
// A lighter controllable shark on one rigid body: camera-relative steering with the main
// controller's speed law, a jump from the ground, automatic hops on land and self-righting.

#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

namespace tb {
class Camera;
}

namespace tb::game {

class RaycapsuleHeight;

class SharkController2 : public Component {
    TB_COMPONENT(SharkController2)
public:
    bool _swimControl = false;  // kinematic: steering then has no effect
    Ref<RaycapsuleHeight> _groundD;
    Ref<Rigidbody> _rigidbody;
    Ref<Camera> _cam;
    float _minSpeed = 420;
    float _speed = 520;
    float _jumpForce = 100;
    Vector3 _rotationFix;       // degrees applied after the look rotation, to match the model
    Vector3 _forward{0, 0, 1};  // the body's local forward
    Vector3 _up{0, 1, 0};       // the body's local up
    float _cooldownLand = 0;
    float speedLerp = 0;

    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override;
};

}  // namespace tb::game
