/*
 * Tests world points against boxes and cylinders with plain arithmetic and grades how deep a point
 * lies in a box's fade margin. Box tests first move the point into the shape's own frame, where
 * they reduce to comparisons per axis. A shape without a transform logs a warning and answers
 * false or 0.
 */
#include "game/world/custom_bounds.h"

#include <cmath>

#include "engine/core/log.h"

namespace tb::game {

namespace {

constexpr const char* kMissingTransform = "Transform is missing in custom bounds!";

Vector3 ShapeCentre(const Transform* t, Vector3 center) {
    return t->position() + t->rotation() * center;
}

// The point in the shape's own frame.
Vector3 ToShapeFrame(const Transform* t, Vector3 center, Vector3 p) {
    return Quaternion::Inverse(t->rotation()) * (p - ShapeCentre(t, center));
}

bool StrictlyInside(Vector3 q, Vector3 half) {
    return -half.x < q.x && q.x < half.x && -half.y < q.y && q.y < half.y && -half.z < q.z && q.z < half.z;
}

}  // namespace

bool CustomBoundHelper::CheckInside(Vector3 p) const {
    const Transform* t = transform;
    if (!t) {
        Log::Warning(kMissingTransform);
        return false;
    }
    if (boundShape == BoundShape::Cicle2D) {
        // Height is ignored, and the rotation matters only for where it carries the centre.
        Vector3 c = ShapeCentre(t, center);
        float dx = p.x - c.x, dz = p.z - c.z;
        return std::sqrt(dx * dx + dz * dz) < size.x;
    }
    return StrictlyInside(ToShapeFrame(t, center, p), size);
}

float CustomBoundHelper::UpmostPoint() const {
    const Transform* t = transform;
    if (!t) {
        Log::Warning(kMissingTransform);
        return 0;
    }
    // At height 3, untilted, with centre (0, 1, 0) and size.y = 2, the top is at 6.
    return t->position().y + size.y + (t->rotation() * center).y;
}

bool CustomBoundChunk::CheckChunks(Vector3 _pos) const {
    // A point outside _bound is refused even if a chunk contains it, so _bound must enclose the
    // chunks.
    if (!_bound.CheckInside(_pos)) return false;
    for (const CustomBoundHelper& chunk : _chunks)
        if (chunk.CheckInside(_pos)) return true;
    return false;
}

Vector3 CustomVolumeBoundHelper::ScaledSize() const {
    return size +
           (countYAxis ? Vector3(volumeSize, volumeSize, volumeSize) : Vector3(volumeSize, 0, volumeSize));
}

float CustomVolumeBoundHelper::NormalizedValue(float a, float b) const {
    return std::fabs(a - b) / volumeSize;
}

float CustomVolumeBoundHelper::BlendValues(Vector3 q, Vector3 inner, Vector3 outer) const {
    auto axis = [&](float v, float in, float out) {
        if (in < v && v < out) return NormalizedValue(v, out);
        if (-out < v && v < -in) return NormalizedValue(v, -out);
        return 1.0f;
    };
    // With half-extents 5 and margin 2, x = 6 gives |6 - 7| / 2 = 0.5; z = 6 as well makes 0.25.
    float value = axis(q.x, inner.x, outer.x) * axis(q.z, inner.z, outer.z);
    if (countYAxis) value *= axis(q.y, inner.y, outer.y);
    return value;
}

float CustomVolumeBoundHelper::VolumeValue(Vector3 position) {
    const Transform* t = transform;
    if (!t) {
        Log::Warning(kMissingTransform);
        return _lastValue = 0;
    }
    Vector3 q = ToShapeFrame(t, center, position);
    if (StrictlyInside(q, size)) return _lastValue = 1;
    Vector3 outer = ScaledSize();
    if (StrictlyInside(q, outer)) return _lastValue = BlendValues(q, size, outer);
    return _lastValue = 0;
}

}  // namespace tb::game
