/*
 * Drives a single-body shark from the stick and jump button. The late update takes the jump and
 * eases speedLerp towards a value for water, air or land; the fixed step multiplies its steering
 * by that value, then handles righting, land hops and turning. Both need the body and ground
 * sensor that Start looks up, and return without them.
 */
#include "game/shark/shark_controller2.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/foundation/input_manager.h"
#include "game/shark/body_helpers.h"
#include "game/shark/sensors.h"

namespace tb::game {

void SharkController2::Start() {
    int shark = Layers::NameToLayer("Shark");
    // Turns off collisions between all objects on this layer, not just this shark's own parts. A
    // negative index means the layer does not exist.
    if (shark >= 0) Physics::IgnoreLayerCollision(shark, shark, true);
    _rigidbody = gameObject()->GetComponent<Rigidbody>();
    _groundD = gameObject()->GetComponent<RaycapsuleHeight>();
    _cam = Camera::main();
}

void SharkController2::LateUpdate() {
    Rigidbody* body = _rigidbody;
    RaycapsuleHeight* ground = _groundD;
    if (!body || !ground) return;
    if (InputManager::JumpInput(InputManager::InputType::GetButtonDown) && ground->grounded)
        body->AddForce(Vector3::up() * _jumpForce, ForceMode::VelocityChange);
    // Full speed in water or air, 0.75 while rising from land and 0.1 when resting on it. From 1
    // towards 0.1, a frame of 0.02 s gives 1 - 0.9 * 0.03 = 0.973.
    float target =
        (ground->_isWater() || !ground->grounded) ? 1.0f : (body->velocity().y >= 1 ? 0.75f : 0.1f);
    speedLerp += (target - speedLerp) * Mathf::Clamp01(1.5f * Time::deltaTime());
}

void SharkController2::FixedUpdate() {
    Rigidbody* body = _rigidbody;
    RaycapsuleHeight* ground = _groundD;
    if (!body || !ground) return;
    const float dt = Time::fixedDeltaTime();
    body->SetIsKinematic(_swimControl);

    const bool onLand = ground->grounded && !ground->_isWater();
    // Time counts towards a hop only on dry ground; in water or air it starts over each step.
    if (!onLand) _cooldownLand = 0;
    const float weight = ground->grounded ? 1000.0f : 150.0f;
    if (ground->grounded) _cooldownLand += dt;

    AddUprightTorque(body, (body->rotation() * _up).normalized(), weight);

    Vector2 stick = InputManager::LStick();
    Vector3 camRight = _cam ? _cam->transform()->right() : Vector3::right();
    Vector3 camForward = _cam ? _cam->transform()->forward() : Vector3::forward();
    Vector3 d = camRight * stick.x + camForward * stick.y;
    d.y = 0;
    d = d.normalized();

    float yaw = body->rotation().eulerAngles().y;
    Vector3 h = (Quaternion::Euler(0, yaw, 0) * _forward.normalized()).normalized();
    float s = _minSpeed + (_speed - _minSpeed) * Mathf::Clamp01(1.0f - std::fabs(Vector3::Dot(d, h)));
    Vector3 v = body->velocity();
    // No horizontal momentum is kept, so letting go of the stick stops the shark at once.
    body->SetVelocity({speedLerp * dt * d.x * s, v.y, speedLerp * dt * d.z * s});

    if (_cooldownLand > 1.2f && onLand && v.y <= 1 && stick.magnitude() > 0.5f) {
        body->AddForce(Vector3::up() * 90.0f, ForceMode::VelocityChange);
        _cooldownLand = 0;
    }
    if (d != Vector3::zero()) {
        Quaternion target = Quaternion::LookRotation(d, Vector3::up()) * Quaternion::Euler(_rotationFix);
        body->MoveRotation(Quaternion::Slerp(body->rotation(), target, 2.0f * dt));
    }
}

}  // namespace tb::game
