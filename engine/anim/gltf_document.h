#pragma once
// Engine-internal: parsing a glTF 2.0 file (.glb or .gltf) into tinygltf's document, the one step
// every reader of the file shares. The asset cache (engine/render/assets.h) keeps what it builds
// from the document, so a shipped file is parsed once per run; the parse counts below let tests
// hold it to that. Include only where tiny_gltf.h is wanted.

#include "engine/anim/gltf_include.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

namespace tb::gltf {

using Document = tinygltf::Model;

// Images come decoded; extras are also kept as their JSON text (extras_json_string). Null with
// the reason in 'error' when the bytes are not a readable glTF binary.
std::shared_ptr<const Document> Parse(std::span<const uint8_t> glb, const std::string& name,
                                      std::string& error);
// A .gltf file is read as text (its buffers beside it), anything else as a binary.
std::shared_ptr<const Document> ParseFile(const std::string& path, std::string& error);

// How many times each file (by the name or path given above) was parsed since the last reset.
std::map<std::string, int> ParseCounts();
void ResetParseCounts();

}  // namespace tb::gltf
