/*
 * Spins a pickup until the shark comes within reach, then swells it, releases its burst and pays
 * out. FixedUpdate only detects the contact and sets _picked; Update sees the flag, plays the rest
 * and destroys the object. PickupParticles works apart from this and ends particles that come
 * close to its own position.
 */
#include "game/level/powerups.h"

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/level/level_manager.h"
#include "game/shark/shark_control.h"

namespace tb::game {

void Powerups::Start() {
    levelManager = LevelManager::_instance;
    if (LevelManager* level = levelManager) shark_ = level->_sharkControl;
    // Covers a level that is missing or has no shark control yet.
    if (!shark_) shark_ = FindObjectOfType<SharkControl>();
}

void Powerups::FixedUpdate() {
    if (_picked) return;
    SharkControl* shark = shark_;
    Rigidbody* body = shark ? shark->_rigidbody.get() : nullptr;
    if (!body) return;
    if (Vector3::Distance(transform()->position(), body->position()) >= _radius) return;
    _picked = true;
    if (auto* sound = GetComponentInChildren<AudioSource>(true)) sound->Play();
}

void Powerups::Update() {
    if (!_picked) {
        transform()->Rotate({0, 150 * Time::deltaTime(), 0}, Space::World);
        return;
    }
    // Fills in a twelfth of a second, while the scale goes from 1 to 1.5; at 0.5 it is 1.25.
    _pickedTimer = Mathf::Clamp01(_pickedTimer + 12 * Time::deltaTime());
    const float s = 1 + 0.5f * _pickedTimer;
    transform()->SetLocalScale({s, s, s});
    if (_pickedTimer < 1) return;
    if (auto* burst = GetComponentInChildren<ParticleSystem>(true)) {
        // The burst leaves the pickup before the pickup is destroyed, or it would go with it. It
        // keeps its place in the world and is removed after 2 seconds.
        burst->transform()->SetParent(nullptr, true);
        burst->gameObject()->SetActive(true);
        burst->Play();
        Object::Destroy(burst->gameObject(), 2);
    }
    Picked();
    Object::Destroy(gameObject());
}

void Powerups::Picked() {
    LevelManager* level = levelManager;
    if (!level) return;
    if (_type == PickupType::Time)
        level->AddTimer(value);
    else
        level->AddO2(value);
}

void PickupParticles::Start() {
    if (!part) part = GetComponent<ParticleSystem>();
}

void PickupParticles::LateUpdate() {
    ParticleSystem* system = part;
    if (!system) return;
    Camera* camera = _ui ? Camera::main() : nullptr;
    if (_ui && !camera) return;
    const float reach = _ui ? 20.0f : 1.0f;
    const Vector3 target = transform()->position();
    system->GetParticles(particles_);
    bool changed = false;
    for (Particle& p : particles_) {
        if (p.remainingLifetime <= 0 || Vector3::Distance(p.position, target) >= reach) continue;
        p.remainingLifetime = 0;
        p.size = 0;
        _reached = changed = true;
    }
    // Particles are edited in a copy, so nothing changes on screen until it is written back.
    if (changed) system->SetParticles(particles_);
}

void PickupParticles::SetOrigin(Vector3 _pos) {
    ParticleSystem* system = part;
    if (!system) return;
    Vector3 point = _pos;
    if (_ui)
        if (Camera* camera = Camera::main()) {
            // Keeps the effect's own screen depth and takes only x and y from the projected point.
            const float depth = camera->WorldToScreenPoint(system->transform()->position()).z;
            point = camera->WorldToScreenPoint(_pos);
            point.z = depth;
        }
    system->shapePosition = system->transform()->InverseTransformPoint(point);
}

}  // namespace tb::game
