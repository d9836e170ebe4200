/*
 * Turns a glTF file into animation clips whose tracks are addressed by node path. LoadGltfClips
 * parses the file, works out one path per node and hands each animation's channels to ReadChannel,
 * which checks a channel fully before FillTrack copies its keys into the clip. The node index ties
 * the steps together, since the path list has the same order as the model's nodes. Failures travel
 * up as text, where an empty string means success, and the first one drops the clips built so far.
 */
#include "engine/anim/gltf_clips.h"

#include <fmt/format.h>
#include <cmath>
#include <cstring>

#include "engine/anim/gltf_accessors.h"
#include "engine/core/gltf_space.h"

namespace tb {

namespace {

// Clips need no pictures: skip decoding them.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // Returning false would make tinygltf fail the whole parse over a picture.
    return true;
}

bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    // The size test comes first so that a name shorter than the suffix cannot wrap the unsigned
    // subtraction. Case matters: ".GLTF" does not match ".gltf".
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Node paths from the scene's top nodes down, so tracks find their bones by name.
std::vector<std::string> NodePaths(const tinygltf::Model& m) {
    // glTF stores children only, so the links are turned round first. -1 marks a top node; if two
    // nodes list the same child, the later one becomes its parent.
    std::vector<int> parent(m.nodes.size(), -1);
    for (size_t i = 0; i < m.nodes.size(); ++i)
        for (int c : m.nodes[i].children)
            if (c >= 0 && c < static_cast<int>(m.nodes.size())) parent[c] = static_cast<int>(i);
    std::vector<std::string> paths(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        std::string path;
        // Walk up (bounded, in case a damaged file loops its hierarchy).
        int depth = 0;
        // Names are put in front on the way up: "Spine", then "Hips/Spine", then
        // "Armature/Hips/Spine".
        for (int n = static_cast<int>(i); n >= 0 && depth < 256; n = parent[n], ++depth) {
            std::string name = m.nodes[n].name.empty() ? fmt::format("node{}", n) : m.nodes[n].name;
            path = path.empty() ? name : name + "/" + path;
        }
        paths[i] = path;
    }
    return paths;
}

int MorphTargetCount(const tinygltf::Model& m, const tinygltf::Node& node) {
    if (node.mesh < 0 || node.mesh >= static_cast<int>(m.meshes.size())) return 0;
    const auto& prims = m.meshes[node.mesh].primitives;
    // glTF gives all primitives of a mesh the same number of morph targets, so the first one
    // answers for the mesh.
    return prims.empty() ? 0 : static_cast<int>(prims[0].targets.size());
}

template <class T, class Make>
void FillTrack(Track<T>& track, Interpolation interp, const std::vector<float>& times,
               const std::vector<float>& values, int components, Make make) {
    // 'values' is a flat list cut into groups of 'components' floats, and 'make' gets a pointer to
    // the first float of its group: 12 floats with 3 components are read at offsets 0, 3, 6 and 9.
    // A cubic track ends up with three values per time, in glTF's order of in-tangent, value,
    // out-tangent.
    track.interpolation = interp;
    track.times = times;
    size_t count = values.size() / components;
    track.values.reserve(count);
    for (size_t k = 0; k < count; ++k) track.values.push_back(make(&values[k * components]));
}

// Returns why the channel was refused, or an empty string. The clip is touched only after the last
// check, so a refused channel adds nothing; channels read before it stay in the clip, which the
// caller then discards.
std::string ReadChannel(const tinygltf::Model& m, const tinygltf::Animation& anim,
                        const tinygltf::AnimationChannel& ch, const std::vector<std::string>& paths,
                        AnimationClip& clip) {
    if (ch.sampler < 0 || ch.sampler >= static_cast<int>(anim.samplers.size()))
        return "a channel has no sampler";
    if (ch.target_node < 0 || ch.target_node >= static_cast<int>(m.nodes.size()))
        return "a channel targets no node";
    const tinygltf::AnimationSampler& s = anim.samplers[ch.sampler];
    Interpolation interp = Interpolation::Linear;
    if (s.interpolation == "STEP")
        interp = Interpolation::Step;
    else if (s.interpolation == "CUBICSPLINE")
        interp = Interpolation::CubicSpline;
    else if (!s.interpolation.empty() && s.interpolation != "LINEAR")
        return fmt::format("unknown interpolation '{}'", s.interpolation);

    std::vector<float> times, values;
    if (std::string e = gltf::ReadFloats(m, s.input, 1, times); !e.empty()) return e;
    // Equal neighbouring times pass; a negative time or a step backwards is refused.
    for (size_t k = 0; k < times.size(); ++k)
        if (times[k] < 0 || (k > 0 && times[k] < times[k - 1]))
            return "key times must start at 0 or later and rise";
    if (times.empty()) return "a sampler has no keys";

    const std::string& path = paths[ch.target_node];
    const std::string& what = ch.target_path;
    // Weights are read as single floats because their number per key depends on the mesh. An
    // unknown name gets 3 here but is refused before the number is used.
    int components = what == "rotation" ? 4 : what == "weights" ? 1 : 3;
    if (what != "translation" && what != "rotation" && what != "scale" && what != "weights")
        return fmt::format("unknown channel '{}'", what);
    if (std::string e = gltf::ReadFloats(m, s.output, components, values); !e.empty()) return e;
    size_t perKey = interp == Interpolation::CubicSpline ? 3 : 1;
    size_t targets =
        what == "weights" ? static_cast<size_t>(MorphTargetCount(m, m.nodes[ch.target_node])) : 1;
    if (targets == 0) return fmt::format("weights animated on node '{}', which has no morph targets", path);
    // This equality keeps the reads below inside 'values'. Ten cubic weight keys on a mesh with
    // two targets need 10 * 3 * 2 * 1 = 60 floats; ten linear rotation keys need 10 * 1 * 1 * 4 =
    // 40.
    if (values.size() != times.size() * perKey * targets * components)
        return fmt::format("{} keys but {} values for '{}' of '{}'", times.size(), values.size() / components,
                           what, path);

    if (what == "translation")
        FillTrack(clip.Bone(path).position, interp, times, values, 3, [](const float* v) {
            return gltf::ToWorldPoint({v[0], v[1], v[2]});
        });
    else if (what == "scale")
        FillTrack(clip.Bone(path).scale, interp, times, values, 3,
                  [](const float* v) { return Vector3(v[0], v[1], v[2]); });
    else if (what == "rotation")
        // Tangents of a cubic rotation go through the same linear mirror as the values.
        FillTrack(clip.Bone(path).rotation, interp, times, values, 4, [](const float* v) {
            return gltf::ToWorldRotation({v[0], v[1], v[2], v[3]});
        });
    else
        for (size_t t = 0; t < targets; ++t) {
            // Values come key by key, each key holding every target's weight (times three when cubic).
            std::vector<float> one;
            // With two targets, target 0 takes floats 0, 2, 4 and target 1 takes 1, 3, 5. Cubic
            // keys fit the same stride, as glTF stores the in-tangents of all targets, then their
            // values, then their out-tangents.
            for (size_t k = 0; k < times.size() * perKey; ++k) one.push_back(values[k * targets + t]);
            // glTF weighs targets 0..1; blend shapes are weighed 0..100, as the renderer takes them.
            FillTrack(clip.Float(path, fmt::format("blendShape.{}", t)).track, interp, times, one, 1,
                      [](const float* v) { return *v * 100.0f; });
        }
    return {};
}

}  // namespace

std::vector<std::shared_ptr<AnimationClip>> LoadGltfClips(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = path + ": " + reason;
        return std::vector<std::shared_ptr<AnimationClip>>{};
    };
    tinygltf::TinyGLTF loader;
    // Has to be set before loading, because images are handled during the parse.
    loader.SetImageLoader(SkipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // Stays false when the loader throws, so an exception ends in the same failure return as a
    // plain refusal.
    bool ok = false;
    try {
        ok = EndsWith(path, ".gltf") ? loader.LoadASCIIFromFile(&model, &err, &warn, path)
                                     : loader.LoadBinaryFromFile(&model, &err, &warn, path);
    } catch (const std::exception& e) {  // tinygltf reaches into some arrays with at()
        err = e.what();
    }
    if (!ok) return fail(err.empty() ? "cannot be read as glTF" : err);

    std::vector<std::string> paths = NodePaths(model);
    std::vector<std::shared_ptr<AnimationClip>> clips;
    for (size_t i = 0; i < model.animations.size(); ++i) {
        const tinygltf::Animation& anim = model.animations[i];
        std::string name = anim.name.empty() ? fmt::format("animation{}", i) : anim.name;
        auto clip = std::make_shared<AnimationClip>(name, WrapMode::Once);
        for (const auto& ch : anim.channels)
            if (std::string e = ReadChannel(model, anim, ch, paths, *clip); !e.empty())
                return fail(fmt::format("animation '{}': {}", name, e));
        // Runs once the last channel is in, when the clip has all its keys.
        clip->RecalculateLength();
        clips.push_back(std::move(clip));
    }
    // A file without animations also gives an empty list, but leaves 'error' untouched, which is
    // how a caller tells it from a failure.
    return clips;
}

}  // namespace tb
