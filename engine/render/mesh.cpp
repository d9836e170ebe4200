/*
 * Keeps a mesh's streams and triangle lists on the CPU and mirrors them in one interleaved vertex
 * buffer and one shared index buffer. The setters replace CPU data and mark the GPU copy stale;
 * nothing is uploaded until BindForDraw() next runs, which checks the stream lengths, packs,
 * uploads and binds. SubMeshRange() then says which part of the index buffer to draw, so it
 * belongs after BindForDraw(). Positions must be set before triangles, because indices are checked
 * against the vertex count at that moment. The primitive builders at the end go through the same
 * setters in that order.
 */
#include "engine/render/mesh.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/render/program.h"

namespace tb {
namespace {

// Interleaved vertex: position, normal, tangent, uv, uv2 (floats) and an RGBA8 colour.
struct PackedVertex {
    float position[3];
    float normal[3];
    float tangent[4];
    float uv[2];
    float uv2[2];
    uint8_t color[4];
};
// The fields add up to 12 + 12 + 16 + 8 + 8 + 4 = 60 bytes with no padding. The size is also the
// stride given to GL, so a new field means changing this number, the packing loop and the stream
// table in BindForDraw().
static_assert(sizeof(PackedVertex) == 60);

// GetTriangles() returns a reference, so its answer for a bad sub-mesh needs an object that
// outlives the call.
const std::vector<uint32_t> kNoIndices;

// Clamps first, since converting an out-of-range float to a byte is undefined, then rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}

}  // namespace

// Starts with one empty sub-mesh, and SetSubMeshCount() keeps at least one, so sub-mesh 0 exists
// even before any triangles are set.
Mesh::Mesh(std::string name) : name_(std::move(name)) {
    subMeshes_.resize(1);
}

Mesh::~Mesh() {
    // The delete calls need a live GL context; after the display has closed the names are simply
    // dropped.
    if (!Display::isOpen()) return;
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

// Copies the CPU data and leaves the GL names at zero, so the clone makes its own buffers on its
// first draw. Copying the names would have two destructors deleting the same objects.
std::shared_ptr<Mesh> Mesh::Clone() const {
    auto m = std::make_shared<Mesh>(name_);
    m->vertices_ = vertices_, m->normals_ = normals_, m->tangents_ = tangents_;
    m->uv_ = uv_, m->uv2_ = uv2_, m->colors_ = colors_;
    m->subMeshes_ = subMeshes_;
    m->bounds_ = bounds_;
    m->dynamic_ = dynamic_;
    m->boneWeights = boneWeights, m->bindposes = bindposes, m->blendShapes = blendShapes;
    return m;
}

void Mesh::SetVertices(std::span<const Vector3> v) {
    vertices_.assign(v.begin(), v.end());
    // Replaces any box given through SetBounds(), so custom bounds have to be set after the
    // positions.
    RecalculateBounds();
    Touch();
}
void Mesh::SetNormals(std::span<const Vector3> n) {
    normals_.assign(n.begin(), n.end()), Touch();
}
void Mesh::SetTangents(std::span<const Vector4> t) {
    tangents_.assign(t.begin(), t.end()), Touch();
}
void Mesh::SetUVs(std::span<const Vector2> uv) {
    uv_.assign(uv.begin(), uv.end()), Touch();
}
void Mesh::SetUV2s(std::span<const Vector2> uv) {
    uv2_.assign(uv.begin(), uv.end()), Touch();
}
void Mesh::SetColors(std::span<const Color> c) {
    colors_.assign(c.begin(), c.end()), Touch();
}

void Mesh::SetSubMeshCount(int count) {
    subMeshes_.resize(static_cast<size_t>(std::max(1, count)));
    Touch();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return kNoIndices;
    return subMeshes_[static_cast<size_t>(subMesh)];
}

// Checks the whole list before storing it, so a rejected call leaves the old triangles in place.
// The sub-mesh list grows on demand: setting sub-mesh 2 on a new mesh makes three, with number 1
// left empty.
bool Mesh::SetTriangles(std::span<const uint32_t> indices, int subMesh) {
    if (subMesh < 0) return false;
    if (indices.size() % 3 != 0) {
        Log::Errorf("Mesh '{}': sub-mesh {} has {} indices, not a multiple of 3", name_, subMesh,
                    indices.size());
        return false;
    }
    for (uint32_t i : indices)
        if (i >= vertices_.size()) {
            Log::Errorf("Mesh '{}': index {} in sub-mesh {} is past the {} vertices", name_, i, subMesh,
                        vertices_.size());
            return false;
        }
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)].assign(indices.begin(), indices.end());
    Touch();
    return true;
}

int Mesh::triangleCount() const {
    size_t n = 0;
    for (auto& s : subMeshes_) n += s.size() / 3;
    return static_cast<int>(n);
}

// Adds each triangle's unnormalised cross product to its three corners. That vector's length is
// twice the triangle's area, so large triangles pull harder on the result. Smoothing goes by
// index: two vertices at the same position but with different indices keep separate normals, which
// preserves hard edges.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    for (auto& sub : subMeshes_)
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            uint32_t a = sub[i], b = sub[i + 1], c = sub[i + 2];
            // SetVertices() may have shortened the positions since these indices were checked, so
            // triangles reaching past the end are left out.
            if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
            // Clockwise front faces (left-handed world): (b - a) x (c - a) points out of the front.
            Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += face, n[b] += face, n[c] += face;
        }
    for (auto& v : n) v = v.normalized();
    normals_ = std::move(n);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Seeding from the first vertex instead of zero keeps the origin out of the box: x values 2
    // and 5 give 2..5, not 0..5.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (auto& v : vertices_) lo = Vector3::Min(lo, v), hi = Vector3::Max(hi, v);
    bounds_.SetMinMax(lo, hi);
}

// Empties the lists but keeps the number of sub-meshes, the dynamic flag and the GL objects, so
// the mesh can be refilled cheaply. Until it has positions again, Validate() refuses to draw it.
void Mesh::Clear() {
    vertices_.clear(), normals_.clear(), tangents_.clear(), uv_.clear(), uv2_.clear(), colors_.clear();
    for (auto& s : subMeshes_) s.clear();
    boneWeights.clear(), bindposes.clear(), blendShapes.clear();
    bounds_ = {};
    Touch();
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
    for (size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == name) return static_cast<int>(i);
    return -1;
}

// An empty stream passes, because BindForDraw() fills in defaults: with 4 positions, 0 normals are
// fine and 3 uvs are not. The flag limits the log to one line per broken spell and resets once the
// lengths agree. A mesh without positions is refused silently.
bool Mesh::Validate() const {
    size_t n = vertices_.size();
    auto bad = [n](size_t s) { return s != 0 && s != n; };
    if (bad(normals_.size()) || bad(tangents_.size()) || bad(uv_.size()) || bad(uv2_.size()) ||
        bad(colors_.size())) {
        if (!invalidLogged_)
            Log::Errorf("Mesh '{}': a vertex stream's length differs from its {} positions; not drawn", name_,
                        n);
        invalidLogged_ = true;
        return false;
    }
    invalidLogged_ = false;
    return n > 0;
}

// Const because the GPU side is a mutable cache of the CPU data. When nothing has changed, binding
// the vertex array is enough. A failed check leaves the mesh dirty, so the next draw tries again.
bool Mesh::BindForDraw() const {
    if (!Display::isOpen()) return false;
    if (gpuDirty_) {
        if (!Validate()) return false;
        if (!vao_) {
            glGenVertexArrays(1, &vao_);
            glGenBuffers(1, &vbo_);
            glGenBuffers(1, &ibo_);
        }
        // Must come before the attribute and index buffer calls below, because the vertex array
        // bound at that time is what records them.
        glBindVertexArray(vao_);
        const size_t n = vertices_.size();
        staging_.resize(n * sizeof(PackedVertex));
        auto* out = reinterpret_cast<PackedVertex*>(staging_.data());
        for (size_t i = 0; i < n; ++i) {
            PackedVertex& p = out[i];
            Vector3 pos = vertices_[i];
            Vector3 nor = normals_.empty() ? Vector3::up() : normals_[i];
            Vector4 tan = tangents_.empty() ? Vector4(1, 0, 0, 1) : tangents_[i];
            Vector2 uv = uv_.empty() ? Vector2() : uv_[i];
            // A missing second uv set repeats the first, so a shader that reads uv2 still gets
            // usable coordinates.
            Vector2 uv2 = uv2_.empty() ? uv : uv2_[i];
            Color c = colors_.empty() ? Color::white() : colors_[i];
            std::memcpy(p.position, &pos, 12), std::memcpy(p.normal, &nor, 12),
                std::memcpy(p.tangent, &tan, 16);
            std::memcpy(p.uv, &uv, 8), std::memcpy(p.uv2, &uv2, 8);
            p.color[0] = ToByte(c.r), p.color[1] = ToByte(c.g), p.color[2] = ToByte(c.b),
            p.color[3] = ToByte(c.a);
        }
        // The hint takes effect only through glBufferData, so MarkDynamic() should be called
        // before the first draw; a later update of the same size keeps the old hint.
        const GLenum usage = dynamic_ ? GL_STREAM_DRAW : GL_STATIC_DRAW;
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Orphan and refill when the size changes; update in place otherwise.
        if (staging_.size() != vboBytes_) {
            // The first upload takes this branch, since the stored size starts at 0 and Validate()
            // has ruled out an empty mesh.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size()), staging_.data(), usage);
            vboBytes_ = staging_.size();
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size()), staging_.data());
        }
        struct Stream {
            unsigned slot;
            int size;
            GLenum type;
            GLboolean normalized;
            size_t offset;
        };
        // Colour is the one normalised stream: a byte of 255 reaches the shader as 1.0.
        const Stream streams[] = {
            {Attrib::Position, 3, GL_FLOAT, GL_FALSE, offsetof(PackedVertex, position)},
            {Attrib::Normal, 3, GL_FLOAT, GL_FALSE, offsetof(PackedVertex, normal)},
            {Attrib::Tangent, 4, GL_FLOAT, GL_FALSE, offsetof(PackedVertex, tangent)},
            {Attrib::UV, 2, GL_FLOAT, GL_FALSE, offsetof(PackedVertex, uv)},
            {Attrib::UV2, 2, GL_FLOAT, GL_FALSE, offsetof(PackedVertex, uv2)},
            {Attrib::Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(PackedVertex, color)}};
        for (const Stream& st : streams) {
            glEnableVertexAttribArray(st.slot);
            glVertexAttribPointer(st.slot, st.size, st.type, st.normalized, sizeof(PackedVertex),
                                  reinterpret_cast<const void*>(st.offset));
        }

        // All sub-meshes share one index buffer.
        size_t total = 0;
        // Offsets count indices, not bytes. Sub-meshes of 36 and 6 indices start at 0 and 36,
        // which is byte 0 and byte 144.
        subMeshOffsets_.resize(subMeshes_.size());
        for (size_t s = 0; s < subMeshes_.size(); ++s)
            subMeshOffsets_[s] = total, total += subMeshes_[s].size();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const size_t bytes = total * sizeof(uint32_t);
        // Only the total matters for storage. If indices move between sub-meshes and the total
        // stays the same, the buffer is kept and its contents are rewritten below.
        if (bytes != iboBytes_) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, usage);
            iboBytes_ = bytes;
        }
        for (size_t s = 0; s < subMeshes_.size(); ++s)
            if (!subMeshes_[s].empty())
                glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(subMeshOffsets_[s] * 4),
                                static_cast<GLsizeiptr>(subMeshes_[s].size() * 4), subMeshes_[s].data());
        gpuDirty_ = false;
        return true;
    }
    if (!vao_) return false;
    glBindVertexArray(vao_);
    return true;
}

// The offset dates from the last upload while the count comes from the CPU list; they agree right
// after BindForDraw(). A sub-mesh that does not exist yields a count of 0.
void Mesh::SubMeshRange(int subMesh, size_t& offsetBytes, int& count) const {
    if (subMesh < 0 || subMesh >= subMeshCount() || static_cast<size_t>(subMesh) >= subMeshOffsets_.size()) {
        offsetBytes = 0, count = 0;
        return;
    }
    offsetBytes = subMeshOffsets_[static_cast<size_t>(subMesh)] * sizeof(uint32_t);
    count = static_cast<int>(subMeshes_[static_cast<size_t>(subMesh)].size());
}

// ---------------------------------------------------------------------------------------------
// Primitives

namespace Primitives {

// Gives each face its own four vertices, 24 in total with 36 indices, so normals stay flat and uvs
// run 0..1 per face.
MeshPtr Cube() {
    auto m = std::make_shared<Mesh>("Cube");
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& f : normals) {
        // Two axes spanning the face, chosen so (u x w) = f; corners then run clockwise seen from outside.
        Vector3 u = std::fabs(f.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 w = Vector3::Cross(f, u);
        uint32_t base = static_cast<uint32_t>(v.size());
        const float cs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (auto& c : cs) {
            v.push_back(f * 0.5f + u * (0.5f * c[0]) + w * (0.5f * c[1]));
            n.push_back(f);
            uv.push_back({(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
        }
        // Pick the order that is clockwise seen from outside (face normal = (b - a) x (c - a)).
        Vector3 a = v[base], b = v[base + 1], c = v[base + 2];
        // For the +x face, u is (0,1,0) and w is (0,0,1), so the cross product is (0,0,1) x
        // (0,1,1) = (-1,0,0). It points inwards, and the second order is used.
        bool cw = Vector3::Dot(Vector3::Cross(b - a, c - a), f) > 0;
        if (cw)
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    m->SetVertices(v), m->SetNormals(n), m->SetUVs(uv), m->SetTriangles(idx);
    return m;
}

MeshPtr Quad() {
    auto m = std::make_shared<Mesh>("Quad");
    std::vector<Vector3> v = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    std::vector<Vector3> n(4, {0, 0, -1});
    std::vector<Vector2> uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // (b - a) x (c - a) = (0,1,0) x (1,1,0) = (0,0,-1): faces -z.
    std::vector<uint32_t> idx = {0, 1, 2, 0, 2, 3};
    m->SetVertices(v), m->SetNormals(n), m->SetUVs(uv), m->SetTriangles(idx);
    return m;
}

// Makes (cells + 1) squared vertices shared between neighbouring cells: the default 10 gives 121
// vertices and 200 triangles. At least one cell is needed, as the count is a divisor.
MeshPtr Plane(float size, int cells) {
    auto m = std::make_shared<Mesh>("Plane");
    cells = std::max(1, cells);
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float fx = static_cast<float>(x) / cells, fz = static_cast<float>(z) / cells;
            v.push_back({(fx - 0.5f) * size, 0, (fz - 0.5f) * size});
            n.push_back(Vector3::up());
            uv.push_back({fx, fz});
        }
    const uint32_t row = static_cast<uint32_t>(cells + 1);
    for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
            // With 10 cells a row has 11 vertices, so the cell at x = 2, z = 1 uses a = 13, b =
            // 24, c = 25 and d = 14.
            uint32_t a = z * row + x, b = a + row, c = b + 1, d = a + 1;
            // (b - a) x (c - a) = (0,0,1) x (1,0,1) = (0,1,0): clockwise seen from above.
            idx.insert(idx.end(), {a, b, c, a, c, d});
        }
    m->SetVertices(v), m->SetNormals(n), m->SetUVs(uv), m->SetTriangles(idx);
    return m;
}

// Builds a grid of rings from pole to pole with radius 0.5. The defaults give 25 x 17 = 425
// vertices.
MeshPtr Sphere(int segments, int rings) {
    auto m = std::make_shared<Mesh>("Sphere");
    segments = std::max(3, segments), rings = std::max(2, rings);
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;
    for (int r = 0; r <= rings; ++r) {
        float phi = Mathf::PI * static_cast<float>(r) / rings;  // 0 at the top
        // The last column repeats the first one's positions with u = 1 instead of 0; without it
        // the final strip would squeeze the whole texture in backwards.
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * Mathf::PI * static_cast<float>(s) / segments;
            Vector3 p(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            v.push_back(p * 0.5f), n.push_back(p);
            uv.push_back({static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    // Every quad winds the same way; test one on the equator (the poles' quads are degenerate).
    const uint32_t e = static_cast<uint32_t>(rings / 2) * row;
    // With the default sizes v[e] is (0.5, 0, 0), the next ring lies below it and the next segment
    // towards +z. The cross product then has a negative x, so the test is false and the flipped
    // order is used.
    const bool outward = Vector3::Dot(Vector3::Cross(v[e + row] - v[e], v[e + row + 1] - v[e]), v[e]) > 0;
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = r * row + s, b = a + row, c = b + 1, d = a + 1;
            if (outward)
                idx.insert(idx.end(), {a, b, c, a, c, d});
            else
                idx.insert(idx.end(), {a, c, b, a, d, c});
        }
    m->SetVertices(v), m->SetNormals(n), m->SetUVs(uv), m->SetTriangles(idx);
    return m;
}

}  // namespace Primitives
}  // namespace tb
