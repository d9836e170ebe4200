#pragma once
// Meshes: vertex streams (positions, normals, tangents, two uv sets, colours), sub-meshes of triangle
// indices, skinning data (bone weights, bind poses) and blend shapes.
//
// The CPU copy is always kept; it is uploaded to the GPU the next time the mesh is drawn after a
// change. Call MarkDynamic() for meshes rewritten every frame (water, trails): it picks a streaming
// buffer. Streams other than positions may be empty; a stream that is set must match the vertex count
// when drawn, otherwise the mesh is skipped with one logged error.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tb {

struct BoneWeight {
    std::array<int, 4> boneIndex{};
    std::array<float, 4> weight{};  // heaviest first; sum 1
};

struct BlendShape {
    std::string name;
    std::vector<Vector3> deltaVertices;  // at full weight (100)
    std::vector<Vector3> deltaNormals;   // may be empty
};

class Mesh {
public:
    explicit Mesh(std::string name = {});
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    std::shared_ptr<Mesh> Clone() const;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector4>& tangents() const { return tangents_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Vector2>& uv2() const { return uv2_; }
    const std::vector<Color>& colors() const { return colors_; }
    void SetVertices(std::span<const Vector3> v);
    void SetNormals(std::span<const Vector3> n);
    void SetTangents(std::span<const Vector4> t);
    void SetUVs(std::span<const Vector2> uv);
    void SetUV2s(std::span<const Vector2> uv);
    void SetColors(std::span<const Color> c);

    // Sub-meshes: one triangle list each; a renderer's material i draws sub-mesh i.
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    const std::vector<uint32_t>& GetTriangles(int subMesh = 0) const;
    // False (logged) when an index is out of range or the count is not a multiple of three.
    bool SetTriangles(std::span<const uint32_t> indices, int subMesh = 0);
    int triangleCount() const;

    // Area-weighted smooth normals from the triangles of every sub-mesh.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void Clear();
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }

    // Skinning: one weight record per vertex; bind pose i is bone i's world-to-local at bind time,
    // in the mesh's space.
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4x4> bindposes;
    std::vector<BlendShape> blendShapes;
    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    int GetBlendShapeIndex(std::string_view name) const;  // -1 when absent

    // Internal (the renderer): uploads if needed and binds the vertex array; false when not drawable.
    bool BindForDraw() const;
    // Byte offset and count of a sub-mesh in the index buffer.
    void SubMeshRange(int subMesh, size_t& offsetBytes, int& count) const;
    uint32_t version() const { return version_; }

private:
    void Touch() { ++version_, gpuDirty_ = true; }
    bool Validate() const;
    std::string name_;
    std::vector<Vector3> vertices_, normals_;
    std::vector<Vector4> tangents_;
    std::vector<Vector2> uv_, uv2_;
    std::vector<Color> colors_;
    std::vector<std::vector<uint32_t>> subMeshes_;
    Bounds bounds_;
    bool dynamic_ = false;
    uint32_t version_ = 1;

    mutable bool gpuDirty_ = true;
    mutable bool invalidLogged_ = false;
    mutable unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    mutable size_t vboBytes_ = 0, iboBytes_ = 0;
    mutable std::vector<size_t> subMeshOffsets_;
    mutable std::vector<uint8_t> staging_;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Handy shapes for scenes and tests (unit size, centred on the origin, outward faces).
namespace Primitives {
MeshPtr Cube();
MeshPtr Quad();                                  // in the xy plane facing -z (towards a default camera)
MeshPtr Plane(float size = 10, int cells = 10);  // xz plane facing up
MeshPtr Sphere(int segments = 24, int rings = 16);
}  // namespace Primitives

}  // namespace tb
