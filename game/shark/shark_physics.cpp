/*
 * Runs the jointed shark body for play and for the showroom, and lets a keyframed clip take it
 * over. SharkBody keeps the shared state: the rest pose captured once in Start, two weights for
 * drive strength and pose, and the drag values. SetInOutWater moves those weights and drags, and
 * UpdateJoints applies them to the chain on each fixed step. The two subclasses differ in how they
 * scale the armature and blend the pose. SharkCustomAnimate makes the bodies kinematic while it
 * writes the bones itself, then hands them back.
 */
#include "game/shark/shark_physics.h"

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "game/shark/joint_extensions.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_skill_manager.h"

namespace tb::game {

namespace {

float Approach(float value, float target, float rate) {
    return value + (target - value) * Mathf::Clamp01(rate);
}

void SetVelocities(Rigidbody* body, Vector3 v, Vector3 w) {
    if (!body) return;
    body->SetVelocity(v);
    body->SetAngularVelocity(w);
}

}  // namespace

void detail::SetLinkDrive(ConfigurableJoint* joint, float spring, float damper) {
    joint->angularXDrive.positionSpring = joint->angularYZDrive.positionSpring = spring;
    joint->angularXDrive.positionDamper = joint->angularYZDrive.positionDamper = damper;
    joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = ConfigurableJointMotion::Limited;
}

void detail::LimitLinkBody(Rigidbody* body, float drag, float angularDrag, float velocityLimit,
                           float angularVelocityLimit, const Rigidbody* capYawTo) {
    // A link without a body is skipped here, so callers can pass the result of GetComponent
    // unchecked.
    if (!body) return;
    body->SetDrag(drag);
    body->SetAngularDrag(angularDrag);
    Vector3 v = body->velocity();
    if (v.magnitude() > velocityLimit) body->SetVelocity(v.normalized() * velocityLimit);
    Vector3 w = body->angularVelocity();
    if (w.magnitude() > angularVelocityLimit) body->SetAngularVelocity(w.normalized() * angularVelocityLimit);
    // A head link cannot yaw faster than the body it sits on.
    if (capYawTo) {
        // Read again, because the speed cap above may just have changed it.
        w = body->angularVelocity();
        float bodyYaw = capYawTo->angularVelocity().y;
        if (w.y > bodyYaw) body->SetAngularVelocity({w.x, bodyYaw, w.z});
    }
}

// ---- SharkBody

void SharkBody::CaptureRestPose() {
    int shark = Layers::NameToLayer("Shark");
    // The links overlap and touch at their joints, so contacts between them would work against the
    // drives. The step is skipped when the lookup gives a negative index.
    if (shark >= 0) Physics::IgnoreLayerCollision(shark, shark, true);
    _startRots.clear();
    conectedAnchors.clear();
    // Empty slots get placeholders, so that _joints, _startRots and conectedAnchors share one
    // index.
    for (const auto& j : _joints) {
        _startRots.push_back(j ? j->transform()->localRotation() : Quaternion::identity());
        conectedAnchors.push_back(j ? j->connectedAnchor() : Vector3::zero());
    }
}

// Applies one step to the whole chain. The armature is scaled first, then each link gets its
// anchor, drive, target and limits. Nothing is remembered between calls, so changes to the weights
// or drags show on the next step.
void SharkBody::UpdateJoints(float armatureScale, float poseBlend) {
    if (_armature) _armature->transform()->SetLocalScale(Vector3::one() * armatureScale);
    const Rigidbody* armature = _armature;
    for (size_t b = 0; b < _joints.size(); ++b) {
        ConfigurableJoint* joint = _joints[b];
        if (!joint) continue;
        const float k = b < 3 ? _headSpring : (b < 9 ? _spring : _wingSpring);
        const float d = b < 3 ? _headDamper : _damper;
        // Scaling the armature must not drag the anchors with it.
        if (b < conectedAnchors.size()) joint->SetConnectedAnchor(conectedAnchors[b]);
        // Spring and damper both follow _weight: at 0.15 a 5000 spring pulls with 750 and a 100
        // damper with 15, and at 0 the link hangs limp.
        detail::SetLinkDrive(joint, k * _weight, d * _weight);
        if (_weight > 0 && b < _animatedJoints.size() && _animatedJoints[b] && b < _startRots.size()) {
            // A blend of 0 aims at the rest pose and 1 at the animated pose; 0.4 goes two fifths
            // of the way.
            Quaternion target = Quaternion::Lerp(_startRots[b], _animatedJoints[b]->localRotation(),
                                                 Mathf::Clamp01(poseBlend));
            ConfigurableJointExtensions::SetTargetRotationLocal(joint, target, _startRots[b]);
        }
        detail::LimitLinkBody(joint->gameObject()->GetComponent<Rigidbody>(), _drag, _angularDrag,
                              _velocityLimit, _angularVelocityLimit, b < 3 ? armature : nullptr);
    }
}

// The weights ease by frame time, so this has to be called continually for them to arrive; a
// single call moves them only one step. The drags switch at once.
void SharkBody::SetInOutWater(bool _inside, bool _dead) {
    const float dt = Time::deltaTime();
    _weight = Approach(_weight, _dead ? 0.0f : (_inside ? 1.0f : 0.15f), dt);
    _poseWeight = Approach(_poseWeight, _dead ? 0.0f : (_inside ? 1.0f : 0.4f), dt);
    _drag = _inside ? 1.0f : 0.1f;
    _angularDrag = _inside ? 0.1f : 0.5f;
    if (_armature) {
        _armature->SetDrag(_inside ? 1.0f : 0.1f);
        _armature->SetAngularDrag(_inside ? 5.0f : 2.0f);
    }
    // Comes last so that death overrides the drags chosen for the medium, in water as well as on
    // land.
    if (_dead) {
        if (_armature) {
            _armature->SetDrag(0.1f);
            _armature->SetAngularDrag(0.01f);
        }
        _drag = 0.1f;
        _angularDrag = 0.01f;
    }
}

// Switches every link that has a body; the armature's own body follows only when _hips is set.
void SharkBody::SetKinematic(bool _kinematic, bool _hips) {
    for (const auto& j : _joints)
        if (j)
            if (Rigidbody* body = j->gameObject()->GetComponent<Rigidbody>())
                body->SetIsKinematic(_kinematic);
    if (_hips && _armature) _armature->SetIsKinematic(_kinematic);
}

void SharkBody::SetGrowthBlendShape() {
    // The shape weight runs against growth: 100 at scale 0, down to 25 at the top scale of 0.75.
    if (_sharkBody) _sharkBody->SetBlendShapeWeight(0, (1.0f - _scale) * 100.0f);
}

// ---- SharkPhysics

void SharkPhysics::Awake() {
    // Done in Awake, so the scale is known before the first fixed step uses it.
    LoadSharkScale();
    _sharkController = gameObject()->GetComponent<SharkControl>();
}

void SharkPhysics::LoadSharkScale() {
    _scale = SharkSkillManager::GrowthFactor(SharkSkillManager::Growth());
    SetGrowthBlendShape();
}

void SharkPhysics::Start() {
    CaptureRestPose();
}

void SharkPhysics::LateUpdate() {
    // Climbs from 0 to 1 in a third of a second, both at the start and after ZeroVelocity.
    instantLose = Mathf::MoveTowards(instantLose, 1.0f, 3.0f * Time::deltaTime());
}

void SharkPhysics::FixedUpdate() {
    // Growth 0 gives an armature scale of 0.9 and growth 0.75 gives 1.35.
    float s = _scale < 0 ? 0.9f : 0.9f + 0.6f * Mathf::Clamp01(_scale);
    // The product lets a reset hold back the animated pose without disturbing _poseWeight, which
    // SetInOutWater owns.
    UpdateJoints(s, _poseWeight * instantLose);
}

// Stops the armature and all links together, since a link left moving would pull on the others
// through its joint. The pose blend then restarts from rest, so the drives do not snap the body
// back into the animation.
void SharkPhysics::ZeroVelocity() {
    SetVelocities(_armature, {}, {});
    for (const auto& j : _joints)
        if (j) SetVelocities(j->gameObject()->GetComponent<Rigidbody>(), {}, {});
    instantLose = 0;
}

// ---- SharkSimplePhysics

void SharkSimplePhysics::Awake() {
    // The unraised position, taken before SetScale can move the armature.
    if (_armature) _startPos = _armature->transform()->position();
}

void SharkSimplePhysics::Start() {
    CaptureRestPose();
}

void SharkSimplePhysics::LateUpdate() {
    // SetScale changes only _scale, so the blend shape picks the new value up here.
    SetGrowthBlendShape();
}

void SharkSimplePhysics::FixedUpdate() {
    UpdateJoints(0.9f + 0.9f * Mathf::Clamp01(_scale), _poseWeight);
}

void SharkSimplePhysics::SetScale(int _value) {
    _scale = SharkSkillManager::GrowthFactor(_value);
    // Height is measured from _startPos, so repeated calls do not add up. Level 2 gives a factor
    // of 0.3 and a lift of 0.54; level 5 gives 0.75 and 1.35.
    if (_armature)
        _armature->transform()->SetPosition(_startPos + Vector3::up() * (1.8f * Mathf::Clamp01(_scale)));
}

void SharkSimplePhysics::SmallMotion(bool _headOnly, float _intensity) {
    StartSequence(SmallMotionSequence(_headOnly, _intensity));
}

// Lifts the head, and unless headOnly is set the link at index 3 too, between two fixed steps.
// Moving them by position keeps the hop the same size whatever the body was doing.
Sequence SharkSimplePhysics::SmallMotionSequence(bool headOnly, float intensity) {
    auto lift = WaitForFixedUpdate();
    co_await lift;
    if (!_joints.empty() && _joints[0]) {
        if (Rigidbody* head = _joints[0]->gameObject()->GetComponent<Rigidbody>()) {
            head->transform()->SetPosition(head->transform()->position() + Vector3::up() * intensity);
            SetVelocities(head, {}, {});
        }
    }
    if (!headOnly && _joints.size() > 3 && _joints[3]) {
        Transform* t = _joints[3]->transform();
        t->SetPosition(t->position() + Vector3::up() * intensity);
    }
    if (_smallMotionEffect) {
        // Stopped first so that a second hop restarts an effect that is still playing.
        _smallMotionEffect->Stop(true);
        _smallMotionEffect->Play();
    }
    // The joints get one physics step to react to the moved links; the speed this leaves is then
    // cleared on the whole chain, so the hop does not turn into a swing.
    auto settle = WaitForFixedUpdate();
    co_await settle;
    for (const auto& j : _joints)
        if (j) SetVelocities(j->gameObject()->GetComponent<Rigidbody>(), {}, {});
}

// ---- SharkCustomAnimate

void SharkCustomAnimate::Start() {
    // True while the bodies belong to physics, false once they have been handed to the clip.
    _playOnce = true;
}

void SharkCustomAnimate::SetPlay(bool _p) {
    _play = _p;
    if (_shark) {
        _shark->SetKinematic(_p, true);
        _shark->ZeroVelocity();
    }
    // The switch has just been made here, so the flag is set to keep LateUpdate from making it a
    // second time. The LateUpdate branches act only when _play is changed directly.
    _playOnce = !_p;
}

void SharkCustomAnimate::LateUpdate() {
    if (_play) {
        if (_playOnce) {
            _playOnce = false;
            if (_shark) _shark->SetKinematic(true, true);
        }
        // Stops at the shorter list, and a pair with either side empty leaves its bone alone.
        for (size_t i = 0; i < _physicsJoints.size() && i < _animateJoints.size(); ++i) {
            Transform* bone = _physicsJoints[i];
            const Transform* key = _animateJoints[i];
            if (!bone || !key) continue;
            Quaternion r = key->localRotation();
            if (i == 0) r = r * Quaternion::Euler(0, 0, -180);
            bone->SetLocalPositionAndRotation(key->localPosition(), r);
        }
        if (!_physicsJoints.empty() && _physicsJoints[0]) {
            Transform* root = _physicsJoints[0];
            // The loop has just rewritten bone 0 from its key, so the offset counts once per frame
            // instead of piling up. This relies on key 0 being set.
            root->SetPosition(root->position() + _offsetPosition);
            root->SetRotation(root->rotation() * Quaternion::Euler(_offsetRotation));
        }
    } else if (!_playOnce) {
        _playOnce = true;
        if (_shark) _shark->SetKinematic(false, true);
    }
}

}  // namespace tb::game
