#pragma once
// Models from glTF 2.0 binary files (.glb) with everything the file holds: meshes with sub-meshes,
// materials and textures, skins and blend shapes, the node hierarchy with each node's extras, and
// the animation clips. Converted to the world's left-handed space through engine/core/gltf_space.h
// (x mirrored, windings flipped) and to bottom-left texture coordinates.
//
// Loading reads and decodes on the calling thread and touches no GL, so a scene's preload may do it.
// The asset cache (engine/render/assets.h) keeps one model per file, so each file is parsed once;
// CreateTemplate() then builds the GameObject template (on the main thread) that Instantiate copies.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/gltf_clips.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace tb {

class GameObject;

// One node of the file, already in world space conventions. 'parent' is -1 for scene roots.
struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::one();
    int mesh = -1;          // index into meshes
    int skin = -1;          // index into skins
    bool hidden = false;    // extras.hidden: shipped switched off (variants, other detail levels)
    nlohmann::json extras;  // the node's extras as the file holds them (null when it has none)
};

struct ModelSkin {
    std::string name;
    std::vector<int> joints;  // node indices; bone i of the skinned mesh is joints[i]
    int skeleton = -1;        // root joint node, -1 when the file names none
};

struct ModelMesh {
    MeshPtr mesh;                        // one sub-mesh per glTF primitive
    std::vector<MaterialPtr> materials;  // one per sub-mesh
    std::vector<float> defaultWeights;   // blend shape weights 0..100
};

class Model {
public:
    // Null with a logged error naming the file and what is wrong. A relative path is data-relative
    // (engine/core/data_root.h). Parses on every call: the game asks RenderAssets::Model instead.
    static std::shared_ptr<Model> Load(const std::string& path);
    static std::shared_ptr<Model> LoadFromMemory(std::span<const uint8_t> glb, const std::string& name);
    // From a document already parsed (engine/anim/gltf_document.h).
    static std::shared_ptr<Model> FromGltf(const tinygltf::Model& document, const std::string& name);

    const std::string& name() const { return name_; }
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // the default scene's root nodes
    std::vector<ModelMesh> meshes;
    std::vector<ModelSkin> skins;
    std::vector<TexturePtr> textures;
    // The file's animations (engine/anim/gltf_clips.h), shared by everyone who plays them: set wrap
    // modes on the animation state, never on the clip. Empty, with the reason in clipError, when
    // an animation is malformed.
    GltfClips clips;
    std::string clipError;

    // A template named after the model with the scene's nodes below it: MeshFilter and MeshRenderer
    // on mesh nodes, SkinnedMeshRenderer (bones wired to the joint objects) on skinned ones, meshes
    // with blend shapes included. Hidden nodes are inactive.
    GameObject* CreateTemplate() const;
    // Index of the first node with this name, -1 when absent.
    int FindNode(std::string_view name) const;

private:
    std::string name_;
};

using ModelPtr = std::shared_ptr<Model>;

}  // namespace tb
