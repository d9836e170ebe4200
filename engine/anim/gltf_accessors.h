#pragma once
// Engine-internal: reading glTF accessors safely (every offset checked against its buffer), shared
// by the clip loader and the navigation bake tool. Include only where tiny_gltf.h is wanted.

#include "engine/anim/gltf_include.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tb::gltf {

// Reads a float accessor (or a normalised integer one) with 'components' values per element;
// returns the reason on failure, empty on success.
std::string ReadFloats(const tinygltf::Model& m, int index, int components, std::vector<float>& out);
// Reads an index accessor (unsigned byte, short or int) and checks each index is below 'vertexCount'.
std::string ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount, std::vector<uint32_t>& out);

}  // namespace tb::gltf
