#include "game/world/vehicles.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/particles.h"

namespace tb::game {

void NPCVehicle::Awake() {
    _timer = Random::Range(0.0f, 10.0f);
    _destroyCooldown = 1;
    _pivot = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
}

Vector3 NPCVehicle::_RadiusPos(float _time) const {
    return {std::cos(_time) * _radius.x, 0, std::sin(_time) * _radius.y};
}

void NPCVehicle::Update() {
    Transform* pivot = _pivot;
    if (!pivot) return;
    const float dt = Time::deltaTime();
    const float r = _radius.magnitude();
    if (r > 0) _timer += _speed / r * _destroyCooldown * dt;
    pivot->SetLocalPosition(_RadiusPos(_timer));

    // Looking up at a point above the centre banks the craft into the turn; the quarter turn points
    // it along the ellipse and the tilt fix rolls part of the bank back.
    Vector3 a = transform()->position() + Vector3::up() * r - pivot->position();
    if (a.normalized() != Vector3::zero())
        pivot->SetRotation(Quaternion::LookRotation(a, Vector3::up()) * Quaternion::Euler(0, 90, _tiltFix));

    if (!_destroy) return;
    _destroyCooldown -= 0.35f * dt;
    Quaternion level = Quaternion::Euler(0, pivot->eulerAngles().y, 0);
    pivot->SetRotation(Quaternion::Lerp(level, pivot->rotation(), Mathf::Clamp01(_destroyCooldown)));
    if (AudioSource* engine = _engine) engine->volume = _destroyCooldown * 0.2f;
    if (ParticleSystem* spray = _particles) {
        Object::Destroy(spray->gameObject());
        _particles = nullptr;
    }
    if (_destroyCooldown < 0) {
        if (AudioSource* engine = _engine) Object::Destroy(engine);
        Object::Destroy(this);
    }
}

}  // namespace tb::game
