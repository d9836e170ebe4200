#pragma once
// Blends weighted clip samples into the bones below one animated root and writes the result.
//
// A frame goes: BeginFrame, then per layer BeginLayer, Add(clip binding, time, weight) for each
// playing clip, EndLayer(layer weight); then Apply. Inside a layer weights above 1 in total are
// normalised and a total below 1 keeps the rest of the pose underneath (the layers below, or the
// pose the bones had when first bound). Each layer then overrides what lies below it by its weight,
// on the bones its clips animate. Only channels some clip touched this frame are written, so code
// that poses other bones by hand is left alone.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/object.h"

namespace tb {

// Sets one animated float (a blend-shape weight, a material value...).
using FloatSetter = std::function<void(float)>;
// Resolves a property on an object for a float track; an empty setter when it does not apply.
using FloatBinder = std::function<FloatSetter(GameObject& target, std::string_view property)>;

// Binders that every animated root consults, in the order they were added (the renderer adds the
// one for "blendShape.N" on skinned meshes). Register at start-up, before clips bind.
class AnimationBindings {
public:
    static void AddFloatBinder(FloatBinder binder);
    static void ClearFloatBinders();
    static FloatSetter Resolve(GameObject& target, std::string_view property);
};

class PoseMixer {
public:
    // Binds a clip's tracks to the bones below 'root'; returns the binding's index. Tracks whose
    // bone or property is missing are skipped and named in 'missing'.
    int Bind(Transform* root, ClipPtr clip, std::vector<std::string>* missing = nullptr);
    void Clear();

    void BeginFrame();
    void BeginLayer();
    void Add(int binding, float time, float weight);
    void EndLayer(float layerWeight);
    void Apply();

private:
    enum Channel : uint8_t { kPosition = 1, kRotation = 2, kScale = 4 };
    struct Target {
        Ref<Transform> transform;
        Vector3 restPosition, restScale;
        Quaternion restRotation;
        // This frame's blended pose so far, and the current layer's sums.
        Vector3 position, scale, layerPosition, layerScale;
        Quaternion rotation, layerRotation;
        float layerWeight[3] = {0, 0, 0};
        uint8_t touched = 0;
    };
    struct FloatTarget {
        Ref<GameObject> object;
        std::string property;
        FloatSetter set;
        float rest = 0, value = 0, layerValue = 0, layerWeight = 0;
        bool touched = false;
    };
    struct Binding {
        ClipPtr clip;
        std::vector<int> bones;   // per clip bone track: target index or -1
        std::vector<int> floats;  // per clip float track: float target index or -1
    };
    int TargetFor(Transform* t);
    int FloatTargetFor(GameObject* object, std::string_view property, std::vector<std::string>* missing,
                       const std::string& path);

    std::vector<Target> targets_;
    std::vector<FloatTarget> floats_;
    std::vector<Binding> bindings_;
};

// The bone at 'path' below 'root': the path itself; the path without its first name when that is the
// root's own name; else a subtree search by its last name.
Transform* FindBone(Transform* root, std::string_view path);

}  // namespace tb
