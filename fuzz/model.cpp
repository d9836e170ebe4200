// glTF binaries through Model::LoadFromMemory. An input starting with "glTF" is taken as a whole
// .glb file; any other input is "<JSON chunk> NUL <binary chunk>" and is wrapped in a .glb container
// here, so mutations of the JSON reach the loader instead of breaking the container's lengths.
// Whatever loads must only hold references that lie inside the model.
#include <cstring>

#include "engine/render/model.h"
#include "fuzz/fuzz_support.h"

using namespace tb;

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

void PutChunk(std::vector<uint8_t>& out, uint32_t type, const uint8_t* data, size_t size, uint8_t pad) {
    size_t padded = (size + 3) & ~size_t(3);
    PutU32(out, static_cast<uint32_t>(padded));
    PutU32(out, type);
    out.insert(out.end(), data, data + size);
    out.resize(out.size() + (padded - size), pad);
}

std::vector<uint8_t> Wrap(const uint8_t* data, size_t size) {
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t jsonSize = nul ? size_t(nul - data) : size;
    std::vector<uint8_t> glb;
    PutU32(glb, 0x46546C67);  // "glTF"
    PutU32(glb, 2);
    PutU32(glb, 0);                                                       // total length, set below
    PutChunk(glb, 0x4E4F534A, data, jsonSize, ' ');                       // "JSON"
    if (nul) PutChunk(glb, 0x004E4942, nul + 1, size - jsonSize - 1, 0);  // "BIN\0"
    uint32_t total = static_cast<uint32_t>(glb.size());
    std::memcpy(glb.data() + 8, &total, 4);
    return glb;
}

bool Inside(int index, size_t count, bool optional) {
    return (optional && index == -1) || (index >= 0 && static_cast<size_t>(index) < count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> glb = size >= 4 && std::memcmp(data, "glTF", 4) == 0
                                   ? std::vector<uint8_t>(data, data + size)
                                   : Wrap(data, size);
    auto model = Model::LoadFromMemory(glb, "fuzz.glb");
    tb::fuzz::EndInput();
    if (!model) return 0;
    const size_t nodes = model->nodes.size();
    for (const ModelNode& n : model->nodes) {
        FUZZ_CHECK(Inside(n.parent, nodes, true));
        FUZZ_CHECK(Inside(n.mesh, model->meshes.size(), true));
        FUZZ_CHECK(Inside(n.skin, model->skins.size(), true));
        for (int c : n.children) FUZZ_CHECK(Inside(c, nodes, false));
    }
    for (int r : model->roots) FUZZ_CHECK(Inside(r, nodes, false) && model->nodes[size_t(r)].parent == -1);
    for (const ModelSkin& s : model->skins)
        for (int j : s.joints) FUZZ_CHECK(Inside(j, nodes, false));
    for (const ModelMesh& m : model->meshes) {
        FUZZ_CHECK(m.mesh != nullptr);
        // One material per sub-mesh; a mesh without primitives still has its one empty sub-mesh.
        FUZZ_CHECK(static_cast<int>(m.materials.size()) == m.mesh->subMeshCount() ||
                   (m.materials.empty() && m.mesh->GetTriangles(0).empty()));
        const size_t vertices = m.mesh->vertices().size();
        for (int s = 0; s < m.mesh->subMeshCount(); ++s)
            for (uint32_t index : m.mesh->GetTriangles(s)) FUZZ_CHECK(index < vertices);
    }
    return 0;
}
