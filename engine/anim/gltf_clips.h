#pragma once
// Clips from glTF 2.0 files (.glb or .gltf): every animation in the file becomes one clip, named
// as in the file, with its keys converted to world conventions (engine/core/gltf_space.h) so they
// agree with the meshes and skins the renderer loads from the same file.
//
// Bone paths are the node names from the scene's top node down ("Armature/Hips/Spine"; a node
// without a name is "node<index>"). Morph-target weights become float tracks "blendShape.<k>" on
// the node that holds the mesh, weighed 0..100 like the renderer's blend shapes. Clips come out with
// WrapMode::Once; set the wrap per clip. Loading touches no engine state, so a scene's preload step
// may call it off the main thread.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace tinygltf {
class Model;
}

namespace tb {

using GltfClips = std::vector<std::shared_ptr<AnimationClip>>;

// The clips of an already parsed file ('name' prefixes the error). The model loader takes a
// file's clips this way, so the asset cache hands them out with its meshes (Model::clips).
GltfClips ClipsFromGltf(const tinygltf::Model& document, const std::string& name,
                        std::string* error = nullptr);

// Empty with "file: animation 'name': reason" in 'error' when the file cannot be read or any
// animation in it is malformed (nothing half-loaded is returned).
// Parses the file for its clips alone; the game takes them from the asset cache instead.
GltfClips LoadGltfClips(const std::string& path, std::string* error = nullptr);

}  // namespace tb
