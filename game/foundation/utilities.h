#pragma once
// Stateless helpers several systems share: random picks that avoid repeats, angle wrapping,
// layer-mask edits, directions and curved interpolation.

#include <cstdint>

#include "engine/core/math.h"

namespace tb::game::Utilities {

// A random integer in [_min, _max) moved off _current: a draw equal to _current becomes the
// next value, or _min when that would pass _max. _current is only read.
int NonRepeatatRandom(const int& _current, int _min, int _max);

// Reads a 0..360 angle as -180..180 (includeNegative) or as its distance from 360.
float ExactEulerAngles(float angle, bool includeNegative);

// The mask with one layer bit set or cleared; the mask passed in stays as it was.
uint32_t AddRemoveSingleLayer(const uint32_t& _layer, int _singleLayer, bool _remove);
int AddRemoveSingleLayer(const int& _layer, int _singleLayer, bool _remove);

// The unit direction from _from to _to, flattened first when _ignoreYAxis; zero when they meet.
Vector3 Direction(Vector3 _to, Vector3 _from, bool _ignoreYAxis);

// Euler angles (each 0..360) of a world rotation seen from a parent's frame.
Vector3 WorldToLocalRotation(Quaternion parentWorldRotation, Quaternion rotation);

// Each angle wrapped into 0..360.
Vector3 EulerAnglesClamp0360(Vector3 eulerAngles, bool _alwaysPositive);

// A hop from start to end peaking 'height' above the straight line at t = 0.5.
Vector3 ParabolaLerp(Vector3 start, Vector3 end, float height, float t);

// Quadratic Bezier through bezierPoint as the control point.
Vector3 Bezier(Vector3 start, Vector3 end, Vector3 bezierPoint, float t);
Vector3 BezierUnclamped(Vector3 start, Vector3 end, Vector3 bezierPoint, float t);

}  // namespace tb::game::Utilities
