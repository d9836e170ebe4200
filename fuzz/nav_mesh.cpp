// Baked navigation meshes (content/navmesh/*.navmesh) through NavMesh::FromBytes. The file's checksum
// only guards against accidental damage, so the input's checksum is set right here before loading:
// that lets the fuzzer reach what a crafted file reaches. A mesh that loads must answer queries and
// store back to bytes that load again.
#include <cstring>

#include "engine/nav/nav_mesh.h"
#include "fuzz/fuzz_support.h"

using namespace tb;

namespace {

// The checksum sits last in the file header: FNV-1a over everything after the header.
constexpr size_t kHeaderSize = 8 + 4 + 4 + 28 + 36 + 4;

void SetChecksum(std::vector<uint8_t>& bytes) {
    if (bytes.size() < kHeaderSize) return;
    uint32_t h = 2166136261u;
    for (size_t i = kHeaderSize; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 16777619u;
    std::memcpy(bytes.data() + kHeaderSize - 4, &h, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    SetChecksum(bytes);
    std::string error;
    auto mesh = NavMesh::FromBytes(bytes, &error);
    if (!mesh) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(mesh->tileCount() >= 0 && mesh->polygonCount() >= 0 && mesh->offMeshLinkCount() >= 0);
    NavMeshHit hit;
    for (Vector3 at : {Vector3(0, 0, 0), Vector3(10, 1, -20), Vector3(-35, 0.5f, 40)})
        if (mesh->SamplePosition(at, 50, hit)) FUZZ_CHECK(hit.distance <= 50);
    FUZZ_CHECK(NavMesh::FromBytes(mesh->ToBytes(), &error) != nullptr);
    return 0;
}
