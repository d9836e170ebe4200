#pragma once
// Small value helpers shared across the game: flattening vectors onto the ground plane,
// boolean-to-number, colour alpha, cycling enumerations and reordering lists.

#include <algorithm>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"

namespace tb {
class Transform;
}

namespace tb::game {

namespace Vector3Extensions {
inline Vector3 X0Z(Vector3 v) {
    return {v.x, 0, v.z};
}
inline Vector3 X0Z_Normalize(Vector3 v) {
    return X0Z(v).normalized();
}
inline Vector2 XZ(Vector3 v) {
    return {v.x, v.z};
}
inline Vector3 SetY(Vector3 v, float value) {
    return {v.x, value, v.z};
}
inline Vector3 SetX(Vector3 v, float value) {
    return {value, v.y, v.z};
}
}  // namespace Vector3Extensions

namespace Vector2Extensions {
// Reads the vector as a (from, to) range and picks the point t of the way along it.
inline float LerpValue(Vector2 v, float time) {
    return v.x + (v.y - v.x) * Mathf::Clamp01(time);
}
}  // namespace Vector2Extensions

namespace BooleanExtensions {
inline int O1(bool b) {
    return b ? 1 : 0;
}
inline int I0(bool b) {
    return b ? 0 : 1;
}
}  // namespace BooleanExtensions

namespace ColorExtensions {
inline Color SetAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}
}  // namespace ColorExtensions

namespace TransformExtensions {
// Decomposes a translation-rotation-scale matrix onto the transform's world pose and local scale.
void FromMatrix(Transform* transform, const Matrix4x4& matrix);
// Puts the object and everything below it on 'layer'.
void SetLayerDeep(Transform* transform, int layer);
}  // namespace TransformExtensions

// Enumerations that Extensions::Next can cycle declare how many values they have, numbered
// from 0 in declaration order: TB_ENUM_COUNT(MenuOptions::Quality4, 4).
template <class T>
struct EnumCount;
// Use it at global scope.
#define TB_ENUM_COUNT(Type, N)          \
    namespace tb::game {                \
    template <>                         \
    struct EnumCount<Type> {            \
        static constexpr int value = N; \
    };                                  \
    }

namespace Extensions {

// The value after src in declaration order, wrapping from the last to the first. Applying it
// to anything but an enumeration is caught when compiling rather than when running.
template <class T>
T Next(T src) {
    static_assert(std::is_enum_v<T>, "Next needs an enumeration type");
    constexpr int count = EnumCount<T>::value;
    int next = static_cast<int>(src) + 1;
    return static_cast<T>(next >= count ? 0 : next);
}

// Takes item out of the list (when present) and puts it back at newIndex, counted as if it
// had already been removed. An index past the end appends. (For lists of ints the index form
// below is the one that applies, as two index arguments would be ambiguous.)
template <class T>
requires(!std::is_same_v<T, int>) void Move(std::vector<T>& list, const T& item, int newIndex) {
    auto it = std::find(list.begin(), list.end(), item);
    T moved = item;
    if (it != list.end()) {
        int oldIndex = static_cast<int>(it - list.begin());
        list.erase(it);
        if (oldIndex < newIndex) --newIndex;
    }
    newIndex = std::clamp(newIndex, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + newIndex, std::move(moved));
}

// Moves the element at oldIndex to newIndex, shifting the ones between by one place.
template <class T>
void Move(std::vector<T>& list, int oldIndex, int newIndex) {
    int n = static_cast<int>(list.size());
    if (oldIndex == newIndex || oldIndex < 0 || newIndex < 0 || oldIndex >= n || newIndex >= n) return;
    if (oldIndex < newIndex)
        std::rotate(list.begin() + oldIndex, list.begin() + oldIndex + 1, list.begin() + newIndex + 1);
    else
        std::rotate(list.begin() + newIndex, list.begin() + oldIndex, list.begin() + oldIndex + 1);
}

}  // namespace Extensions

}  // namespace tb::game
