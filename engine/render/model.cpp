// glTF 2.0 models, built from the document engine/anim parses (one parse per file, shared with
// the clips) and read through its one accessor reader.
#include "engine/render/model.h"
#include "engine/core/asset_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "engine/anim/gltf_accessors.h"
#include "engine/anim/gltf_clips.h"
#include "engine/anim/gltf_document.h"
#include "engine/core/data_root.h"
#include "engine/core/gltf_space.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace tb {
namespace {

// The accessor reader's way of failing (a reason, empty when fine) as this file's (false + error).
// Plain integers keep their value (joint numbers; quantised positions).
bool ReadAccessor(const tinygltf::Model& m, int index, int width, std::vector<float>& out,
                  std::string& error) {
    // The reason is assigned on success too, so a good read clears whatever text was there before.
    error = gltf::ReadFloats(m, index, width, out, gltf::PlainIntegers::AsValues);
    return error.empty();
}

// Gives -1 for an absent attribute, which callers treat as "use the default" or, for POSITION, as
// an error.
int AttributeOf(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

// Expands a decoded image of one to four channels, 8 or 16 bits each, to RGBA8. Returns null when
// the size is not positive or there are fewer bytes than the size calls for; FromGltf() logs that
// and carries on.
TexturePtr MakeTexture(const tinygltf::Model& m, const tinygltf::Image& image, const std::string& name) {
    if (image.width <= 0 || image.height <= 0 || image.image.empty()) return nullptr;
    const size_t n = static_cast<size_t>(image.width) * image.height;
    const int comps = std::clamp(image.component, 1, 4);
    const int bytes = image.bits == 16 ? 2 : 1;
    if (image.image.size() < n * comps * bytes) return nullptr;
    // Starting at 255 makes images without an alpha channel opaque, since the loop below skips
    // channels the source lacks.
    std::vector<uint8_t> rgba(n * 4, 255);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c) {
            // With two channels, r, g and b read channel 0 and alpha reads channel 1. With one
            // channel, alpha also asks for channel 1, which does not exist, and so stays 255.
            int from = comps >= 3 ? c : (c < 3 ? 0 : 1);  // grey (+alpha) spreads to rgb
            if (from >= comps) continue;
            // 16-bit channels are stored little-endian by stb; the high byte is enough here.
            rgba[i * 4 + c] = image.image[(i * comps + from) * bytes + (bytes - 1)];
        }
    (void)m;
    return Texture::FromPixels(image.width, image.height, rgba, true, name);
}

// Picks one of four shaders from two questions, unlit or not and blended or not, then copies the
// factors across. Alpha-masked materials use the opaque shaders and get their cut-out from a
// keyword. The textures must be in image order, with null where an image could not be used.
MaterialPtr MakeMaterial(const tinygltf::Model& m, const tinygltf::Material& src,
                         const std::vector<TexturePtr>& textures) {
    const bool unlit = src.extensions.count("KHR_materials_unlit") > 0;
    const bool blend = src.alphaMode == "BLEND";
    const char* shader = unlit ? (blend ? "Tidebite/Unlit Transparent" : "Tidebite/Unlit")
                               : (blend ? "Tidebite/Transparent" : "Tidebite/Lit");
    auto mat = Material::Create(shader, src.name);
    const auto& pbr = src.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4)
        mat->SetColor(
            Color(static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                  static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])));
    // glTF goes through two steps: the material names a texture, and the texture names an image.
    // The list passed in is indexed by image, so the texture index must not be used on it
    // directly.
    int tex = pbr.baseColorTexture.index;
    if (tex >= 0 && tex < static_cast<int>(m.textures.size())) {
        int source = m.textures[static_cast<size_t>(tex)].source;
        if (source >= 0 && source < static_cast<int>(textures.size()) &&
            textures[static_cast<size_t>(source)])
            mat->SetMainTexture(textures[static_cast<size_t>(source)]);
    }
    if (src.emissiveFactor.size() == 3)
        mat->SetColor("_EmissionColor", Color(static_cast<float>(src.emissiveFactor[0]),
                                              static_cast<float>(src.emissiveFactor[1]),
                                              static_cast<float>(src.emissiveFactor[2]), 1));
    // Roughness is turned round and scaled to at most 0.6: roughness 1 gives 0, 0.5 gives 0.3 and
    // 0 gives 0.6.
    mat->SetFloat("_Glossiness", static_cast<float>(1.0 - pbr.roughnessFactor) * 0.6f);
    // The cutoff has a meaning in MASK mode only, so other materials keep the shader's own value.
    if (src.alphaMode == "MASK") {
        mat->EnableKeyword("_ALPHATEST_ON");
        mat->SetFloat("_Cutoff", static_cast<float>(src.alphaCutoff));
    }
    return mat;
}

// Collects the primitives of one glTF mesh into one set of streams, with one index list per
// primitive. After each successful AppendPrimitive() the per-vertex arrays, including every blend
// shape's, have the same length as the positions; the next primitive's base index relies on that.
struct MeshBuild {
    std::vector<Vector3> positions, normals;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uvs, uv2s;
    std::vector<Color> colors;
    std::vector<BoneWeight> weights;
    std::vector<std::vector<uint32_t>> subMeshes;
    std::vector<BlendShape> shapes;
};

// Appends one primitive to the build, converting it to the engine's space on the way. A failure
// can leave the streams at uneven lengths, so the caller must drop the build, as BuildMeshes()
// does.
bool AppendPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, MeshBuild& b,
                     std::string& error) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES) {
        error = "only triangle lists are supported";
        return false;
    }
    std::vector<float> f;
    int pos = AttributeOf(p, "POSITION");
    if (pos < 0) {
        error = "a primitive has no POSITION";
        return false;
    }
    if (!ReadAccessor(m, pos, 3, f, error)) return false;
    // Vertices of earlier primitives come first: after one with 24 vertices, this primitive's
    // index 0 becomes 24.
    const size_t base = b.positions.size(), n = f.size() / 3;
    for (size_t i = 0; i < n; ++i)
        b.positions.push_back(gltf::ToWorldPoint({f[i * 3], f[i * 3 + 1], f[i * 3 + 2]}));

    // Optional streams: missing ones are filled so every primitive lines up.
    auto stream = [&](const char* attr, int width, auto&& emit, auto&& fill) -> bool {
        int acc = AttributeOf(p, attr);
        // An absent attribute still adds n default values. Skipping it would shift the data of
        // later primitives onto the wrong vertices and make the mesh fail its length check when
        // drawn.
        if (acc < 0) {
            for (size_t i = 0; i < n; ++i) fill();
            return true;
        }
        if (!ReadAccessor(m, acc, width, f, error)) return false;
        // Without this check a shorter accessor would have the loop below read past the end of the
        // buffer, and a longer one would be cut off unnoticed.
        if (f.size() / static_cast<size_t>(width) != n) {
            error = fmt::format("{} has a different count from POSITION", attr);
            return false;
        }
        for (size_t i = 0; i < n; ++i) emit(&f[i * static_cast<size_t>(width)]);
        return true;
    };
    // The && chain stops at the first stream that fails, so the error text is that stream's. The
    // streams share the scratch buffer f, which works because each one is copied out before the
    // next is read.
    bool ok = stream(
                  "NORMAL", 3,
                  [&](const float* v) {
                      b.normals.push_back(gltf::ToWorldDirection({v[0], v[1], v[2]}));
                  },
                  [&] { b.normals.push_back(Vector3::up()); }) &&
              stream(
                  "TANGENT", 4,
                  [&](const float* v) {
                      b.tangents.push_back(gltf::ToWorldTangent({v[0], v[1], v[2], v[3]}));
                  },
                  [&] {
                      b.tangents.push_back({1, 0, 0, 1});
                  }) &&
              // glTF's uv origin is the image's top-left; ours is the bottom-left.
              stream(
                  "TEXCOORD_0", 2,
                  [&](const float* v) {
                      b.uvs.push_back({v[0], 1.0f - v[1]});
                  },
                  [&] { b.uvs.push_back({}); }) &&
              stream(
                  "TEXCOORD_1", 2,
                  [&](const float* v) {
                      b.uv2s.push_back({v[0], 1.0f - v[1]});
                  },
                  [&] { b.uv2s.push_back({}); });
    if (!ok) return false;
    {
        // Vertex colours may be RGB or RGBA, and the reader has to be told the width, so it is
        // looked up first. RGB colours get an alpha of 1.
        int acc = AttributeOf(p, "COLOR_0");
        // A missing accessor is reported by the read below; only its width is needed here.
        int width = acc >= 0 && acc < static_cast<int>(m.accessors.size())
                        ? tinygltf::GetNumComponentsInType(
                              static_cast<uint32_t>(m.accessors[static_cast<size_t>(acc)].type))
                        : 4;
        if (width != 3 && width != 4) width = 4;
        ok = stream(
            "COLOR_0", width,
            [&](const float* v) {
                b.colors.push_back({v[0], v[1], v[2], width == 4 ? v[3] : 1.0f});
            },
            [&] { b.colors.push_back(Color::white()); });
        if (!ok) return false;
    }
    // Skin weights, heaviest first.
    int joints = AttributeOf(p, "JOINTS_0"), weights = AttributeOf(p, "WEIGHTS_0");
    // Joints and weights mean nothing without each other, so a primitive with just one of them is
    // treated as unskinned.
    if (joints >= 0 && weights >= 0) {
        std::vector<float> j, w;
        if (!ReadAccessor(m, joints, 4, j, error) || !ReadAccessor(m, weights, 4, w, error)) return false;
        if (j.size() != n * 4 || w.size() != n * 4) {
            error = "JOINTS_0 or WEIGHTS_0 has a different count from POSITION";
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            std::array<std::pair<float, int>, 4> pairs;
            for (int k = 0; k < 4; ++k) {
                // Joint indices are unsigned bytes or shorts in the file; a float accessor can hold
                // anything, and converting an out-of-range float to int is undefined.
                const float joint = j[i * 4 + k];
                // Written as "not inside the range" so that NaN, which fails both comparisons, is
                // rejected as well.
                if (!(joint >= 0.0f && joint <= 65535.0f)) {
                    error = "JOINTS_0 holds an index outside 0..65535";
                    return false;
                }
                pairs[k] = {w[i * 4 + k], static_cast<int>(joint)};
            }
            // Each weight is sorted together with its joint number, so the pair stays matched.
            std::sort(pairs.begin(), pairs.end(), [](auto& x, auto& y) { return x.first > y.first; });
            BoneWeight bw;
            float total = 0;
            for (auto& pr : pairs) total += pr.first;
            for (int k = 0; k < 4; ++k) {
                bw.boneIndex[k] = pairs[k].second;
                // Scales the weights to a sum of 1: 2, 1, 1, 0 become 0.5, 0.25, 0.25, 0. If the
                // total is not positive they are set to 0, which avoids dividing by zero.
                bw.weight[k] = total > 0 ? pairs[k].first / total : 0;
            }
            b.weights.push_back(bw);
        }
    } else {
        // Unskinned vertices get records with zero weights so that the array keeps pace with the
        // positions. A non-empty weight list therefore does not show that a mesh is skinned.
        b.weights.resize(b.positions.size());
    }
    // Blend shape targets, concatenated over primitives.
    if (b.shapes.size() < p.targets.size()) b.shapes.resize(p.targets.size());
    // Runs over the shapes of the whole mesh, not just this primitive's targets, so that shapes
    // this primitive lacks are padded too.
    for (size_t t = 0; t < b.shapes.size(); ++t) {
        auto& shape = b.shapes[t];
        // Covers earlier primitives that did not have this shape. If the first had 24 vertices and
        // no targets, the shape starts with 24 zero deltas before this primitive's are added.
        shape.deltaVertices.resize(base, Vector3::zero());
        shape.deltaNormals.resize(base, Vector3::zero());
        if (t < p.targets.size()) {
            auto it = p.targets[t].find("POSITION");
            if (it != p.targets[t].end()) {
                // Deltas are differences between points, so they are converted as directions, not
                // as points.
                if (!ReadAccessor(m, it->second, 3, f, error)) return false;
                for (size_t i = 0; i < n && i * 3 + 2 < f.size(); ++i)
                    shape.deltaVertices.push_back(
                        gltf::ToWorldDirection({f[i * 3], f[i * 3 + 1], f[i * 3 + 2]}));
            }
            it = p.targets[t].find("NORMAL");
            if (it != p.targets[t].end()) {
                if (!ReadAccessor(m, it->second, 3, f, error)) return false;
                for (size_t i = 0; i < n && i * 3 + 2 < f.size(); ++i)
                    shape.deltaNormals.push_back(
                        gltf::ToWorldDirection({f[i * 3], f[i * 3 + 1], f[i * 3 + 2]}));
            }
        }
        // Fills up whatever the target did not supply: an absent attribute, a short accessor or a
        // missing target all end as zero deltas.
        shape.deltaVertices.resize(base + n, Vector3::zero());
        shape.deltaNormals.resize(base + n, Vector3::zero());
    }
    // Indices (or the implicit list), rebased and flipped to clockwise.
    std::vector<uint32_t> indices;
    if (p.indices >= 0) {
        // Indices in the file count from this primitive's own first vertex, so the reader is given
        // n, and the base is added only afterwards.
        error = gltf::ReadIndices(m, p.indices, n, indices);
        if (!error.empty()) return false;
        for (uint32_t& i : indices) i += static_cast<uint32_t>(base);
    } else {
        // Without an index accessor the vertices are taken in order, three to a triangle.
        for (size_t i = 0; i < n; ++i) indices.push_back(static_cast<uint32_t>(base + i));
    }
    if (indices.size() % 3 != 0) {
        error = "a triangle list's index count is not a multiple of 3";
        return false;
    }
    // Comes after the count check, so the flip is handed whole triangles.
    gltf::FlipWinding(indices.data(), indices.size());
    b.subMeshes.push_back(std::move(indices));
    return true;
}

// Turns each glTF mesh into one Mesh with a sub-mesh per primitive, in file order, because nodes
// refer to meshes by index. The model's textures must be filled in before this runs, as the
// materials pick from them.
bool BuildMeshes(const tinygltf::Model& m, Model& out, std::string& error) {
    std::vector<MaterialPtr> materials;
    for (auto& mat : m.materials) materials.push_back(MakeMaterial(m, mat, out.textures));
    // One default material serves all primitives in the file without a valid material, so changing
    // it changes them together.
    MaterialPtr fallback = Material::Create("Tidebite/Lit", "default");
    for (size_t mi = 0; mi < m.meshes.size(); ++mi) {
        const auto& src = m.meshes[mi];
        MeshBuild b;
        ModelMesh mesh;
        for (auto& prim : src.primitives) {
            if (!AppendPrimitive(m, prim, b, error)) {
                error = fmt::format("mesh '{}': {}", src.name, error);
                return false;
            }
            bool hasMaterial = prim.material >= 0 && prim.material < static_cast<int>(materials.size());
            // Pushed in the same order as the sub-meshes, which is what pairs material i with
            // sub-mesh i.
            mesh.materials.push_back(hasMaterial ? materials[static_cast<size_t>(prim.material)] : fallback);
        }
        auto target = std::make_shared<Mesh>(src.name);
        // Positions go in first: SetTriangles() checks its indices against them and would refuse
        // every index on an empty mesh.
        target->SetVertices(b.positions);
        target->SetNormals(b.normals);
        target->SetTangents(b.tangents);
        target->SetUVs(b.uvs);
        target->SetUV2s(b.uv2s);
        target->SetColors(b.colors);
        target->SetSubMeshCount(static_cast<int>(b.subMeshes.size()));
        for (size_t s = 0; s < b.subMeshes.size(); ++s)
            target->SetTriangles(b.subMeshes[s], static_cast<int>(s));
        target->boneWeights = std::move(b.weights);
        // Shape names live in the mesh's extras as "targetNames" by common exporter convention.
        std::vector<std::string> names;
        if (src.extras.Has("targetNames")) {
            const auto& list = src.extras.Get("targetNames");
            for (size_t i = 0; i < list.ArrayLen(); ++i)
                names.push_back(list.Get(static_cast<int>(i)).Get<std::string>());
        }
        for (size_t t = 0; t < b.shapes.size(); ++t) {
            // The name list may be shorter than the shapes; an unnamed third shape becomes
            // "shape2".
            b.shapes[t].name = t < names.size() ? names[t] : fmt::format("shape{}", t);
            target->blendShapes.push_back(std::move(b.shapes[t]));
        }
        // Shape weights are 0..1 in glTF and 0..100 here, where 100 is a shape's full delta: 0.25
        // becomes 25.
        for (double w : src.weights) mesh.defaultWeights.push_back(static_cast<float>(w * 100.0));
        mesh.mesh = std::move(target);
        out.meshes.push_back(std::move(mesh));
    }
    return true;
}

// Fills the node list, links parents and children, picks the roots and attaches skins. It has to
// follow BuildMeshes(), because it checks mesh indices against the finished meshes and writes bind
// poses into them. Bad mesh or skin references are dropped to -1, while bad children, joints or
// hierarchy fail the load.
bool BuildNodes(const tinygltf::Model& m, Model& out, std::string& error) {
    const int count = static_cast<int>(m.nodes.size());
    out.nodes.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto& src = m.nodes[static_cast<size_t>(i)];
        ModelNode& n = out.nodes[static_cast<size_t>(i)];
        n.name = src.name.empty() ? fmt::format("node{}", i) : src.name;
        n.mesh = src.mesh >= 0 && src.mesh < static_cast<int>(out.meshes.size()) ? src.mesh : -1;
        n.skin = src.skin >= 0 && src.skin < static_cast<int>(m.skins.size()) ? src.skin : -1;
        // Only a real boolean hides a node; a number or a string in that field is ignored.
        n.hidden = src.extras.Has("hidden") && src.extras.Get("hidden").IsBool() &&
                   src.extras.Get("hidden").Get<bool>();
        if (!src.extras_json_string.empty()) {
            // With exceptions turned off, malformed JSON comes back as a discarded value; it is
            // replaced by null so that readers see a normal empty value.
            n.extras = nlohmann::json::parse(src.extras_json_string, nullptr, false);
            if (n.extras.is_discarded()) n.extras = nullptr;
        }
        // A node gives either a matrix or separate parts. The matrix is converted as a whole and
        // then split, since nodes store position, rotation and scale; a shear in it cannot be
        // represented by those three.
        if (src.matrix.size() == 16) {
            float mm[16];
            for (int k = 0; k < 16; ++k) mm[k] = static_cast<float>(src.matrix[static_cast<size_t>(k)]);
            gltf::ToWorldMatrix(mm);
            Matrix4x4 mat;
            std::memcpy(mat.m, mm, sizeof mm);
            n.localPosition = mat.GetPosition();
            n.localRotation = mat.rotation();
            n.localScale = mat.lossyScale();
        } else {
            if (src.translation.size() == 3)
                n.localPosition = gltf::ToWorldPoint({static_cast<float>(src.translation[0]),
                                                      static_cast<float>(src.translation[1]),
                                                      static_cast<float>(src.translation[2])});
            // The file stores x, y, z, w. Normalising first removes rounding errors from the
            // exporter before the rotation is converted.
            if (src.rotation.size() == 4)
                n.localRotation = gltf::ToWorldRotation(
                    Quaternion(static_cast<float>(src.rotation[0]), static_cast<float>(src.rotation[1]),
                               static_cast<float>(src.rotation[2]), static_cast<float>(src.rotation[3]))
                        .normalized());
            // Scale is copied as it stands, without the conversion that position and rotation go
            // through.
            if (src.scale.size() == 3)
                n.localScale = {static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]),
                                static_cast<float>(src.scale[2])};
        }
        for (int c : src.children) {
            // A node listed as its own child is refused here along with indices outside the node
            // list.
            if (c < 0 || c >= count || c == i) {
                error = fmt::format("node '{}' has a child {} that does not exist", n.name, c);
                return false;
            }
            if (out.nodes[static_cast<size_t>(c)].parent >= 0 &&
                out.nodes[static_cast<size_t>(c)].parent != i) {
                error = fmt::format("node {} has two parents", c);
                return false;
            }
            out.nodes[static_cast<size_t>(c)].parent = i;
            n.children.push_back(c);
        }
    }
    // A cycle would make every node in it a child: walk up from each node with a step limit.
    for (int i = 0; i < count; ++i) {
        // A proper chain among count nodes has fewer than count parents, so going past count steps
        // proves a loop. As nodes have one parent at most, a loop could not be reached from any
        // root, and its nodes would vanish from the template without a word.
        int steps = 0;
        for (int p = out.nodes[static_cast<size_t>(i)].parent; p >= 0;
             p = out.nodes[static_cast<size_t>(p)].parent)
            if (++steps > count) {
                error = "the node hierarchy has a cycle";
                return false;
            }
    }
    int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (scene < static_cast<int>(m.scenes.size())) {
        // Scene entries that have a parent are passed over; they are built through that parent,
        // and listing them as roots would build them twice.
        for (int r : m.scenes[static_cast<size_t>(scene)].nodes)
            if (r >= 0 && r < count && out.nodes[static_cast<size_t>(r)].parent < 0) out.roots.push_back(r);
    } else {
        // With no usable scene in the file, the nodes without a parent become the roots.
        for (int i = 0; i < count; ++i)
            if (out.nodes[static_cast<size_t>(i)].parent < 0) out.roots.push_back(i);
    }
    // Skins and their bind poses (inverse bind matrices, converted like every other matrix).
    for (auto& s : m.skins) {
        ModelSkin skin;
        skin.name = s.name;
        skin.skeleton = s.skeleton;
        for (int j : s.joints) {
            if (j < 0 || j >= count) {
                error = fmt::format("skin '{}' names a joint {} that does not exist", s.name, j);
                return false;
            }
            skin.joints.push_back(j);
        }
        out.skins.push_back(std::move(skin));
    }
    for (auto& node : out.nodes) {
        if (node.skin < 0 || node.mesh < 0) continue;
        const auto& s = m.skins[static_cast<size_t>(node.skin)];
        auto& mesh = *out.meshes[static_cast<size_t>(node.mesh)].mesh;
        // Identity is glTF's own default when a skin brings no inverse bind matrices. A matrix
        // list that is too short also leaves its remaining joints at identity.
        mesh.bindposes.assign(s.joints.size(), Matrix4x4::identity());
        if (s.inverseBindMatrices >= 0) {
            std::vector<float> f;
            if (!ReadAccessor(m, s.inverseBindMatrices, 16, f, error)) return false;
            for (size_t j = 0; j < s.joints.size() && (j + 1) * 16 <= f.size(); ++j) {
                float mm[16];
                std::copy_n(&f[j * 16], 16, mm);
                gltf::ToWorldMatrix(mm);
                std::memcpy(mesh.bindposes[j].m, mm, sizeof mm);
            }
        }
        // Bone numbers index the skin's joint list, so their limit is known only once a node pairs
        // the mesh with a skin. Slots with zero weight are not checked, as they have no influence.
        for (auto& bw : mesh.boneWeights)
            for (int k = 0; k < 4; ++k)
                if (bw.weight[k] > 0 &&
                    (bw.boneIndex[k] < 0 || bw.boneIndex[k] >= static_cast<int>(s.joints.size()))) {
                    error = fmt::format("mesh '{}' is weighted to bone {} of a {}-joint skin", mesh.name(),
                                        bw.boneIndex[k], s.joints.size());
                    return false;
                }
    }
    return true;
}

}  // namespace

std::shared_ptr<Model> Model::LoadFromMemory(std::span<const uint8_t> glb, const std::string& name) {
    std::string why;
    auto document = gltf::Parse(glb, name, why);
    if (!document) {
        Log::Errorf("Model '{}': not a readable glTF binary: {}", name, why);
        return nullptr;
    }
    return FromGltf(*document, name);
}

// Works in order of dependence: textures, then the materials and meshes that use them, then the
// nodes that refer to the meshes, then the clips. A mesh or node error yields null, while an
// unusable image costs just a warning.
std::shared_ptr<Model> Model::FromGltf(const tinygltf::Model& m, const std::string& name) {
    auto model = std::make_shared<Model>();
    model->name_ = name;
    for (size_t i = 0; i < m.images.size(); ++i) {
        auto t = MakeTexture(
            m, m.images[i],
            fmt::format("{}#{}", name, m.images[i].name.empty() ? std::to_string(i) : m.images[i].name));
        if (!t) Log::Warningf("Model '{}': image {} could not be used", name, i);
        // A failed image still takes its place as null, because materials find textures by image
        // index.
        model->textures.push_back(std::move(t));
    }
    std::string error;
    if (!BuildMeshes(m, *model, error) || !BuildNodes(m, *model, error)) {
        Log::Errorf("Model '{}': {}", name, error);
        return nullptr;
    }
    // A broken clip leaves the model usable; whoever wants the clips reports clipError.
    model->clips = ClipsFromGltf(m, name, &model->clipError);
    return model;
}

// The path as given, not the resolved one, becomes the model's name; it appears in log lines, and
// CreateTemplate() derives the root object's name from it.
std::shared_ptr<Model> Model::Load(const std::string& path) {
    std::string error;
    auto bytes = ReadAssetBytes(DataRoot::Resolve(path), error);
    if (!bytes) {
        Log::Errorf("Model '{}': the file could not be read ({})", path, error);
        return nullptr;
    }
    return LoadFromMemory(*bytes, path);
}

// Node names need not be unique; the first match in file order wins, and -1 means there is none.
int Model::FindNode(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// Builds the object tree from the roots down, then adds renderers in a second pass. The glTF roots
// hang under one extra object named after the file, so a model with several roots still gives a
// single template.
GameObject* Model::CreateTemplate() const {
    std::string rootName = name_;
    // Strips the folders and then the extension: "props/crate.glb" becomes "crate".
    if (auto slash = rootName.find_last_of('/'); slash != std::string::npos)
        rootName = rootName.substr(slash + 1);
    if (auto dot = rootName.rfind(".glb"); dot != std::string::npos) rootName.resize(dot);
    GameObject* root = GameObject::CreateTemplate(rootName);
    // Indexed like the nodes. Entries stay null for nodes that no root leads to, so later steps
    // have to test them.
    std::vector<GameObject*> objects(nodes.size(), nullptr);
    std::function<void(int, Transform*)> build = [&](int index, Transform* parent) {
        const ModelNode& n = nodes[static_cast<size_t>(index)];
        GameObject* go = GameObject::CreateTemplate(n.name);
        go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(n.localPosition);
        go->transform()->SetLocalRotation(n.localRotation);
        go->transform()->SetLocalScale(n.localScale);
        if (n.hidden) go->SetActive(false);
        objects[static_cast<size_t>(index)] = go;
        for (int c : n.children) build(c, go->transform());
    };
    for (int r : roots) build(r, root->transform());
    // Renderers last, so every joint object exists when skins are wired.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const ModelNode& n = nodes[i];
        GameObject* go = objects[i];
        if (!go || n.mesh < 0) continue;
        const ModelMesh& mm = meshes[static_cast<size_t>(n.mesh)];
        // Blend shapes need the skinned renderer even on a node without a skin; it then has no
        // bones.
        if (n.skin >= 0 || !mm.mesh->blendShapes.empty()) {
            auto* smr = go->AddComponent<SkinnedMeshRenderer>();
            // The renderer gets the model's own mesh, not a copy, so editing it affects the other
            // objects made from this model.
            smr->sharedMesh = mm.mesh;
            smr->SetSharedMaterials(mm.materials);
            if (n.skin >= 0) {
                const ModelSkin& skin = skins[static_cast<size_t>(n.skin)];
                // A joint without an object still takes a null slot, because bone numbers in the
                // weights and bind poses go by position in this list.
                for (int j : skin.joints)
                    smr->bones.emplace_back(objects[static_cast<size_t>(j)]
                                                ? objects[static_cast<size_t>(j)]->transform()
                                                : nullptr);
                // When the skin names no skeleton node, its first joint serves as the root bone.
                int rootJoint =
                    skin.skeleton >= 0 ? skin.skeleton : (skin.joints.empty() ? -1 : skin.joints[0]);
                if (rootJoint >= 0 && objects[static_cast<size_t>(rootJoint)])
                    smr->rootBone = objects[static_cast<size_t>(rootJoint)]->transform();
            }
            for (size_t w = 0; w < mm.defaultWeights.size(); ++w)
                smr->SetBlendShapeWeight(static_cast<int>(w), mm.defaultWeights[w]);
        } else {
            go->AddComponent<MeshFilter>()->sharedMesh = mm.mesh;
            go->AddComponent<MeshRenderer>()->SetSharedMaterials(mm.materials);
        }
    }
    return root;
}

}  // namespace tb
