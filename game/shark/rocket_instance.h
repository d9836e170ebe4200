#pragma once
// The rocket launcher's rocket. Mounted on the launcher it waits; Initiate sends it along a
// quadratic curve that leaves in the direction it faces and ends at the target, at a speed that
// makes the flight last distance / _speed seconds. There its hidden explosion child is shown
// where it struck, rigid bodies in range are blown away and the people in range die.

#include "engine/core/object.h"

namespace tb {
class ParticleSystem;
}

namespace tb::game {

class SharkAbility;

class RocketInstance : public Component {
    TB_COMPONENT(RocketInstance)
public:
    float _speed = 100;
    Vector3 _s, _b, _e;  // start, curve control point, end
    Vector3 _n;          // surface normal at the end
    Ref<Transform> _explosion;
    float _explosionRadius = 20;
    float _explosionForce = 200;
    float _timer = 0;
    float _distance = -2;  // -2 until launched
    Ref<ParticleSystem> _trail;
    Ref<SharkAbility> _launcher;  // plays the launch and blast sounds; none is fine

    // A target this close to the rocket still gives a flight of a sensible length.
    static constexpr float kShortestFlight = 0.01f;

    void Update() override;

    void Initiate(Vector3 _point, Vector3 _normal);
    bool flying() const { return _distance > -1; }
    // The point on the flight curve at progress u (0..1).
    Vector3 CurvePoint(float u) const;

private:
    void Explode();
    void Explosition(Vector3 centre);
};

// Grows the blast in and lets it fade down, then removes it.
class RocketBlast : public Component {
    TB_COMPONENT(RocketBlast)
public:
    float _lifetime = 1.2f;
    void Update() override;

private:
    float _age = 0;
};

}  // namespace tb::game
