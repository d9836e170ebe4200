#pragma once
// The shark's active ragdoll: a chain of jointed bodies whose drives pull every link towards the
// pose of an animated copy of the skeleton. The drives are strong in the water and weak on land,
// so the shark swims with a controlled body and flops when stranded; dead, it goes limp.
//
// Joint index ranges: 0..2 the head (2 is the head itself), 3..8 body and tail, 9.. the fins.

#include <vector>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"

namespace tb::game {

class SharkControl;

namespace detail {
// Drive strength and limited angular motion for one link of the chain.
void SetLinkDrive(ConfigurableJoint* joint, float spring, float damper);
// Drag, speed caps and (for head links, when capYawTo is given) the yaw cap of one link body.
void LimitLinkBody(Rigidbody* body, float drag, float angularDrag, float velocityLimit,
                   float angularVelocityLimit, const Rigidbody* capYawTo);
}  // namespace detail

// What the level shark and the showroom shark share: the chain, its drives and limits.
class SharkBody : public Component {
public:
    Ref<Rigidbody> _armature;
    std::vector<Ref<ConfigurableJoint>> _joints;
    std::vector<Ref<Transform>> _animatedJoints;
    std::vector<Quaternion> _startRots;
    std::vector<Vector3> conectedAnchors;
    float _scale = 0;  // growth, 0..0.75
    Ref<SkinnedMeshRenderer> _sharkBody;
    float _weight = 1;
    float _poseWeight = 1;
    float _spring = 5000;
    float _damper = 100;
    float _headSpring = 5000;
    float _headDamper = 100;
    float _wingSpring = 5000;
    float _drag = 0.1f;
    float _angularDrag = 0.01f;
    float _velocityLimit = 10;
    float _angularVelocityLimit = 10;

    void SetInOutWater(bool _inside, bool _dead);
    void SetKinematic(bool _kinematic, bool _hips);

protected:
    // Collisions inside layer "Shark" off; remember every joint's rest rotation and anchor.
    void CaptureRestPose();
    // One fixed step of drives: armature scale, anchors, springs, targets by poseBlend, body limits.
    void UpdateJoints(float armatureScale, float poseBlend);
    void SetGrowthBlendShape();
};

class SharkPhysics : public SharkBody {
    TB_COMPONENT(SharkPhysics)
public:
    Ref<SharkControl> _sharkController;
    float instantLose = 0;  // fades the animated pose back in after a reset

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    void ZeroVelocity();
    void LoadSharkScale();
};

// The showroom shark: the same body, with growth placement and a small hop.
class SharkSimplePhysics : public SharkBody {
    TB_COMPONENT(SharkSimplePhysics)
public:
    Ref<ParticleSystem> _smallMotionEffect;
    Vector3 _startPos;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    void SetScale(int _value);
    void SmallMotion(bool _headOnly, float _intensity);

private:
    Sequence SmallMotionSequence(bool headOnly, float intensity);
};

// Plays a keyframed clip on the level shark's physics bones (the level's shark intro).
class SharkCustomAnimate : public Component {
    TB_COMPONENT(SharkCustomAnimate)
public:
    Ref<SharkPhysics> _shark;
    std::vector<Ref<Transform>> _physicsJoints;  // 0 is the root
    std::vector<Ref<Transform>> _animateJoints;
    Vector3 _offsetPosition;
    Vector3 _offsetRotation;
    bool _play = false;
    bool _playOnce = false;

    void Start() override;
    void LateUpdate() override;
    void SetPlay(bool _p);
};

}  // namespace tb::game
