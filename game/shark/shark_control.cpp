/*
 * Runs the shark in two beats that share one set of state flags. The fixed step senses ground and
 * water first, then applies buoyancy, steering and upright torque from the result; the late update
 * uses the same flags for buttons, trap and oxygen timers, pose offsets and sounds. A bite runs as
 * a sequence across several fixed steps and holds steering off through _inCombat. Lunges set
 * originalVel, steering keeps that share of the horizontal velocity, and the late update drains
 * it. Both updates do nothing while _rigidbody is empty; Awake takes it from the physics body.
 */
#include "game/shark/shark_control.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/foundation/input_manager.h"
#include "game/level/hud_manager.h"
#include "game/level/instance_manager.h"
#include "game/level/level_manager.h"
#include "game/level/sound_manager.h"
#include "game/shark/body_helpers.h"
#include "game/shark/shark_anim.h"
#include "game/shark/shark_physics.h"
#include "game/shark/shark_skill_manager.h"
#include "game/shark/shark_skin.h"
#include "game/world/population.h"

namespace tb::game {

using Button = InputManager::InputType;

// The fixed turn that carries the armature's +X (nose) to forward, +Y to right and +Z (back) to up.
static const Quaternion kArmatureFromWorld = Quaternion::Euler(-90, -90, 0);

// Without a physics body the scale reads 0, which gives the buoyancy offset, speed multiplier and
// placement height of an ungrown shark.
float SharkControl::GrowthScale() const {
    return _physics ? _physics->_scale : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Creation and first frame

void SharkControl::Awake() {
    _pauseWaterParticles = false;
    if (_physics) {
        _rigidbody = _physics->_armature;
        // A chain shorter than three links has no head joint: the armature then takes the head's jumps.
        const auto& joints = _physics->_joints;
        Rigidbody* head =
            joints.size() > 2 && joints[2] ? joints[2]->gameObject()->GetComponent<Rigidbody>() : nullptr;
        _headRigibody = head ? head : static_cast<Rigidbody*>(_rigidbody);
    }
    if (_rigidbody) {
        _rigidbody->SetCenterOfMass(centerOfMass);
        _rigidbody->SetUseGravity(false);  // gravity is spread over the buoyancy points instead
    }
    confused = 0;
}

void SharkControl::Start() {
    _cam = Camera::main();
    _level = LevelManager::_instance;
    _sharkSkill = FindObjectOfType<SharkSkillManager>();
    // The bite point leaves the shark's hierarchy but keeps its world position; as a child it
    // would travel with the body it has to pull. Only a jaw spring added before Start runs is
    // handled here.
    if (_combat._jawSpring) {
        if (Rigidbody* jaw = _combat._jawSpring->connectedBody()) jaw->transform()->SetParent(nullptr, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Fixed step

void SharkControl::FixedUpdate() {
    if (!_rigidbody) return;
    _level = LevelManager::_instance;
    const float now = Time::time();

    _groundDetector.UpdateDetector();
    _grounded = _groundDetector.height < _accurateGroundHeight;

    // Water wins over ground, so a shark resting on the sea bed counts as in water. Exactly one of
    // the three flags is true afterwards.
    _inWater = _level && _level->IsInWater(_rigidbody->position());
    _inLand = !_inWater && _grounded;
    _inAir = !_inWater && !_grounded;

    // A jump ends only once the shark has stopped rising, is past the cooldown and touches ground
    // or water. The cooldown keeps the first steps, when the shark is still near the ground, from
    // counting as a landing. stuntJump is cleared only here, so a stunt needs _isJumping set as
    // well.
    if (_isJumping && _rigidbody->velocity().y <= 0 && now > _jumpCooldown && (_grounded || _inWater)) {
        _isJumping = false;
        stuntJump = false;
    }

    // AntiFlip runs last and sets _flipped, so UpdateMovement works with the value from the step
    // before.
    Boyancy();
    UpdateMovement(InputManager::LStick());

    // The righting strength grows with originalVel, up to 2000 at 1. In water with originalVel at
    // 0.5 it is 900 + 1100 * 0.5 = 1450.
    float base = _inWater ? 900.0f : 400.0f;
    AntiFlip(stuntJump ? 2000.0f : base + (2000.0f - base) * Mathf::Clamp01(originalVel));
}

void SharkControl::Boyancy() {
    BuoyancySettings s{depthBeforeSubmerged, dispacementAmount, waterDrag, waterAngularDrag};
    // The points rise along the shark's back as it grows.
    ApplyBuoyancy(_rigidbody, _rigidbody->position(), _rigidbody->rotation(), points,
                  {0, 0, 0.5f * GrowthScale()}, s, _level, 0);
}

void SharkControl::UpdateMovement(Vector2 _input) {
    // During a bite the sequence turns the body itself, and steering would overwrite the velocity
    // the jaw spring gives it. lastInputDir also keeps its old value through this return.
    if (_dead || _inCombat) return;
    if (_inConfused) originalVel = 0;

    // Only the stick's direction counts, not how far it is pushed.
    Vector3 camRight = _cam ? _cam->transform()->right() : Vector3::right();
    Vector3 camForward = _cam ? _cam->transform()->forward() : Vector3::forward();
    Vector3 d = camRight * _input.x + camForward * _input.y;
    d.y = 0;
    d = d.normalized();
    lastInputDir = d;

    Vector3 h = (Quaternion::Euler(0, transform()->eulerAngles().y, 0) * Direction(Vector3::forward(), false))
                    .normalized();
    // Speed depends on the angle between steering and h: along it, either way, gives _minSpeed,
    // and a right angle gives _speed. With 250 and 500, a dot product of 0.5 gives 375.
    float s = _minSpeed + (_speed - _minSpeed) * Mathf::Clamp01(1.0f - std::fabs(Vector3::Dot(d, h)));

    const float dt = Time::fixedDeltaTime();
    // The step length is part of the velocity here, not of a distance: 500 with a step of 0.02 s
    // and a multiplier of 1 is 10 units per second. Changing the fixed step therefore changes the
    // swimming speed.
    Vector3 t = d * (s * _scaleMultiplier * dt);
    if (!_inWater) t *= 0.75f;
    // The factors stack: on land the shark keeps 0.75 * 0.1 = 0.075 of its water speed.
    if (_flipped || _inLand) t *= 0.1f;

    Vector3 look = d;
    if (_inConfused) {
        look = Vector3::zero();
        t *= 0.01f;
    }
    // A zero look also blocks the turn and the land hop below, not just the movement.
    if (_tutorialMode == 3 || _static) {
        look = Vector3::zero();
        t = Vector3::zero();
    }

    // The vertical velocity is never steered; momentum keeps part of the horizontal one.
    Vector3 v = _rigidbody->velocity();
    // At 0 the steered velocity replaces the horizontal one outright; at 1 steering has no effect,
    // which is what lets a lunge carry. With a steered 10, a current 20 and k at 0.5, the result
    // is 15.
    float k = Mathf::Clamp01(originalVel);
    _rigidbody->SetVelocity({t.x + (v.x - t.x) * k, v.y, t.z + (v.z - t.z) * k});

    if (look != Vector3::zero() && !_flipped && !stuntJump) {
        Quaternion target = Quaternion::LookRotation(look, Vector3::up()) * kArmatureFromWorld;
        _rigidbody->MoveRotation(Quaternion::Slerp(_rigidbody->rotation(), target, 2.0f * dt));
    }

    // The hop needs more than 0.3 s of gathered ground time, which LandJump resets, so holding the
    // stick on land gives a series of separate hops.
    if (_inLand && look.magnitude() > 0.1f && v.y <= 1 && _groundedTimer > 0.3f && !_usingBooster) LandJump();

    // This has to follow SetVelocity, which would otherwise wipe it out. With originalVel at 0 the
    // horizontal velocity is replaced on the next step, so the push does not build up.
    if (_usingBooster) {
        Vector3 nose = _rigidbody->transform()->right();
        nose.y = 0;
        _rigidbody->AddForce(nose.normalized() * (2500.0f * dt), ForceMode::VelocityChange);
    }
}

void SharkControl::AntiFlip(float _weight) {
    if (_weight <= 0 || _dead) return;
    _flipped = false;
    Vector3 u = Direction(Vector3::up(), false);
    Vector3 f = Direction(Vector3::forward(), false);
    Vector3 target;
    // The stunt supplies its own target from the rotation angle, so the torque chases a full turn
    // instead of holding the shark level.
    if (stuntJump) {
        float yaw = _rigidbody->transform()->eulerAngles().y;
        target = Quaternion::Euler(_stuntRotate, yaw, 0) * Vector3::up();
    } else {
        // Nose up while rising, down while falling, by up to about 26.6 degrees.
        target = u + f * Mathf::Clamp(_rigidbody->velocity().y / 30.0f, -0.5f, 0.5f);
    }
    target = target.normalized();
    // The limit is a dot product below 0.15, a tilt of more than about 81 degrees. During a stunt
    // this holds from roughly 81 to 279 degrees of rotation, and steering is cut to a tenth
    // meanwhile.
    if (std::fabs(1.0f - Vector3::Dot(target, Vector3::up())) > 0.85f) _flipped = true;
    AddUprightTorque(_rigidbody, target, _weight);
}

// ---------------------------------------------------------------------------------------------
// Per frame, after everyone's updates

void SharkControl::LateUpdate() {
    if (!_rigidbody) return;
    const float dt = Time::deltaTime();
    const float now = Time::time();

    UpdateAnim();
    Jump();

    const float scale = GrowthScale();
    // The speed bonus stops at a growth scale of 0.35. The multiplier starts at 0, so the shark
    // cannot steer until the first late update has run.
    _scaleMultiplier = Mathf::Min(scale + 1.0f, 1.35f);
    _groundDetector.center = {0, 0, scale < 0 ? 0.0005f : 0.0005f - 0.0025f * Mathf::Clamp01(scale)};

    _inConfused = confused > 0;
    // The trap value runs down to -1 instead of stopping at 0, so the HUD still receives a value
    // at or below zero. Untouched, a value of 30 lasts three seconds, or thirty in tutorial mode
    // 4; each accepted press takes off 10, at most one every 0.2 s.
    if (confused > -1) {
        confused -= (_tutorialMode == 4 ? 1.0f : 10.0f) * dt;
        if (InputManager::BreakFreeInput(Button::GetButtonDown) && now > confusedCooldown) {
            confusedCooldown = now + 0.2f;
            confused -= 10;
        }
        if (HUDManager::_instance) HUDManager::_instance->SetBreakFreeFillValue(confused);
    }
    if (GameObject* effect = _confusedParticle) effect->SetActive(_inConfused);
    if (_physics) _physics->SetInOutWater(_inWater || _inConfused, _dead);

    const float vy = _rigidbody->velocity().y;
    if (_grounded && vy <= 1) _groundedTimer += dt;

    if (!_static && !_pauseOxygen) {
        if (_inWater)
            o2Health += dt * (_sharkSkill ? _sharkSkill->_healthRegenerationSpeed() : 0.0f);
        else if (!_usingOxygenTank)
            o2Health -= dt * (_sharkSkill ? _sharkSkill->_healthReduceSpeed() : 0.0f);
        // Refilling before the death check keeps the shark alive in the tutorial modes, however
        // long it stays on land.
        if (_tutorialMode >= 1) o2Health = 100;
    }
    // A full value of 1 is gone after half a second, which sets how long a lunge carries before
    // steering takes over again.
    if (originalVel > 0) originalVel = Mathf::Clamp01(originalVel - 2.0f * dt);

    if (o2Health <= 0) {
        _dead = true;
        if (!deadOnce) {
            // A roll about the long axis, once per level.
            _rigidbody->AddTorque(Direction(Vector3::forward(), false) * (15.0f * Time::fixedDeltaTime()),
                                  ForceMode::VelocityChange);
            deadOnce = true;
        }
    }
    o2Health = Mathf::Clamp(o2Health, 0.0f, 100.0f);

    if (!_inCombat && !_dead && !_inConfused && now > _biteCooldown) {
        _combat.SearchNPC();
        if (InputManager::AttackInput(Button::GetButtonDown)) {
            // The cooldown is set before the sequence starts, because a bite with a target
            // replaces it with a shorter one.
            _biteCooldown = now + 0.6f;
            StartSequence(Bite());
        }
    }

    // Entering and leaving the sea.
    if (_inWater && !_inWaterOnce) {
        _inWaterOnce = true;
        _offLand = false;
        if (!_pauseWaterParticles) {
            if (SoundManager::_instance) PlayAtShark(SoundManager::_instance->_waterIn);
            SplashAtShark();
        }
        // A time in the past means no puddle. Leaving the water opens a window of 20 seconds in
        // which landings leave one.
        _wetPuddleTimer = now - 1;
    } else if (!_inWater && _inWaterOnce) {
        _inWaterOnce = false;
        if (!_static && !_pauseWaterParticles) {
            if (SoundManager::_instance) PlayAtShark(SoundManager::_instance->_waterOut);
            SplashAtShark();
        }
        _offLand = true;
        _wetPuddleTimer = now + 20;
    }

    // _offLand arms a single landing effect: jumps and leaving the water set it, and entering the
    // water cancels it.
    if (_offLand && _inLand && vy <= 0) {
        _offLand = false;
        // The fall speed sets the volume, held between 0.3 and 1: falling at 3 units per second
        // gives 0.6.
        float v = std::fabs(vy / 5.0f);
        if (SoundManager::_instance)
            PlayAtShark(SoundManager::_instance->_sharkLand, -1, v < 0.3f ? 0.3f : Mathf::Min(v, 1.0f));
        if (now < _wetPuddleTimer && InstanceManager::_instance)
            InstanceManager::_instance->InstantiateWaterPuddle(_rigidbody->position());
    }

    if (stuntJump) _stuntRotate = Mathf::Min(_stuntRotate + 400.0f * dt, 360.0f);
}

void SharkControl::UpdateAnim() {
    SharkAnim* anim = _animator;
    if (!anim) return;
    const float dt = Time::deltaTime();
    anim->transform()->SetRotation(Quaternion::LookRotation(_rigidbody->transform()->right(), Vector3::up()));
    // Speeds up to 2 count as still and 12 or more as full speed, so 7 reads the curve at 0.5.
    float n = Mathf::Clamp01(Mathf::Max(_rigidbody->velocity().magnitude() - 2.0f, 0.0f) / 10.0f);
    anim->waveSpeed = _speedCurve.Evaluate(n) * 9.0f + 2.0f;

    _diving += ((_inAir ? -5.0f : 0.0f) - _diving) * Mathf::Clamp01(4.0f * dt);
    anim->tailOffset.y = _diving;
    anim->headOffset.y = 2.0f * _diving;

    Vector2 c;
    if (_inLand && !_usingBooster) c = _mirror ? Vector2(11, 25) : Vector2(-11, -25);
    // Gasping on land, struggling in a trap.
    float gasp = Mathf::Clamp01((40.0f - o2Health) / 40.0f);
    // Below 40 oxygen the gasp grows as the rest runs out: at 20 it is 0.5 and the wave speed 2.5.
    // The sine swings the land flop from side to side; c is zero off land, so there only the wave
    // changes.
    if (!_inWater && o2Health < 40) {
        float g = _inConfused ? 1.0f : gasp;
        anim->waveSpeed = 5.0f * g;
        c = c * std::sin(g * Time::time());
    } else if (_inConfused) {
        anim->waveSpeed = 5.0f;
        c = c * std::sin(Time::time());
    }
    // Easing towards c hides the jump when _mirror flips or the shark leaves the ground. Head and
    // tail take opposite signs.
    _landOffset += (c - _landOffset) * Mathf::Clamp01(8.0f * dt);
    anim->headOffset.x = -_landOffset.x;
    anim->tailOffset.x = _landOffset.x;
    anim->tailOffset.z = _landOffset.y;
}

// ---------------------------------------------------------------------------------------------
// Jumps

void SharkControl::Jump() {
    if (_static || _tutorialMode == 1 || _tutorialMode == 3) return;
    if (!InputManager::JumpInput(Button::GetButtonDown)) return;
    if (!(_grounded || _inWater) || _inConfused || Time::time() <= _jumpCooldown) return;
    _jumpCooldown = Time::time() + 0.2f;
    _isJumping = true;

    // Facing a wall or a ledge (steeper than about 63 degrees), the head takes the jump.
    Rigidbody* body = _rigidbody;
    // The detector is refreshed here because its normal is needed only at the moment of a jump. A
    // zero normal means no wall and leaves the jump to the armature.
    if (RayCapsule* wall = _headWallDetector) {
        wall->UpdateDetector();
        if (wall->_hitNormal != Vector3::zero() &&
            1.0f - Vector3::Dot(wall->_hitNormal, Vector3::up()) > 0.55f && _headRigibody)
            body = _headRigibody;
    }
    body->AddForce(Vector3::up() * _jumpForce, ForceMode::VelocityChange);
    if (SoundManager* sound = SoundManager::_instance) {
        PlayAtShark(sound->_jump, 0);
        PlayAtShark(sound->_woosh);
    }
    _offLand = true;
}

void SharkControl::LandJump() {
    // The test is repeated because this method is public and can be called without going through
    // UpdateMovement.
    if (!_inLand || _usingBooster) return;
    _mirror = !_mirror;  // the body bends to the other side on every hop
    _rigidbody->AddForce(Vector3::up() * (_crawlJumpForce * _scaleMultiplier), ForceMode::VelocityChange);
    if (SoundManager* sound = SoundManager::_instance) {
        PlayAtShark(sound->_jump, 1);
        PlayAtShark(sound->_jump, 2);
    }
    _groundedTimer = 0;
    _offLand = true;
}

// Does not check for ground or water, so the caller decides when a stunt is allowed. _stuntRotate
// starts at 0 and LateUpdate turns it at 400 degrees per second, a full flip in 0.9 s.
void SharkControl::StuntJump() {
    if (!_rigidbody) return;
    stuntJump = true;
    _jumpCooldown = Time::time() + 0.2f;
    _stuntRotate = 0;
    _isJumping = true;
    _rigidbody->AddForce(Vector3::up() * (_jumpForce * 1.5f), ForceMode::VelocityChange);
    if (SoundManager* sound = SoundManager::_instance) {
        PlayAtShark(sound->_jump, 0);
        PlayAtShark(sound->_woosh);
    }
    _offLand = true;
}

// Leaves _isJumping and stuntJump alone, so a bounce neither starts a flip nor ends one. The
// cooldown keeps Jump from adding its own push for 0.2 s.
void SharkControl::PogoJump() {
    if (!_rigidbody) return;
    _rigidbody->AddForce(Vector3::up() * (_jumpForce * 1.5f), ForceMode::VelocityChange);
    if (SoundManager* sound = SoundManager::_instance) {
        PlayAtShark(sound->_jump, 0);
        PlayAtShark(sound->_woosh);
    }
    _groundedTimer = 0;
    _offLand = true;
    _jumpCooldown = Time::time() + 0.2f;
}

// ---------------------------------------------------------------------------------------------
// Queries and placement

Vector3 SharkControl::Direction(Vector3 _dir, bool _exact) const {
    const Transform* a = _rigidbody ? _rigidbody->transform() : transform();
    if (!_exact) {
        if (_dir == Vector3::up()) return a->forward();     // local +Z: the back
        if (_dir == Vector3::right()) return a->up();       // local +Y: the right side
        if (_dir == Vector3::forward()) return a->right();  // local +X: the nose
        return Vector3::zero();
    }
    if (_dir == Vector3::forward()) {
        Vector3 nose = a->right();
        nose.y = 0;
        return nose.normalized();
    }
    return (Quaternion::Euler(0, a->eulerAngles().y, 0) * _dir).normalized();
}

// Falls back to the nose's flat heading when the stick is idle, so callers get a usable direction.
Vector3 SharkControl::InputDirection() const {
    Vector3 d = lastInputDir;
    if (d == Vector3::zero()) {
        Vector3 heading = Direction(Vector3::forward(), false);
        d.x = heading.x;
        d.z = heading.z;
    }
    d.y = 0;
    return d.normalized();
}

void SharkControl::ForceMovePos(Vector3 _pos, float _rot) {
    StartSequence(ForceMoveSequence(_pos, _rot));
}

// The arguments are taken by value because the sequence outlives the call that started it. Waiting
// for the fixed step puts the move in step with physics, and clearing the velocities stops the
// armature from carrying its old motion to the new place.
Sequence SharkControl::ForceMoveSequence(Vector3 pos, float rot) {
    auto fixedStep = WaitForFixedUpdate();
    co_await fixedStep;
    if (!_rigidbody) co_return;
    _rigidbody->SetVelocity(Vector3::zero());
    _rigidbody->SetAngularVelocity(Vector3::zero());
    // A grown shark is placed higher.
    transform()->SetPositionAndRotation(pos + Vector3::up() * (2.0f * GrowthScale()),
                                        Quaternion::Euler(0, rot, 0));
    _rigidbody->transform()->SetLocalPosition(Vector3::zero());
    _rigidbody->transform()->SetLocalEulerAngles({0, 0, -180});
}

namespace {
// However a bite ends (run to its end, its body gone, its object switched off mid-bite), the shark
// leaves combat with its mouth shut and the jaw slack: the victory waits for _inCombat to clear.
struct BiteEnd {
    Ref<SharkControl> shark;
    // Stays empty until the bite has a target; the destructor then has no spring to slacken.
    Ref<SpringJoint> jaw;
    ~BiteEnd() {
        if (SpringJoint* j = jaw) j->spring = 0;
        SharkControl* s = shark;
        if (!s) return;
        s->_inCombat = false;
        if (SharkAnim* anim = s->_animator) anim->OpenMouth = false;
    }
};
}  // namespace

Sequence SharkControl::Bite() {
    if (_static || _tutorialMode == 1 || _tutorialMode == 2 || _tutorialMode == 4) co_return;
    if (_animator) _animator->OpenMouth = true;
    _inCombat = true;
    // Created before the first wait, so each later exit, including the early returns, goes through
    // its destructor.
    BiteEnd end{this, nullptr};
    auto firstStep = WaitForFixedUpdate();
    co_await firstStep;
    if (!_rigidbody) co_return;

    SoundManager* sound = SoundManager::_instance;
    if (sound) PlayAtShark(sound->_woosh);
    Ref<SpringJoint> jaw = _combat._jawSpring;
    Ref<Rigidbody> point = jaw ? jaw->connectedBody() : nullptr;
    NPC* target = _combat._nearestNPC;
    if (!target || !jaw || !point) {
        // Nobody in reach: a snap at the water and a lunge.
        _groundedTimer = 0;
        originalVel = 0.8f;
        _rigidbody->AddForce(Direction(Vector3::forward(), true) * _combat._missLunge, ForceMode::Impulse);
        // Steering comes back at once while the mouth stays open a little longer. originalVel at
        // 0.8 lets the lunge fade over 0.4 s instead of being overwritten on the next step.
        _inCombat = false;
        if (sound) {
            sound->_attack.Play(0.15f, _rigidbody->position(), 0);
            if (_inWater) sound->_attack.Play(0.15f, _rigidbody->position(), 1, 0.5f);
        }
        auto mouthOpen = WaitForSeconds(0.25f);
        co_await mouthOpen;
        if (_animator) _animator->OpenMouth = false;
        co_return;
    }

    _biteCooldown = Time::time() + 0.3f;
    end.jaw = jaw;
    const float step = Time::fixedDeltaTime();
    float s = _combat._startSpring;
    // The loop ends when the spring reaches full strength or the jaw arrives. With the built
    // shark's 60 and 200 it lasts at most (200 - 60) / 200 = 0.7 s.
    while (s < _combat._spring) {
        target = _combat._nearestNPC;  // a person killed meanwhile (an explosion) is no longer pulled to
        if (target) {
            point->transform()->SetPosition(target->_biteLocation());
            point->SetVelocity(Vector3::zero());  // a jump, not a motion: it must not fling the head
        }
        s += _combat._spring * step;
        jaw->spring = s;
        Vector3 headPos = jaw->transform()->position();
        Vector3 bitePos = point->transform()->position();
        if (target && Vector3::Distance(bitePos, headPos) <= _combat._enemyCloseDistance) {
            // Pushing s past the limit makes this the last pass, so the person is damaged once per
            // bite.
            s = _combat._spring + 1;
            target->Damage(_tutorialMode == 3);
            if (sound) PlayAtShark(sound->_bite);
        }
        Vector3 d = headPos - bitePos;
        d.y = 0;
        d = d.normalized();
        Quaternion turn = Quaternion::LookRotation(d, Vector3::up()) * Quaternion::Euler(-90, -90, -90);
        _rigidbody->MoveRotation(Quaternion::Slerp(_rigidbody->rotation(), turn, 4.0f * step));
        auto turnStep = WaitForFixedUpdate();
        co_await turnStep;
        // Each of these can be destroyed while the sequence waits, so they are tested again before
        // the next pass uses them.
        if (!_rigidbody || !jaw || !point) co_return;
    }

    // LateUpdate goes on draining this during the hold below, so when steering returns after 0.2 s
    // about 0.6 of the lunge is still kept.
    originalVel = 1;
    _rigidbody->AddForce(Direction(Vector3::forward(), true) * _combat._biteLunge, ForceMode::Impulse);
    if (_combat.blood)
        _combat.blood(point->transform()->position());
    else if (InstanceManager* effects = InstanceManager::_instance)
        effects->InstantiateBlood(point->transform()->position());
    if (SharkSkin* skin = gameObject()->GetComponentInChildren<SharkSkin>()) skin->_BloodDissolve = 0.8f;
    if (_combat.cameraShake)
        _combat.cameraShake(4, 1, 0);
    else if (LevelManager* level = LevelManager::_instance)
        level->CameraShake(4, 1, 0);
    if (sound) {
        sound->_attack.Play(0.1f, _rigidbody->position(), 0);
        if (_inWater) sound->_attack.Play(0.1f, _rigidbody->position(), 1, 0.5f);
    }
    auto biteHold = WaitForSeconds(0.2f);
    co_await biteHold;

    if (NPCManager* people = NPCManager::_instance; people && _rigidbody)
        people->ScareNearNPCs(_rigidbody->position());
    if (jaw) jaw->spring = 0;
    _inCombat = false;
    if (_animator) _animator->OpenMouth = false;
}

// ---------------------------------------------------------------------------------------------
// Sound and splashes

void SharkControl::PlayAtShark(SoundSource& source, int clip, float volume) {
    Vector3 at = _rigidbody->position();
    if (clip < 0 && volume == 1.0f)
        source.Play(at);
    else if (clip < 0)
        source.Play(at, volume);
    else
        source.Play(at, clip);
}

void SharkControl::SplashAtShark() {
    InstanceManager* effects = InstanceManager::_instance;
    if (!effects) return;
    Vector3 at = _rigidbody->position();
    // The splash appears at the lower of head and armature, so a nose-first dive splashes at the
    // head.
    if (_headRigibody && _headRigibody->position().y < at.y) at = _headRigibody->position();
    effects->InstantiateWaterSplash(at, 0);
}

}  // namespace tb::game
