#pragma once
// Engine-internal: the one reader of glTF accessors (every offset checked against its buffer view
// and buffer; sparse accessors applied over their base, or over zeros when they have none). Used by
// the model loader, the clip loader and the navigation bake tool. Include only where tiny_gltf.h
// is wanted.

#include "engine/anim/gltf_include.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tb::gltf {

// What a plain (not normalised) integer accessor means to a float reader.
enum class PlainIntegers {
    Reject,    // positions, times, weights: only floats or normalised integers make sense
    AsValues,  // joint numbers and the like: 3 reads as 3.0
};

// Reads an accessor with 'components' values per element as floats: floats as stored, normalised
// integers mapped to 0..1 (unsigned) or -1..1 (signed). Returns the reason on failure, empty on success.
std::string ReadFloats(const tinygltf::Model& m, int index, int components, std::vector<float>& out,
                       PlainIntegers plain = PlainIntegers::Reject);
// Reads an index accessor (unsigned byte, short or int) and checks each index is below 'vertexCount'.
std::string ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount, std::vector<uint32_t>& out);

}  // namespace tb::gltf
