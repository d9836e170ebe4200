/*
 * Stores keys in bone and property tracks and samples them at a given time. The key-adding methods
 * find or create a track, insert the key in time order and stretch the clip's length to cover it.
 * Sampling finds the two keys around the time and holds, blends or splines between them; small
 * overloads let one template serve vectors, floats and quaternions. Set a track's interpolation
 * before adding keys, because it fixes how many values each key takes.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

namespace tb {

namespace {

Vector3 Blend(Vector3 a, Vector3 b, float t) {
    return Vector3::LerpUnclamped(a, b, t);
}
float Blend(float a, float b, float t) {
    return a + (b - a) * t;
}
Quaternion Blend(Quaternion a, Quaternion b, float t) {
    return Quaternion::Slerp(a, b, t);
}

Vector3 Scaled(Vector3 v, float s) {
    return v * s;
}
float Scaled(float v, float s) {
    return v * s;
}
// Scales all four components, so the result is not a rotation until Finish normalises the spline's
// sum.
Quaternion Scaled(Quaternion q, float s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}
Vector3 Sum(Vector3 a, Vector3 b) {
    return a + b;
}
float Sum(float a, float b) {
    return a + b;
}
Quaternion Sum(Quaternion a, Quaternion b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
Vector3 Finish(Vector3 v) {
    return v;
}
float Finish(float v) {
    return v;
}
Quaternion Finish(Quaternion q) {
    return Quaternion::Normalize(q);
}

// glTF's cubic Hermite spline: p(s) = h00 v0 + h10 d b0 + h01 v1 + h11 d a1, with d the key spacing.
template <class T>
T Hermite(const T& v0, const T& out0, const T& in1, const T& v1, float d, float s) {
    float s2 = s * s, s3 = s2 * s;
    // Halfway between the keys (s = 0.5) the weights are 0.5 for each value, 0.125 d for the
    // out-tangent and -0.125 d for the in-tangent.
    T r = Scaled(v0, 2 * s3 - 3 * s2 + 1);
    r = Sum(r, Scaled(out0, d * (s3 - 2 * s2 + s)));
    r = Sum(r, Scaled(v1, -2 * s3 + 3 * s2));
    r = Sum(r, Scaled(in1, d * (s3 - s2)));
    return Finish(r);
}

}  // namespace

template <class T>
void Track<T>::AddKey(float time, const T& value) {
    auto at = std::upper_bound(times.begin(), times.end(), time);
    // Taken before the insert, which invalidates 'at', because the value needs the same position.
    // A key at an existing time goes after the one already there.
    size_t i = static_cast<size_t>(at - times.begin());
    times.insert(at, time);
    size_t stride = interpolation == Interpolation::CubicSpline ? 3 : 1;
    if (stride == 1) {
        values.insert(values.begin() + static_cast<std::ptrdiff_t>(i), value);
    } else {
        T zero = Scaled(value, 0);
        values.insert(values.begin() + static_cast<std::ptrdiff_t>(i * 3), {zero, value, zero});
    }
}

template <class T>
T Track<T>::Sample(float time) const {
    const bool cubic = interpolation == Interpolation::CubicSpline;
    auto value = [&](size_t k) -> const T& { return values[cubic ? k * 3 + 1 : k]; };
    if (times.empty() || values.size() != times.size() * (cubic ? 3 : 1))
        return T{};  // no keys, or a mangled track
    if (time <= times.front()) return value(0);
    if (time >= times.back()) return value(times.size() - 1);
    // The time lies strictly between the end keys here, so k + 1 exists. With keys at 0, 1 and 3,
    // time 2 gives k = 1, d = 2 and s = 0.5; a cubic track then reads values[4] to values[7].
    size_t k = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    float d = times[k + 1] - times[k];
    float s = d > 0 ? (time - times[k]) / d : 0;
    switch (interpolation) {
        case Interpolation::Step:
            return value(k);
        case Interpolation::CubicSpline:
            return Hermite(values[k * 3 + 1], values[k * 3 + 2], values[k * 3 + 3], values[k * 3 + 4], d, s);
        default:
            return Blend(value(k), value(k + 1), s);
    }
}

// The template bodies live in this source file, so a Track of another type needs its own line here
// to link.
template struct Track<Vector3>;
template struct Track<Quaternion>;
template struct Track<float>;

AnimationClip::AnimationClip(std::string name, WrapMode wrap) : wrapMode(wrap), name_(std::move(name)) {}

BoneTrack& AnimationClip::Bone(std::string_view path) {
    for (auto& b : bones_)
        if (b.path == path) return b;
    // Growing the vector can move its elements, so a BoneTrack reference from an earlier call may
    // not survive adding a new path.
    bones_.push_back({std::string(path), {}, {}, {}});
    return bones_.back();
}

FloatTrack& AnimationClip::Float(std::string_view path, std::string_view property) {
    for (auto& f : floats_)
        if (f.path == path && f.property == property) return f;
    floats_.push_back({std::string(path), std::string(property), {}});
    return floats_.back();
}

void AnimationClip::AddPositionKey(std::string_view path, float time, Vector3 value) {
    Bone(path).position.AddKey(time, value);
    Extend(time);
}
void AnimationClip::AddRotationKey(std::string_view path, float time, Quaternion value) {
    Bone(path).rotation.AddKey(time, value);
    Extend(time);
}
void AnimationClip::AddScaleKey(std::string_view path, float time, Vector3 value) {
    Bone(path).scale.AddKey(time, value);
    Extend(time);
}
void AnimationClip::AddFloatKey(std::string_view path, std::string_view property, float time, float value) {
    Float(path, property).track.AddKey(time, value);
    Extend(time);
}

void AnimationClip::RecalculateLength() {
    // Extend only lengthens, so this reset lets the clip shrink; it also drops a length given by
    // SetLength.
    length_ = 0;
    for (auto& b : bones_) Extend(std::max({b.position.endTime(), b.rotation.endTime(), b.scale.endTime()}));
    for (auto& f : floats_) Extend(f.track.endTime());
}

}  // namespace tb
