#pragma once
// A jet ski circling offshore on its own ellipse around where it is placed, banking into the turn,
// with an engine loop and spray. When its rider panics or dies it coasts to a halt over about 2.9 s,
// levels out, falls silent and stops for good.

#include "engine/core/object.h"

namespace tb {
class AudioSource;
class ParticleSystem;
}  // namespace tb

namespace tb::game {

class NPCVehicle : public Component {
    TB_COMPONENT(NPCVehicle)
public:
    float _speed = 10;
    float _tiltFix = 10;  // extra roll, degrees
    Ref<AudioSource> _engine;
    Ref<ParticleSystem> _particles;
    Vector2 _radius{20, 12};  // half-axes along local x and local z; never zero
    bool _destroy = false;    // set by the rider to stop the craft

    void Awake() override;
    void Update() override;

    // The ellipse point at angle _time (radians), in the jet ski's local space.
    Vector3 _RadiusPos(float _time) const;
    Transform* pivot() const { return _pivot; }
    float timer() const { return _timer; }
    float destroyCooldown() const { return _destroyCooldown; }

private:
    float _timer = 0;
    float _destroyCooldown = 1;
    Ref<Transform> _pivot;  // the moving craft, first child; the rider sits on it
};

}  // namespace tb::game
