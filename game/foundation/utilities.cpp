/*
 * Gives small calculations on numbers, masks, angles and vectors, plus two helpers that write to a
 * Transform. Where two functions overlap, one adjusts its input and forwards to the other: the
 * signed mask edit goes through the unsigned one, and the clamped curve through the unclamped one.
 * The Transform helpers change the object passed in, while the rest return new values.
 */
#include "game/foundation/utilities.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "game/foundation/extensions.h"

namespace tb::game {

int Utilities::NonRepeatatRandom(const int& _current, int _min, int _max) {
    // Draws once, with no retry loop: for _min 0, _max 5 and _current 2, a draw of 2 returns 3.
    int r = Random::Range(_min, _max);
    if (r != _current) return r;
    return r + 1 > _max ? _min : r + 1;
}

float Utilities::ExactEulerAngles(float angle, bool includeNegative) {
    // 270 becomes -90 with includeNegative and 90 without; 180 itself is returned as is.
    if (angle <= 180.0f) return angle;
    return includeNegative ? angle - 360.0f : 360.0f - angle;
}

uint32_t Utilities::AddRemoveSingleLayer(const uint32_t& _layer, int _singleLayer, bool _remove) {
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such an index
    // leaves the mask unchanged.
    if (_singleLayer < 0 || _singleLayer > 31) return _layer;
    uint32_t bit = 1u << _singleLayer;
    return _remove ? (_layer & ~bit) : (_layer | bit);
}

int Utilities::AddRemoveSingleLayer(const int& _layer, int _singleLayer, bool _remove) {
    uint32_t mask = static_cast<uint32_t>(_layer);
    return static_cast<int>(AddRemoveSingleLayer(mask, _singleLayer, _remove));
}

Vector3 Utilities::Direction(Vector3 _to, Vector3 _from, bool _ignoreYAxis) {
    Vector3 d = _to - _from;
    // Flattening comes before normalizing so that the result still has unit length.
    if (_ignoreYAxis) d.y = 0;
    return d.normalized();
}

Vector3 Utilities::WorldToLocalRotation(Quaternion parentWorldRotation, Quaternion rotation) {
    // The inverse goes on the left to undo the parent's turn; quaternion products depend on order.
    return (Quaternion::Inverse(parentWorldRotation) * rotation).eulerAngles();
}

static float Wrap0360(float angle) {
    // The ceiling leaves a value above -360 and up to 0, which the next line lifts if negative:
    // 370 gives -350, then 10, while 360 gives 0.
    float a = angle - 360.0f * std::ceil(angle / 360.0f);
    return a < 0 ? a + 360.0f : a;
}

Vector3 Utilities::EulerAnglesClamp0360(Vector3 e, bool /*_alwaysPositive*/) {
    return {Wrap0360(e.x), Wrap0360(e.y), Wrap0360(e.z)};
}

Vector3 Utilities::ParabolaLerp(Vector3 start, Vector3 end, float height, float t) {
    // The factor 4 makes the arc reach height at the middle, 4 * height * 0.5 * 0.5, and vanish at
    // both ends.
    return start + (end - start) * Mathf::Clamp01(t) + Vector3::up() * (4.0f * height * t * (1.0f - t));
}

Vector3 Utilities::BezierUnclamped(Vector3 start, Vector3 end, Vector3 bezierPoint, float s) {
    Vector3 a = Vector3::LerpUnclamped(start, bezierPoint, s);
    Vector3 b = Vector3::LerpUnclamped(bezierPoint, end, s);
    return Vector3::LerpUnclamped(a, b, s);
}

Vector3 Utilities::Bezier(Vector3 start, Vector3 end, Vector3 bezierPoint, float t) {
    return BezierUnclamped(start, end, bezierPoint, Mathf::Clamp01(t));
}

void TransformExtensions::SetLayerDeep(Transform* transform, int layer) {
    transform->gameObject()->SetLayer(layer);
    for (int i = 0; i < transform->childCount(); ++i) SetLayerDeep(transform->GetChild(i), layer);
}

void TransformExtensions::FromMatrix(Transform* transform, const Matrix4x4& matrix) {
    if (!transform) return;
    Vector4 c0 = matrix.GetColumn(0), c1 = matrix.GetColumn(1), c2 = matrix.GetColumn(2);
    Vector3 scale{Vector3(c0.x, c0.y, c0.z).magnitude(), Vector3(c1.x, c1.y, c1.z).magnitude(),
                  Vector3(c2.x, c2.y, c2.z).magnitude()};
    // Dividing each axis by its length takes the scale out before the rotation is read. A
    // zero-length column is left as it is, avoiding a division by zero.
    Matrix4x4 basis = matrix;
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int c = 0; c < 3; ++c)
        if (s[c] > 0)
            for (int r = 0; r < 3; ++r) basis(r, c) = matrix(r, c) / s[c];
    transform->SetPositionAndRotation(matrix.GetPosition(), basis.rotation());
    transform->SetLocalScale(scale);
}

}  // namespace tb::game
