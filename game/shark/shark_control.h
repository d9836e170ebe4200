#pragma once
// The player shark's controller on the shark's root object. It turns the stick and buttons into
// motion of the jointed body's root (the armature): keeps it afloat, upright and turned towards
// where the player steers; decides each fixed step whether the shark is in the water, on land or in
// the air; drains and refills oxygen (which is its health); and handles traps, death, jumps, hops
// on land, the stunt flip and the pogo jump.
//
// The armature's own axes: +X is the nose, +Y the right side, +Z the back. Direction() maps the
// conventional forward, right and up onto them.

#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/physics/rigidbody.h"
#include "game/shark/sensors.h"
#include "game/shark/shark_combat.h"

namespace tb {
class Camera;
}

namespace tb::game {

class SharkSkillManager;
class SharkPhysics;
class SharkAnim;
class LevelManager;
struct SoundSource;

class SharkControl : public Component {
    TB_COMPONENT(SharkControl)
public:
    Ref<SharkSkillManager> _sharkSkill;
    Ref<SharkPhysics> _physics;
    Ref<SharkAnim> _animator;
    GroundDetctor _groundDetector;
    float _accurateGroundHeight = 1;
    Ref<RayCapsule> _headWallDetector;
    float o2Health = 100;
    float confused = 0;
    Ref<GameObject> _confusedParticle;
    float _minSpeed = 250;
    float _speed = 500;
    AnimationCurve _speedCurve = AnimationCurve::Default();
    float _jumpForce = 100;
    float _crawlJumpForce = 100;
    SharkCombat _combat;
    std::vector<Vector3> points;
    Vector3 centerOfMass;
    float depthBeforeSubmerged = 1;
    float dispacementAmount = 3;
    float waterDrag = 0.99f;
    float waterAngularDrag = 0.5f;
    int32_t _tutorialMode = 0;
    bool _static = false;
    bool _dead = false;
    bool _grounded = false;
    bool _isJumping = false;
    bool _inWater = false;
    bool _inAir = false;
    bool _inLand = false;
    bool _inCombat = false;
    bool _inConfused = false;
    bool _flipped = false;
    bool _usingBooster = false;
    bool _usingOxygenTank = false;
    bool _inWaterOnce = false;
    bool _offLand = false;
    bool _pauseOxygen = false;
    bool _pauseWaterParticles = false;
    Ref<Camera> _cam;
    Ref<LevelManager> _level;
    Ref<Rigidbody> _rigidbody;
    Ref<Rigidbody> _headRigibody;
    float _diving = 0;
    Vector2 _landOffset;
    Vector3 lastInputDir;
    bool _mirror = false;
    bool deadOnce = false;
    bool stuntJump = false;
    float _groundedTimer = 0;
    float confusedCooldown = 0;
    float _biteCooldown = 0;
    float _jumpCooldown = 0;
    float _scaleMultiplier = 0;
    float originalVel = 0;
    float _wetPuddleTimer = 0;
    float _stuntRotate = 0;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    Vector3 Direction(Vector3 _dir, bool _exact) const;
    Vector3 InputDirection() const;
    void ForceMovePos(Vector3 _pos, float _rot);
    void StuntJump();
    void PogoJump();
    void Jump();
    void LandJump();
    void UpdateMovement(Vector2 _input);
    void Boyancy();
    void AntiFlip(float _weight);
    void UpdateAnim();
    Sequence Bite();

private:
    Sequence ForceMoveSequence(Vector3 pos, float rot);
    void PlayAtShark(SoundSource& source, int clip = -1, float volume = 1);
    void SplashAtShark();
    float GrowthScale() const;
};

}  // namespace tb::game
