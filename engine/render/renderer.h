#pragma once
// Renderers: what cameras draw. A renderer draws its mesh's sub-mesh i with material i (the last
// material repeats for extra sub-meshes). Renderers are culled by layer (the camera's mask) and by
// their world bounds against the view.
//
// sharedMaterial() is the material as assigned, shared with every object that uses it; material()
// gives this renderer its own copy on first call (and keeps it), so changes stay on this object.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace tb {

class Camera;
struct DrawItem;

class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& other);
    ~Renderer() override;
    void OnEnable() override;
    void OnDisable() override;

    const MaterialPtr& sharedMaterial() const;
    void SetSharedMaterial(MaterialPtr m);
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<MaterialPtr> m);
    const MaterialPtr& material();  // this renderer's own copy
    std::vector<MaterialPtr>& materials();

    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;  // among transparent objects: higher draws later

    // World-space bounds as of the last frame drawn (or computed now when never drawn).
    virtual Bounds bounds() const = 0;
    // Whether any camera drew it last frame.
    bool isVisible() const;

    // Called for each camera about to draw this renderer (after culling), before the draw.
    int AddWillRenderObject(std::function<void(Camera&)> fn, Component* owner = nullptr);
    void RemoveWillRenderObject(int id);

    // Internal (the renderer): append this object's draws for the camera.
    virtual void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) = 0;
    void RunWillRender(Camera& camera);
    void MarkVisible(int frame);
    static const std::vector<Renderer*>& all();

protected:
    void AppendMeshDraws(const Mesh& mesh, const Matrix4x4& model, std::vector<DrawItem>& out);
    // Refills a world-space mesh built for this camera (billboards, strips) and draws it.
    void AppendStreamedDraw(Mesh& mesh, const std::vector<Vector3>& positions,
                            const std::vector<Vector2>& uvs, const std::vector<Color>& colors,
                            const std::vector<uint32_t>& indices, std::vector<DrawItem>& out);

private:
    std::vector<MaterialPtr> materials_;
    std::vector<bool> ownCopy_;
    struct WillRender {
        int id;
        Ref<Component> owner;
        bool hasOwner;
        std::function<void(Camera&)> fn;
    };
    std::vector<WillRender> willRender_;
    int visibleFrame_ = -1;
    int registrySlot_ = -1;
};

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
    TB_COMPONENT(MeshFilter)
public:
    MeshPtr sharedMesh;
    // This object's own copy of the mesh, made on first call.
    const MeshPtr& mesh();

private:
    bool ownCopy_ = false;
};

class MeshRenderer final : public Renderer {
    TB_COMPONENT(MeshRenderer)
public:
    Bounds bounds() const override;
    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;
};

// A mesh deformed by bones (other objects' transforms) and blend shapes, on the CPU, once per frame
// it is drawn. Bone i moves the vertices weighted to it by (bone's world matrix x bindpose i); the
// result is in world space. Weights follow QualitySettings::skinWeights (the heaviest kept, renormalised).
class SkinnedMeshRenderer final : public Renderer {
    TB_COMPONENT(SkinnedMeshRenderer)
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer& other);

    MeshPtr sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    // Upper limit on weights per vertex for this renderer (1, 2 or 4); the quality setting may lower it.
    int quality = 4;
    bool updateWhenOffscreen = false;

    // 0..100; out-of-range indices are ignored (logged once), weights are clamped.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;

    Bounds bounds() const override;
    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;
    // Deforms now (normally done when drawn); the result is readable through skinnedMesh().
    void UpdateSkin();
    const Mesh* skinnedMesh() const { return skinned_.get(); }

private:
    std::vector<float> weights_;
    std::shared_ptr<Mesh> skinned_;
    std::vector<Vector3> morphed_, morphedNormals_, outPositions_, outNormals_;
    std::vector<Matrix4x4> palette_;
    int skinnedFrame_ = -1;
    Bounds bounds_;
    Vector3 anchorAtSkin_;  // where the root bone was when bounds_ was measured
    bool warnedIndex_ = false;
};

}  // namespace tb
