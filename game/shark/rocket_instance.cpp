/*
 * Flies a launched rocket along its curve and sets off the blast at the end. Initiate fixes the
 * curve and makes flying() true, Update advances the progress until it reaches 1, and Explode then
 * detaches the effects, pushes bodies, reports the blast to the NPC manager and destroys the
 * rocket. The blast object lives on under its own RocketBlast, which scales and removes it.
 */
#include "game/shark/rocket_instance.h"

#include <algorithm>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "game/level/level_manager.h"
#include "game/shark/shark_ability.h"
#include "game/world/population.h"

namespace tb::game {

void RocketInstance::Initiate(Vector3 _point, Vector3 _normal) {
    Transform* t = transform();
    t->SetParent(nullptr, true);
    const Vector3 from = t->position();
    // The floor keeps the division in Update finite, and a value above -1 is also what marks the
    // rocket as flying.
    _distance = Mathf::Max(Vector3::Distance(from, _point), kShortestFlight);
    _timer = 0;
    _s = from;
    _e = _point;
    // The control point lies 12 units ahead of the nose, which makes the curve leave in the
    // direction the rocket faces.
    _b = from + t->forward() * 12.0f;
    _n = _normal;
    if (ParticleSystem* trail = _trail) trail->Play();
}

Vector3 RocketInstance::CurvePoint(float u) const {
    return Vector3::Lerp(Vector3::Lerp(_s, _b, u), Vector3::Lerp(_b, _e, u), u);
}

void RocketInstance::Update() {
    if (!flying()) return;
    // Progress is a share of the straight distance: 50 units at speed 100 adds 2 per second, so
    // the flight takes half a second.
    _timer += _speed / _distance * Time::deltaTime();
    if (_timer < 1) {
        const Vector3 at = CurvePoint(Mathf::Clamp01(_timer));
        const Vector3 next = CurvePoint(Mathf::Clamp01(_timer + 0.05f));
        Quaternion look = transform()->rotation();
        // When the look-ahead point nearly coincides with the current one there is no direction to
        // face, so the old heading stays.
        if ((next - at).sqrMagnitude() > 1e-8f) look = Quaternion::LookRotation(next - at);
        transform()->SetPositionAndRotation(at, look);
        return;
    }
    Explode();
}

void RocketInstance::Explode() {
    transform()->SetPosition(_e);
    if (Transform* blast = _explosion) {
        // Detached first, since the rocket is destroyed below and would take its children with it.
        blast->SetParent(nullptr, true);
        Vector3 away = -_n;
        if (away.sqrMagnitude() < 1e-8f) away = Vector3::down();
        // The -90 degree pitch turns the blast's up axis onto the surface normal, or onto world up
        // when the normal is zero.
        blast->SetRotation(Quaternion::LookRotation(away) * Quaternion::Euler(-90, 0, 0));
        blast->SetPosition(_e + _n * 0.03f);
        blast->SetLocalScale(Vector3::one() * 0.01f);
        blast->gameObject()->SetActive(true);
        if (!blast->gameObject()->GetComponent<RocketBlast>())
            blast->gameObject()->AddComponent<RocketBlast>();
    }
    if (ParticleSystem* trail = _trail) {
        // The smoke already in the air drifts on and thins out by itself.
        trail->transform()->SetParent(nullptr, true);
        trail->Stop();
        Destroy(trail->gameObject(), 3);
    }
    if (LevelManager* level = LevelManager::_instance) level->CameraShake(4, 1, 0);
    if (SharkAbility* launcher = _launcher; launcher && !launcher->_explosionSound.clips.empty())
        launcher->_explosionSound.Play(_e);
    Explosition(_e);
    // Makes flying() false, so a further Update cannot explode it twice.
    _distance = -2;
    Destroy(gameObject());
}

void RocketInstance::Explosition(Vector3 centre) {
    // The shark that fired it is not thrown by its own rocket; one push per body, however many
    // colliders it has.
    const int sharkLayer = Layers::NameToLayer("Shark");
    std::vector<Rigidbody*> pushed;
    for (Collider* c :
         Physics::OverlapSphere(centre, _explosionRadius, kAllLayers, QueryTriggerInteraction::Ignore)) {
        Rigidbody* body = c->attachedRigidbody();
        if (!body || body->gameObject()->layer() == sharkLayer) continue;
        if (std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
        pushed.push_back(body);
        body->AddExplosionForce(_explosionForce, centre, _explosionRadius, 0.75f, ForceMode::Impulse);
    }
    if (NPCManager* people = NPCManager::_instance) people->ExplodeNPC(centre, _explosionRadius);
}

void RocketBlast::Update() {
    _age += Time::deltaTime();
    const float grow = Mathf::Clamp01(_age / 0.15f);
    const float fade = 1 - Mathf::Clamp01((_age - 0.5f) / (_lifetime - 0.5f));
    // With the default lifetime the blast is at full size from 0.15 to 0.5 seconds. At 0.85 fade
    // is 0.5, giving 0.8 * 0.5 = 0.4, and at 1.2 it is zero. _lifetime must be longer than 0.5.
    transform()->SetLocalScale(Vector3::one() * Mathf::Max(grow * (0.6f + 0.4f * fade), 0.01f) * fade);
    if (_age >= _lifetime) Destroy(gameObject());
}

}  // namespace tb::game
