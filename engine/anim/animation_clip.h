#pragma once
// Keyframed clips: per-bone position, rotation and scale tracks, and float tracks for properties
// such as blend-shape weights. Built in code or loaded from glTF (see gltf_clips.h).
//
// Bones are named by their path below the animated root ("Armature/Hips/Spine"); a path that does
// not resolve falls back to a search of the whole subtree by its last name.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace tb {

// What happens when a clip's time passes its end.
enum class WrapMode {
    Once,   // stops playing at the end (the object keeps the pose it had then)
    Loop,   // starts over
    Clamp,  // holds the last frame and counts as playing until stopped
};

enum class Interpolation { Linear, Step, CubicSpline };

// Keys of one value over time. For CubicSpline each key holds three values: in-tangent, value,
// out-tangent (tangents per second, as glTF stores them).
template <class T>
struct Track {
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;  // ascending
    std::vector<T> values;

    bool empty() const { return times.empty(); }
    float endTime() const { return times.empty() ? 0 : times.back(); }
    // Appends a key; keys must come in time order (a key at an earlier time is inserted in place).
    void AddKey(float time, const T& value);
    // The value at 'time'; the end keys hold outside the keys; a default value for a track without keys.
    T Sample(float time) const;
};

struct BoneTrack {
    std::string path;
    Track<Vector3> position;
    Track<Quaternion> rotation;
    Track<Vector3> scale;
};

// A float driven on a bone's object through a binder (see AnimationBindings), for example
// property "blendShape.2" for the third blend shape of the mesh on that object.
struct FloatTrack {
    std::string path;
    std::string property;
    Track<float> track;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = "Clip", WrapMode wrap = WrapMode::Once);

    const std::string& name() const { return name_; }
    // The time of the last key unless set longer.
    float length() const { return length_; }
    void SetLength(float seconds) { length_ = seconds; }
    WrapMode wrapMode = WrapMode::Once;

    void AddPositionKey(std::string_view path, float time, Vector3 value);
    void AddRotationKey(std::string_view path, float time, Quaternion value);
    void AddScaleKey(std::string_view path, float time, Vector3 value);
    void AddFloatKey(std::string_view path, std::string_view property, float time, float value);

    // The bone's tracks, made on first use.
    BoneTrack& Bone(std::string_view path);
    FloatTrack& Float(std::string_view path, std::string_view property);
    const std::vector<BoneTrack>& bones() const { return bones_; }
    const std::vector<FloatTrack>& floats() const { return floats_; }
    // Recomputes the length from the keys (after editing tracks directly).
    void RecalculateLength();

private:
    void Extend(float time) { length_ = time > length_ ? time : length_; }
    std::string name_;
    float length_ = 0;
    std::vector<BoneTrack> bones_;
    std::vector<FloatTrack> floats_;
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace tb
