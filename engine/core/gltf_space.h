#pragma once
// glTF files are right-handed (x = the model's left, y = up, z = forward); the
// world is left-handed with x to the right. Mirroring x maps one onto the other
// and keeps a model's forward pointing forward. Every loader (meshes, skins,
// clips) converts through these so they agree on one mapping.
#include <cstddef>

#include "engine/core/math.h"

namespace tb::gltf {

inline Vector3 ToWorldPoint(Vector3 p) {
    return {-p.x, p.y, p.z};
}
inline Vector3 ToWorldDirection(Vector3 d) {
    return {-d.x, d.y, d.z};
}
inline Vector4 ToWorldTangent(Vector4 t) {
    return {-t.x, t.y, t.z, -t.w};
}
// Mirroring one axis negates the rotation's other two components.
inline Quaternion ToWorldRotation(Quaternion q) {
    return {q.x, -q.y, -q.z, q.w};
}
// S * M * S with S = diag(-1, 1, 1, 1): column-major, m[col*4+row].
inline void ToWorldMatrix(float m[16]) {
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            if ((col == 0) != (row == 0)) m[col * 4 + row] = -m[col * 4 + row];
}
// Mirroring flips handedness, so triangles must swap two corners to stay front-facing.
template <class Index>
inline void FlipWinding(Index* indices, size_t count) {
    for (size_t i = 0; i + 2 < count; i += 3) {
        Index t = indices[i + 1];
        indices[i + 1] = indices[i + 2];
        indices[i + 2] = t;
    }
}

}  // namespace tb::gltf
