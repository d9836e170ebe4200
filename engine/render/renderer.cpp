/*
 * Turns renderer components into draw items and keeps the list of enabled ones. CollectDraws is
 * the way out: a plain mesh is appended with its object's matrix, while a skinned mesh is first
 * deformed on the CPU into a private world-space mesh and appended with the identity matrix.
 * Materials are shared until someone asks for an editable one, at which point the slot is cloned
 * and flagged as this renderer's own. Draw items hold raw pointers to meshes, materials and
 * renderers, so those must outlive the list they are put in.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/draw_item.h"
#include "engine/render/lighting.h"

namespace tb {
namespace {

// Holds the enabled renderers; each one stores its own index here in registrySlot_, and the two
// must always agree.
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> all;
    return all;
}

// One counter serves all renderers, so an id given to the wrong renderer's RemoveWillRenderObject
// matches nothing there.
int gNextWillRenderId = 1;

// Gives the axis-aligned box around the transformed box without visiting its eight corners: each
// output extent sums the absolute matrix row times the local extents. Extents of (1, 1, 1) turned
// 45 degrees about z give x = 0.707 + 0.707, about 1.41. Without the absolute values, terms of
// opposite sign would cancel and the box would be too small.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    Bounds out;
    out.center = m.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents;
    for (int row = 0; row < 3; ++row)
        out.extents[row] =
            std::fabs(m(row, 0)) * e.x + std::fabs(m(row, 1)) * e.y + std::fabs(m(row, 2)) * e.z;
    return out;
}

const MaterialPtr& FallbackMaterial() {
    static MaterialPtr m = [] {
        auto mat = Material::Create("Tidebite/Lit", "default");
        mat->SetColor(Color(0.85f, 0.35f, 0.85f));  // loud, so a missing material is noticed
        return mat;
    }();
    return m;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Renderer

Renderer::Renderer(const Renderer& other)
    : Component(other),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      sortingOrder(other.sortingOrder),
      materials_(other.materials_),
      ownCopy_(other.materials_.size(), false) {
    // A copy's own materials are copied again, so the two objects never share an instance.
    for (size_t i = 0; i < materials_.size(); ++i)
        if (i < other.ownCopy_.size() && other.ownCopy_[i] && materials_[i]) {
            // Slots that are not own copies keep pointing at the same shared material as the
            // original.
            materials_[i] = materials_[i]->Clone();
            ownCopy_[i] = true;
        }
}

// Never leave a dangling entry behind, whatever path removed the component.
Renderer::~Renderer() {
    // The qualified call runs this class's version, since derived parts are already destroyed
    // here. It does nothing if the renderer is no longer registered.
    Renderer::OnDisable();
}

void Renderer::OnEnable() {
    // A second enable must not add a second entry, as only one slot index is remembered.
    if (registrySlot_ >= 0) return;
    registrySlot_ = static_cast<int>(Registry().size());
    Registry().push_back(this);
}

void Renderer::OnDisable() {
    auto& r = Registry();
    if (registrySlot_ < 0) return;
    // Swap-remove keeps disabling cheap with thousands of renderers.
    Renderer* last = r.back();
    // In [A, B, C], disabling A moves C into slot 0 and sets C's index to 0. The order of all()
    // therefore changes, and a loop over it that disables renderers would miss the one moved in.
    r[static_cast<size_t>(registrySlot_)] = last;
    last->registrySlot_ = registrySlot_;
    r.pop_back();
    // Must come last: when this renderer is itself the last entry, the line that updates last's
    // slot has just written to this same field.
    registrySlot_ = -1;
}

const std::vector<Renderer*>& Renderer::all() {
    return Registry();
}

const MaterialPtr& Renderer::sharedMaterial() const {
    // The function returns a reference, so the empty case needs an object that outlives the call.
    static const MaterialPtr none;
    return materials_.empty() ? none : materials_[0];
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
    if (materials_.empty()) materials_.resize(1), ownCopy_.resize(1);
    materials_[0] = std::move(m);
    // The new material belongs to the caller, so the next call to material() has to clone it
    // before handing it out for editing.
    ownCopy_[0] = false;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> m) {
    materials_ = std::move(m);
    ownCopy_.assign(materials_.size(), false);
}

// The first call clones slot 0 and later calls return that same clone, so edits stay with this
// renderer. An empty or null slot takes the fallback first, and cloning then keeps edits off the
// fallback that all renderers share.
const MaterialPtr& Renderer::material() {
    if (materials_.empty() || !materials_[0]) SetSharedMaterial(FallbackMaterial());
    if (!ownCopy_[0]) {
        materials_[0] = materials_[0]->Clone();
        ownCopy_[0] = true;
    }
    return materials_[0];
}

std::vector<MaterialPtr>& Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i)
        if (!ownCopy_[i] && materials_[i]) {
            materials_[i] = materials_[i]->Clone();
            ownCopy_[i] = true;
        }
    return materials_;
}

int Renderer::AddWillRenderObject(std::function<void(Camera&)> fn, Component* owner) {
    int id = gNextWillRenderId++;
    willRender_.push_back({id, Ref<Component>(owner), owner != nullptr, std::move(fn)});
    return id;
}

void Renderer::RemoveWillRenderObject(int id) {
    std::erase_if(willRender_, [id](const WillRender& w) { return w.id == id; });
}

void Renderer::RunWillRender(Camera& camera) {
    if (willRender_.empty()) return;
    // hasOwner tells a callback registered without an owner, which stays until removed, from one
    // whose owner has since gone; both hold a null reference.
    std::erase_if(willRender_, [](const WillRender& w) { return w.hasOwner && !w.owner.get(); });
    // As the loop runs over the copy, a callback removed by an earlier one still runs this time,
    // and one added now waits for the next call.
    auto copy = willRender_;  // a callback may remove itself
    for (auto& w : copy) {
        // A disabled owner only pauses its callback; the entry stays registered.
        if (w.hasOwner && !w.owner->isActiveAndEnabled()) continue;
        w.fn(camera);
    }
}

void Renderer::MarkVisible(int frame) {
    visibleFrame_ = frame;
}

bool Renderer::isVisible() const {
    // Something drawn in frame 10 still counts as visible in frame 11, before that frame is drawn,
    // and no longer in frame 12. The first test matters in frame 0, where a mark of -1 would
    // otherwise pass.
    return visibleFrame_ >= 0 && visibleFrame_ >= Time::frameCount() - 1;
}

// Adds one draw per submesh. When materials run short the last one is repeated: three submeshes
// with two materials use 0, 1, 1. Materials beyond the submesh count are not drawn, and a null
// slot gets the fallback.
void Renderer::AppendMeshDraws(const Mesh& mesh, const Matrix4x4& model, std::vector<DrawItem>& out) {
    const int subMeshes = mesh.subMeshCount();
    for (int i = 0; i < subMeshes; ++i) {
        Material* m = nullptr;
        if (!materials_.empty())
            m = materials_[std::min(static_cast<size_t>(i), materials_.size() - 1)].get();
        if (!m) m = FallbackMaterial().get();
        DrawItem d;
        d.mesh = &mesh;
        d.subMesh = i;
        d.material = m;
        d.model = model;
        d.renderer = this;
        d.castShadows = castShadows;
        out.push_back(d);
    }
}

// The draw uses the identity matrix, so positions must already be in world space.
void Renderer::AppendStreamedDraw(Mesh& mesh, const std::vector<Vector3>& positions,
                                  const std::vector<Vector2>& uvs, const std::vector<Color>& colors,
                                  const std::vector<uint32_t>& indices, std::vector<DrawItem>& out) {
    mesh.SetVertices(positions);
    mesh.SetUVs(uvs);
    mesh.SetColors(colors);
    mesh.SetTriangles(indices);
    AppendMeshDraws(mesh, Matrix4x4::identity(), out);
}

// ---------------------------------------------------------------------------------------------
// MeshFilter, MeshRenderer

const MeshPtr& MeshFilter::mesh() {
    // Cloning on first access keeps edits away from other objects that use the same mesh.
    if (!ownCopy_ && sharedMesh) {
        sharedMesh = sharedMesh->Clone();
        ownCopy_ = true;
    }
    return sharedMesh;
}

Bounds MeshRenderer::bounds() const {
    auto* filter = GetComponent<MeshFilter>();
    // Without a mesh the bounds shrink to a point at the object's position.
    if (!filter || !filter->sharedMesh) return Bounds(transform()->position(), Vector3::zero());
    return TransformBounds(filter->sharedMesh->bounds(), transform()->localToWorldMatrix());
}

void MeshRenderer::CollectDraws(const Camera&, std::vector<DrawItem>& out) {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) return;
    AppendMeshDraws(*filter->sharedMesh, transform()->localToWorldMatrix(), out);
}

// ---------------------------------------------------------------------------------------------
// SkinnedMeshRenderer

SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : Renderer(other),
      sharedMesh(other.sharedMesh),
      bones(other.bones),
      rootBone(other.rootBone),
      quality(other.quality),
      updateWhenOffscreen(other.updateWhenOffscreen),
      weights_(other.weights_) {}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    int count = sharedMesh ? sharedMesh->blendShapeCount() : 0;
    if (index < 0 || index >= count) {
        // Only the first bad index on this component is logged, so a call repeated each frame does
        // not flood the log.
        if (!warnedIndex_)
            Log::Errorf("SkinnedMeshRenderer '{}': blend shape {} does not exist ({} shapes)", name(), index,
                        count);
        warnedIndex_ = true;
        return;
    }
    if (weights_.size() < static_cast<size_t>(count)) weights_.resize(static_cast<size_t>(count), 0.0f);
    weights_[static_cast<size_t>(index)] = Mathf::Clamp(weight, 0.0f, 100.0f);
    // Forces a new deformation even if one was already done this frame. Until then bounds() falls
    // back to the padded bind-pose box.
    skinnedFrame_ = -1;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= weights_.size()) return 0.0f;
    return weights_[static_cast<size_t>(index)];
}

Bounds SkinnedMeshRenderer::bounds() const {
    const Transform* anchor = rootBone ? rootBone.get() : transform();
    if (skinnedFrame_ >= 0) {
        // The last deformed bounds, carried along with the root bone so a culled character that walks
        // into view is still found.
        Bounds b = bounds_;
        // If the anchor stood at x = 1 when the mesh was deformed and is at x = 3 now, the box
        // moves by 2.
        b.center += anchor->position() - anchorAtSkin_;
        b.extents += Vector3::one() * 0.25f;
        return b;
    }
    // Not deformed yet: the bind-pose bounds, generously padded.
    if (!sharedMesh) return Bounds(anchor->position(), Vector3::zero());
    Bounds b = sharedMesh->bounds();
    b.center = transform()->TransformPoint(b.center);
    // An extent of 1 becomes 2, from 1 x 1.5 + 0.5.
    b.extents = b.extents * 1.5f + Vector3::one() * 0.5f;
    return b;
}

// Deforms the source mesh for the current pose: blend shapes are added to a scratch copy, bones
// then carry that to world space, and the result goes into skinned_. The shared mesh is only read,
// so other objects can use it at the same time.
void SkinnedMeshRenderer::UpdateSkin() {
    if (!sharedMesh) return;
    const Mesh& src = *sharedMesh;
    const size_t n = src.vertices().size();
    if (!skinned_) {
        skinned_ = std::make_shared<Mesh>(src.name() + " (skinned)");
        skinned_->MarkDynamic();
    }
    // Blend shapes first, in the mesh's own space.
    morphed_.assign(src.vertices().begin(), src.vertices().end());
    // Normals are used only when there is exactly one per vertex; otherwise the normal steps are
    // skipped.
    const bool hasNormals = src.normals().size() == n;
    if (hasNormals) morphedNormals_.assign(src.normals().begin(), src.normals().end());
    for (size_t s = 0; s < weights_.size() && s < src.blendShapes.size(); ++s) {
        // Weights run from 0 to 100, so 50 adds half of each delta.
        float w = weights_[s] / 100.0f;
        if (w <= 0) continue;
        const BlendShape& shape = src.blendShapes[s];
        for (size_t i = 0; i < n && i < shape.deltaVertices.size(); ++i)
            morphed_[i] += shape.deltaVertices[i] * w;
        if (hasNormals)
            for (size_t i = 0; i < n && i < shape.deltaNormals.size(); ++i)
                morphedNormals_[i] += shape.deltaNormals[i] * w;
    }

    // Then bones: world position = sum of weight x (bone world x bindpose) x vertex.
    outPositions_.resize(n);
    outNormals_.resize(hasNormals ? n : 0);
    const bool skinned = src.boneWeights.size() == n && !bones.empty();
    if (skinned) {
        palette_.resize(bones.size());
        for (size_t b = 0; b < bones.size(); ++b) {
            Transform* bone = bones[b].get();
            const Matrix4x4 bind = b < src.bindposes.size() ? src.bindposes[b] : Matrix4x4::identity();
            // A removed bone holds the mesh where this object is.
            palette_[b] = bone ? bone->localToWorldMatrix() * bind : transform()->localToWorldMatrix();
        }
        // The tighter of the component's and the global limit wins: quality 4 with a global
        // setting of 2 uses the first two weights of each vertex.
        const int limit = std::min(std::clamp(quality, 1, 4), QualitySettings::skinWeights());
        for (size_t i = 0; i < n; ++i) {
            const BoneWeight& bw = src.boneWeights[i];
            float total = 0;
            // The weights in use are summed so they can be rescaled to 1. Weights 0.5, 0.3, 0.1,
            // 0.1 with a limit of 2 total 0.8 and become 0.625 and 0.375; unscaled, the vertex
            // would be pulled towards the world origin.
            for (int k = 0; k < limit; ++k) total += bw.weight[static_cast<size_t>(k)];
            Vector3 p, nn;
            // A vertex with no usable weight follows the object's own transform, which also avoids
            // dividing by almost zero.
            if (total <= 1e-6f) {
                p = transform()->TransformPoint(morphed_[i]);
                if (hasNormals) nn = transform()->TransformDirection(morphedNormals_[i]);
            } else {
                for (int k = 0; k < limit; ++k) {
                    float w = bw.weight[static_cast<size_t>(k)] / total;
                    int bi = bw.boneIndex[static_cast<size_t>(k)];
                    if (w <= 0 || bi < 0 || static_cast<size_t>(bi) >= palette_.size()) continue;
                    const Matrix4x4& m = palette_[static_cast<size_t>(bi)];
                    p += m.MultiplyPoint3x4(morphed_[i]) * w;
                    if (hasNormals) nn += m.MultiplyVector(morphedNormals_[i]) * w;
                }
            }
            outPositions_[i] = p;
            // A blend of differently turned normals comes out shorter than unit length.
            if (hasNormals) outNormals_[i] = nn.normalized();
        }
    } else {
        // Without bones or matching weights the mesh moves rigidly with the object, still ending
        // up in world space as CollectDraws expects.
        const Matrix4x4& m = transform()->localToWorldMatrix();
        for (size_t i = 0; i < n; ++i) {
            outPositions_[i] = m.MultiplyPoint3x4(morphed_[i]);
            if (hasNormals) outNormals_[i] = m.MultiplyVector(morphedNormals_[i]).normalized();
        }
    }

    // Compared before SetVertices puts the new vertices in. UVs, colours and triangles do not
    // depend on the pose, so they are not copied again for each deformation.
    const bool topologyChanged =
        skinned_->vertexCount() != static_cast<int>(n) || skinned_->subMeshCount() != src.subMeshCount();
    skinned_->SetVertices(outPositions_);
    if (hasNormals) skinned_->SetNormals(outNormals_);
    if (topologyChanged) {
        skinned_->SetUVs(src.uv());
        skinned_->SetColors(src.colors());
        skinned_->SetSubMeshCount(src.subMeshCount());
        for (int s = 0; s < src.subMeshCount(); ++s) skinned_->SetTriangles(src.GetTriangles(s), s);
    }
    bounds_ = skinned_->bounds();
    // Stored together with the bounds, since bounds() measures the anchor's movement from this
    // position.
    anchorAtSkin_ = (rootBone ? rootBone.get() : transform())->position();
    skinnedFrame_ = Time::frameCount();
}

void SkinnedMeshRenderer::CollectDraws(const Camera&, std::vector<DrawItem>& out) {
    if (!sharedMesh) return;
    // Several cameras in one frame share a single deformation, so a bone moved after the first of
    // them shows only in the next frame.
    if (skinnedFrame_ != Time::frameCount()) UpdateSkin();
    // The vertices are already in world space; the object's matrix would move them a second time.
    if (skinned_) AppendMeshDraws(*skinned_, Matrix4x4::identity(), out);
}

}  // namespace tb
