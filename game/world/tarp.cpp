/*
 * A fixed-step proximity check sets _destroy once, which ends further checks and lets the
 * per-frame update shrink the tarp and destroy its object.
 */
#include "game/world/tarp.h"

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "game/level/instance_manager.h"
#include "game/level/level_manager.h"
#include "game/level/sound_manager.h"
#include "game/shark/shark_control.h"

namespace tb::game {

void Tarp::Start() {
    StartSequence(FindShark());
}

// The shark is wired by the level's first frame; looking after a fixed step and that frame's end
// finds it whatever the creation order was.
Sequence Tarp::FindShark() {
    auto fixedStep = WaitForFixedUpdate();
    co_await fixedStep;
    auto endOfFrame = WaitForEndOfFrame();
    co_await endOfFrame;
    if (LevelManager* level = LevelManager::_instance) _shark = level->_sharkControl;
}

void Tarp::FixedUpdate() {
    // Null until FindShark completes, so the tarp stays inert for the first moments.
    SharkControl* shark = _shark;
    if (!shark || _destroy) return;
    Rigidbody* body = shark->_rigidbody;
    // The edge is exclusive: with the default radius of 5, a shark at exactly 5 does not trigger.
    if (!body || Vector3::Distance(body->position(), transform()->position()) >= _radius) return;
    const Vector3 at = transform()->position();
    if (InstanceManager* effects = InstanceManager::_instance) {
        effects->_sharkPoison.InstantiatePoolParticle(at, transform()->rotation());
        effects->InstantiateWaterSplash(at, 0);
    }
    // Set outside the manager checks, so the shark is confused even without effects or sound.
    shark->confused = 100;
    if (SoundManager* sound = SoundManager::_instance) sound->_waterOut.Play(at);
    _destroy = true;
}

void Tarp::Update() {
    if (!_destroy) return;
    // At the default speed of 4, the timer reaches 1 after 0.25 s, where the default curve has
    // fallen to 0.
    _timer += Time::deltaTime() * _scaleSpeed;
    const float s = _curve.Evaluate(_timer);
    transform()->SetLocalScale({s, s, s});
    if (_timer >= 1) Object::Destroy(gameObject());
}

}  // namespace tb::game
