#pragma once
// Designer curves: Hermite segments between keys with in and out tangents.

#include <vector>

namespace tb {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // The straight line from (t0, v0) to (t1, v1) with matching tangents.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
    // Smooth ease from (t0, v0) to (t1, v1) with flat tangents.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // The curve a fresh designer field starts with: linear from (0, 0) to (1, 1).
    static AnimationCurve Default() { return Linear(0, 0, 1, 1); }

    // Value at time t; before the first key and after the last the end values hold.
    float Evaluate(float t) const;
    void AddKey(Keyframe k);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace tb
