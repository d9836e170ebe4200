#pragma once
// Helpers that move engine components a step at a time: animation layer weights and thrown-arc previews.

#include <cstdint>

#include "engine/anim/animation_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"

namespace tb::game::Utilities {

// The controller layer's weight moves towards _weight by _speed per second of frame time.
void LerpLayerWeight(AnimationController* _anim, int _layer, float _weight, float _speed);

// Fills the line with the flight arc of the body thrown by the impulse _force (vertical gravity
// only): a point every _timeBetweenPoints seconds for _maxPoints seconds. Every second point checks
// the stretch since the point two before against _mask and ends the arc where it hits; it also
// ends after 'limit' points.
void DrawProjection(LineRenderer* _lineRenderer, const Rigidbody* _rigidbody, Vector3 _force, uint32_t _mask,
                    float _maxPoints, float _timeBetweenPoints, int limit);

}  // namespace tb::game::Utilities
