#pragma once
// Damped springs that smooth a value towards a moving target: the procedural animation's
// head and tail bends ride on these.

#include "engine/core/math.h"
#include "engine/core/time.h"

namespace tb::game {

namespace detail {
// One semi-implicit Euler step. Damping removes a fraction of the velocity per second and
// never reverses it, so a large damping * dt simply stops the spring before the pull.
template <class V>
V SpringStep(V& velocity, V& value, V target, float stiffness, float damping, float dt) {
    velocity = velocity * Mathf::Max(1.0f - damping * dt, 0.0f) + (target - value) * (stiffness * dt);
    value = value + velocity * dt;
    return value;
}
}  // namespace detail

struct SpringValue {
    float multiplier = 1;
    float stiffness = 1;
    float damping = 0.1f;
    float _currentSpringVelocity = 0;
    float _currentSpringValue = 0;

    float SpingValue(float _targetValue) {
        return detail::SpringStep(_currentSpringVelocity, _currentSpringValue, _targetValue, stiffness,
                                  damping, Time::deltaTime()) *
               multiplier;
    }
};

struct SpringVector2 {
    float multiplier = 1;
    float stiffness = 1;
    float damping = 0.1f;
    Vector2 _currentSpringVelocity;
    Vector2 _currentSpringValue;

    // fixedStep: integrate over the fixed step (called from a fixed-step callback) rather than the frame.
    Vector2 SpingValue(Vector2 _targetValue, bool fixedStep) {
        float dt = fixedStep ? Time::fixedDeltaTime() : Time::deltaTime();
        return detail::SpringStep(_currentSpringVelocity, _currentSpringValue, _targetValue, stiffness,
                                  damping, dt) *
               multiplier;
    }
};

struct SpringVector3 {
    float multiplier = 1;
    float stiffness = 1;
    float damping = 0.1f;
    Vector3 _currentSpringVelocity;
    Vector3 _currentSpringValue;

    Vector3 SpingValue(Vector3 _targetValue) {
        return detail::SpringStep(_currentSpringVelocity, _currentSpringValue, _targetValue, stiffness,
                                  damping, Time::deltaTime()) *
               multiplier;
    }
};

}  // namespace tb::game
