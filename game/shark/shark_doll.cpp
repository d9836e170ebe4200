/*
 * Drives a chain of jointed bodies from an animated copy of the skeleton, using one weight that
 * eases to 1 in water and to 0.15 out of it. Update reads the ground sensor, picks the drag values
 * and shapes the animator's wave. FixedUpdate turns that state into springs, joint targets and
 * body limits. Start has to come first, because the joint targets need the rest rotations it
 * records.
 */
#include "game/shark/shark_doll.h"

#include "engine/core/time.h"
#include "game/shark/joint_extensions.h"
#include "game/shark/sensors.h"
#include "game/shark/shark_anim.h"
#include "game/shark/shark_physics.h"

namespace tb::game {

void SharkDoll::Start() {
    _startRots.clear();
    // An empty joint slot still gets an entry, so index b means the same link in both lists.
    for (const auto& j : _joints)
        _startRots.push_back(j ? j->transform()->localRotation() : Quaternion::identity());
}

void SharkDoll::Update() {
    const float dt = Time::deltaTime();
    // Without a sensor both flags are false and the shark counts as airborne.
    const bool water = _ground && _ground->_isWater();
    const bool grounded = _ground && _ground->grounded;
    if (water) {
        _activeRagdollWeight += (1 - _activeRagdollWeight) * Mathf::Clamp01(dt);
        _drag = 1;
        _angularDrag = 0.1f;
        if (_hips) _hips->SetDrag(1);
    } else {
        // Time in the air arms the flip and the first grounded frame spends it, so resting on land
        // does not flip again.
        if (!grounded) {
            mirrorOnce = true;
        } else if (mirrorOnce) {
            mirrorOnce = false;
            _mirror = !_mirror;  // a new bend side at every landing
        }
        _drag = 0.1f;
        _angularDrag = 0.5f;
        _activeRagdollWeight += (0.15f - _activeRagdollWeight) * Mathf::Clamp01(dt);
        if (_hips) _hips->SetDrag(0.1f);
    }
    if (_hips) _hips->SetAngularDrag(_angularDrag * 5);

    SharkAnim* anim = _animator;
    if (!anim || !_hips) return;
    anim->transform()->SetRotation(Quaternion::LookRotation(_hips->transform()->right(), Vector3::up()));
    // Speeds up to 2 count as rest and 12 or more as full: at 7, n is 0.5.
    float n = Mathf::Clamp01(Mathf::Max(_hips->velocity().magnitude() - 2, 0) / 10);
    anim->waveSpeed = _speedCurve.Evaluate(n) * 9 + 2;
    _diving = Mathf::MoveTowards(_diving, grounded ? 0.0f : -5.0f, 5 * dt);
    anim->headOffset.y = 2 * _diving;
    anim->tailOffset.y = _diving;
    Vector2 target = (grounded && !water) ? Vector2(-11, -25) : Vector2(0, 0);
    if (_mirror) target = -target;
    _landOffset += (target - _landOffset) * Mathf::Clamp01(8 * dt);
    anim->headOffset.x = -_landOffset.x;
    anim->tailOffset.x = _landOffset.x;
    anim->tailOffset.z = _landOffset.y;
}

void SharkDoll::FixedUpdate() {
    for (size_t b = 0; b < _joints.size(); ++b) {
        ConfigurableJoint* joint = _joints[b];
        if (!joint) continue;
        // Only the spring follows the weight: 5000 becomes 750 at 0.15, while the damper stays at
        // 100.
        const float k = (b < 3 ? _headSpring : (b < 9 ? _spring : _wingSpring)) * _activeRagdollWeight;
        const float d = b < 3 ? _headDamper : _damper;
        detail::SetLinkDrive(joint, k, d);
        if (_activeRagdollWeight > 0 && b < _animationJoints.size() && _animationJoints[b] &&
            b < _startRots.size()) {
            Quaternion a = _animationJoints[b]->localRotation();
            // The blend is passed as the start rotation, not as the target. At weight 1 it is the
            // real rest rotation, so the full animated pose is asked for; near 0 it nearly equals
            // the target, which leaves the joint close to rest.
            ConfigurableJointExtensions::SetTargetRotationLocal(
                joint, a, Quaternion::Lerp(a, _startRots[b], _activeRagdollWeight));
        }
        detail::LimitLinkBody(joint->gameObject()->GetComponent<Rigidbody>(), _drag, _angularDrag,
                              _velocityLimit, _angularVelocityLimit,
                              b < 3 ? static_cast<const Rigidbody*>(_hips) : nullptr);
    }
}

}  // namespace tb::game
