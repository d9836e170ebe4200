/*
 * Mixes weighted clip samples into bone transforms and float properties. Bind resolves a clip's
 * tracks once into indexes of shared targets, so clips that animate the same bone add into the
 * same sums. Each target carries a working pose that BeginFrame resets to rest, Add collects
 * samples against, EndLayer moves towards the layer's result and Apply writes out. Layers must
 * therefore run from bottom to top, each closed before the next begins, and clips should be bound
 * before BeginFrame, which is where a new target gets its working pose.
 */
#include "engine/anim/pose_mixer.h"

#include <algorithm>

namespace tb {

namespace {
// A function-local static is built on first use, so binders can be registered even from another
// file's static initialisers.
std::vector<FloatBinder>& Binders() {
    static std::vector<FloatBinder> binders;
    return binders;
}

// Flipping the weight's sign adds -q in place of q. With reference (0,0,0,1), q (0,0,0,-1) and
// weight 0.5 the sum gains (0,0,0,0.5) rather than losing it. The result is not unit length;
// EndLayer normalises it.
Quaternion Add(Quaternion sum, Quaternion q, float w, Quaternion reference) {
    // Opposite quaternions are the same turn; add them on the reference's side so they reinforce.
    if (Quaternion::Dot(reference, q) < 0) w = -w;
    return {sum.x + q.x * w, sum.y + q.y * w, sum.z + q.z * w, sum.w + q.w * w};
}
}  // namespace

void AnimationBindings::AddFloatBinder(FloatBinder binder) {
    Binders().push_back(std::move(binder));
}
void AnimationBindings::ClearFloatBinders() {
    Binders().clear();
}

FloatSetter AnimationBindings::Resolve(GameObject& target, std::string_view property) {
    // The first binder that returns a setter wins, so the order of registration decides between
    // two that accept the same property.
    for (auto& b : Binders())
        if (FloatSetter s = b(target, property)) return s;
    return {};
}

Transform* FindBone(Transform* root, std::string_view path) {
    if (path.empty()) return root;
    if (Transform* t = root->Find(path)) return t;
    // Files name bones from the model's top node, which is often the animated root itself.
    size_t first = path.find('/');
    std::string_view top = path.substr(0, first);
    // Below a root named "Armature", "Armature/Hips" is looked up as "Hips". Once the top name
    // matches, a miss returns null without trying the subtree search.
    if (top == root->name())
        return first == std::string_view::npos ? root : root->Find(path.substr(first + 1));
    size_t last = path.rfind('/');
    return root->FindDeep(last == std::string_view::npos ? path : path.substr(last + 1));
}

// Indexes returned by Bind are void after this, and the next Bind takes new rest poses from
// wherever the bones stand then.
void PoseMixer::Clear() {
    targets_.clear();
    floats_.clear();
    bindings_.clear();
}

int PoseMixer::TargetFor(Transform* t) {
    // One target per transform keeps the first rest pose: binding another clip while the bone is
    // already animated does not replace it. Indexes are handed out because the vector may move its
    // elements as it grows.
    for (size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].transform.get() == t) return static_cast<int>(i);
    Target target;
    target.transform = t;
    target.restPosition = t->localPosition();
    target.restRotation = t->localRotation();
    target.restScale = t->localScale();
    targets_.push_back(target);
    return static_cast<int>(targets_.size() - 1);
}

int PoseMixer::FloatTargetFor(GameObject* object, std::string_view property,
                              std::vector<std::string>* missing, const std::string& path) {
    for (size_t i = 0; i < floats_.size(); ++i)
        if (floats_[i].object.get() == object && floats_[i].property == property) return static_cast<int>(i);
    FloatSetter set = AnimationBindings::Resolve(*object, property);
    if (!set) {
        if (missing) missing->push_back(path + "." + std::string(property));
        return -1;
    }
    // 'rest' keeps its 0, since a setter offers no way to read the current value. A float played
    // at weight 0.25 is thus blended with 0, not with what the object had.
    FloatTarget f;
    f.object = object;
    f.property = property;
    f.set = std::move(set);
    floats_.push_back(std::move(f));
    return static_cast<int>(floats_.size() - 1);
}

int PoseMixer::Bind(Transform* root, ClipPtr clip, std::vector<std::string>* missing) {
    // The index lists run parallel to the clip's tracks, with -1 holding the place of a missing
    // one. Add walks both by the same index, so the clip must keep the tracks it had here.
    Binding b{clip, {}, {}};
    for (const BoneTrack& track : clip->bones()) {
        Transform* t = FindBone(root, track.path);
        if (!t && missing) missing->push_back(track.path);
        b.bones.push_back(t ? TargetFor(t) : -1);
    }
    for (const FloatTrack& track : clip->floats()) {
        Transform* t = FindBone(root, track.path);
        if (!t && missing) missing->push_back(track.path);
        b.floats.push_back(t ? FloatTargetFor(t->gameObject(), track.property, missing, track.path) : -1);
    }
    bindings_.push_back(std::move(b));
    return static_cast<int>(bindings_.size() - 1);
}

void PoseMixer::BeginFrame() {
    // Starting from rest rather than from last frame's result keeps partial weights from piling up
    // over time.
    for (Target& t : targets_) {
        t.position = t.restPosition;
        t.rotation = t.restRotation;
        t.scale = t.restScale;
        t.touched = 0;
    }
    for (FloatTarget& f : floats_) {
        f.value = f.rest;
        f.touched = false;
    }
}

void PoseMixer::BeginLayer() {
    for (Target& t : targets_) {
        t.layerPosition = t.layerScale = Vector3::zero();
        // All zeros, not the identity: this is a running sum, and an identity would count as an
        // extra sample.
        t.layerRotation = {0, 0, 0, 0};
        t.layerWeight[0] = t.layerWeight[1] = t.layerWeight[2] = 0;
    }
    for (FloatTarget& f : floats_) f.layerValue = f.layerWeight = 0;
}

// 'binding' must come from a Bind since the last Clear; it is not checked. Weights are summed per
// channel, so a clip with rotation keys alone does not thin out another clip's position.
void PoseMixer::Add(int binding, float time, float weight) {
    if (weight <= 0) return;
    const Binding& b = bindings_[binding];
    const auto& bones = b.clip->bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        if (b.bones[i] < 0) continue;
        Target& t = targets_[b.bones[i]];
        const BoneTrack& track = bones[i];
        if (!track.position.empty()) {
            t.layerPosition += track.position.Sample(time) * weight;
            t.layerWeight[0] += weight;
        }
        if (!track.rotation.empty()) {
            // The reference is the pose below, which stays fixed until EndLayer, so the signs do
            // not depend on the order in which clips are added.
            t.layerRotation = tb::Add(t.layerRotation, track.rotation.Sample(time), weight, t.rotation);
            t.layerWeight[1] += weight;
        }
        if (!track.scale.empty()) {
            t.layerScale += track.scale.Sample(time) * weight;
            t.layerWeight[2] += weight;
        }
    }
    const auto& floats = b.clip->floats();
    for (size_t i = 0; i < floats.size(); ++i) {
        if (b.floats[i] < 0) continue;
        FloatTarget& f = floats_[b.floats[i]];
        f.layerValue += floats[i].track.Sample(time) * weight;
        f.layerWeight += weight;
    }
}

void PoseMixer::EndLayer(float layerWeight) {
    if (layerWeight <= 0) return;
    layerWeight = Mathf::Clamp01(layerWeight);
    for (Target& t : targets_) {
        if (float w = t.layerWeight[0]; w > 0) {
            // Clips at x = 2 and x = 4 with weight 1 each sum to 6 and give 6 / 2 = 3. One clip at
            // x = 8 with weight 0.25 over a pose at 4 gives 2 + 4 * 0.75 = 5; a layer weight of
            // 0.5 then moves the pose to 4.5.
            Vector3 v = w >= 1 ? t.layerPosition / w : t.layerPosition + t.position * (1 - w);
            t.position = Vector3::LerpUnclamped(t.position, v, layerWeight);
            t.touched |= kPosition;
        }
        if (float w = t.layerWeight[1]; w > 0) {
            // No division by w is needed, as normalising removes the scale of the sum.
            Quaternion sum =
                w >= 1 ? t.layerRotation : tb::Add(t.layerRotation, t.rotation, 1 - w, t.rotation);
            t.rotation = Quaternion::Slerp(t.rotation, Quaternion::Normalize(sum), layerWeight);
            t.touched |= kRotation;
        }
        if (float w = t.layerWeight[2]; w > 0) {
            Vector3 v = w >= 1 ? t.layerScale / w : t.layerScale + t.scale * (1 - w);
            t.scale = Vector3::LerpUnclamped(t.scale, v, layerWeight);
            t.touched |= kScale;
        }
    }
    for (FloatTarget& f : floats_) {
        if (f.layerWeight <= 0) continue;
        float v =
            f.layerWeight >= 1 ? f.layerValue / f.layerWeight : f.layerValue + f.value * (1 - f.layerWeight);
        f.value += (v - f.value) * layerWeight;
        f.touched = true;
    }
}

void PoseMixer::Apply() {
    for (Target& t : targets_) {
        // A bone no clip touched keeps what was last written to it; it does not return to rest by
        // itself.
        if (!t.touched) continue;
        Transform* tr = t.transform.get();
        if (!tr) continue;  // the bone was removed; its tracks are skipped
        if (t.touched & kPosition) tr->SetLocalPosition(t.position);
        if (t.touched & kRotation) tr->SetLocalRotation(t.rotation);
        if (t.touched & kScale) tr->SetLocalScale(t.scale);
    }
    // The object is tested before the call because its setter outlives it in this list.
    for (FloatTarget& f : floats_)
        if (f.touched && f.object.get()) f.set(f.value);
}

}  // namespace tb
