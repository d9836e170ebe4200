/*
 * Checks skinning on a four-vertex quad with two bones by comparing vertices with positions worked
 * out by hand, and once by drawing it. Each test builds a fresh quad, object over root over tip,
 * and then changes bones, blend-shape weights or the bone limit. UpdateSkin must run before
 * skinnedMesh is read; the on-screen test leaves that to RenderFrame.
 */
#include <gtest/gtest.h>

#include "engine/render/lighting.h"
#include "tests/engine/render/render_fixture.h"

namespace tb::test {
namespace {

// A 1 x 1 quad in front of the camera, weighted half to a root bone and half to a tip bone, with a
// blend shape that pushes its top edge up by one unit.
struct SkinnedQuad {
    // These are plain pointers into the scene, and the struct does not own what they point to.
    GameObject* object;
    SkinnedMeshRenderer* renderer;
    Transform* root;
    // A child of root, so moving root carries it along.
    Transform* tip;
};

class SkinTest : public RenderFixture {
protected:
    SkinnedQuad MakeQuad() {
        auto mesh = Primitives::Quad();
        // One offset per vertex: 0 and 3 are the bottom corners, 1 and 2 the top ones.
        BlendShape raise{"Raise", {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}}, {}};
        mesh->blendShapes.push_back(raise);
        // Bottom corners follow the root; top corners are split 75 / 25 between tip and root.
        mesh->boneWeights = {{{0, 1, 0, 0}, {1, 0, 0, 0}},
                             {{1, 0, 0, 0}, {0.75f, 0.25f, 0, 0}},
                             {{1, 0, 0, 0}, {0.75f, 0.25f, 0, 0}},
                             {{0, 1, 0, 0}, {1, 0, 0, 0}}};
        // Identity fits because both bones start at the object's origin, so the quad is undeformed
        // until a bone moves.
        mesh->bindposes = {Matrix4x4::identity(), Matrix4x4::identity()};
        GameObject* go = GameObject::Create("Quad");
        Transform* root = GameObject::Create("Root", go->transform())->transform();
        Transform* tip = GameObject::Create("Tip", root)->transform();
        auto* smr = go->AddComponent<SkinnedMeshRenderer>();
        smr->sharedMesh = mesh;
        // The order matters: boneWeights refers to root as 0 and tip as 1.
        smr->bones = {root, tip};
        smr->rootBone = root;
        auto material = Material::Create("Tidebite/Unlit");
        material->SetColor(Color::red());
        smr->SetSharedMaterial(material);
        return {go, smr, root, tip};
    }
};

TEST_F(SkinTest, BlendShapeWeightMovesVerticesInProportion) {
    SkinnedQuad q = MakeQuad();
    struct Case {
        float weight;
        float topY;
    };
    // The top edge rests at 0.5 and the full shape adds 1, so weight 50 gives 0.5 + 0.5 = 1.0.
    // Weight 250 acts as 100, and -20 as 0.
    for (Case c : {Case{0, 0.5f}, Case{50, 1.0f}, Case{100, 1.5f}, Case{250, 1.5f}, Case{-20, 0.5f}}) {
        q.renderer->SetBlendShapeWeight(0, c.weight);
        q.renderer->UpdateSkin();
        const auto& v = q.renderer->skinnedMesh()->vertices();
        EXPECT_NEAR(v[1].y, c.topY, 1e-4f) << "weight " << c.weight;
        EXPECT_NEAR(v[0].y, -0.5f, 1e-4f) << "unshaped vertices stay";
    }
    EXPECT_FLOAT_EQ(q.renderer->GetBlendShapeWeight(0), 0.0f) << "weights clamp to 0..100";
}

TEST_F(SkinTest, AMissingBlendShapeIsReportedOnceAndIgnored) {
    SkinnedQuad q = MakeQuad();
    Log::ClearErrors();
    q.renderer->SetBlendShapeWeight(3, 50);
    // Both indices miss the only shape, 0, yet the second adds no further error.
    q.renderer->SetBlendShapeWeight(-1, 50);
    EXPECT_EQ(Log::Errors().size(), 1u);
    q.renderer->UpdateSkin();
    EXPECT_NEAR(q.renderer->skinnedMesh()->vertices()[1].y, 0.5f, 1e-4f);
}

TEST_F(SkinTest, VerticesFollowTheirBonesByWeight) {
    SkinnedQuad q = MakeQuad();
    // The top corners move by 0.75 * 2 + 0.25 * 0 = 1.5; the bottom ones ignore the tip.
    q.tip->SetLocalPosition({0, 0, 2});
    q.renderer->UpdateSkin();
    const auto& v = q.renderer->skinnedMesh()->vertices();
    EXPECT_VEC3_NEAR(v[0], Vector3(-0.5f, -0.5f, 0), 1e-4f);
    EXPECT_VEC3_NEAR(v[1], Vector3(-0.5f, 0.5f, 1.5f), 1e-4f) << "75% of the tip's move";

    q.root->SetLocalPosition({3, 0, 0});
    q.renderer->UpdateSkin();
    EXPECT_VEC3_NEAR(q.renderer->skinnedMesh()->vertices()[0], Vector3(2.5f, -0.5f, 0), 1e-4f);
}

TEST_F(SkinTest, TheWeightLimitKeepsTheHeaviestBones) {
    SkinnedQuad q = MakeQuad();
    q.tip->SetLocalPosition({0, 0, 2});
    struct Case {
        int quality, setting;
        float topZ;
    };
    // The smaller of the two limits applies. With one bone left, the tip's 0.75 is scaled up to 1,
    // so the corner moves the full 2.0; without rescaling it would stay at 1.5.
    for (Case c : {Case{4, 4, 1.5f}, Case{2, 4, 1.5f}, Case{1, 4, 2.0f}, Case{4, 1, 2.0f}}) {
        q.renderer->quality = c.quality;
        QualitySettings::SetSkinWeights(c.setting);
        q.renderer->UpdateSkin();
        EXPECT_NEAR(q.renderer->skinnedMesh()->vertices()[1].z, c.topZ, 1e-4f)
            << c.quality << "/" << c.setting;
    }
    // The setting is global, so it is put back for the tests that follow.
    QualitySettings::SetSkinWeights(4);
}

TEST_F(SkinTest, ASkinnedMeshOnScreenFollowsItsBone) {
    MakeCamera();
    SkinnedQuad q = MakeQuad();
    RenderFrame();
    EXPECT_TRUE(IsReddish(Centre()));
    // Both bones move the whole quad out of view to the right.
    q.root->SetLocalPosition({20, 0, 0});
    // Only the bones moved, not the object, so visibility has to follow the skinned position.
    RenderFrame();
    EXPECT_LT(Centre().r, 30);
    q.root->SetLocalPosition({0, 0, 0});
    RenderFrame();
    EXPECT_TRUE(IsReddish(Centre())) << "a culled skin is found again when its bones come back";
}

TEST_F(SkinTest, ARemovedBoneHoldsItsVerticesAtTheObject) {
    SkinnedQuad q = MakeQuad();
    q.object->transform()->SetPosition({0, 5, 0});
    q.root->SetLocalPosition({1, 0, 0});
    // Destroyed at once, so the update below meets a bone list whose second entry is gone.
    Object::DestroyImmediate(q.tip->gameObject());
    q.renderer->UpdateSkin();
    for (auto& v : q.renderer->skinnedMesh()->vertices())
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    // Vertex 0 hangs on root alone: -0.5 + 1 = 0.5.
    EXPECT_NEAR(q.renderer->skinnedMesh()->vertices()[0].x, 0.5f, 1e-4f)
        << "the root still drives the bottom";
}

}  // namespace
}  // namespace tb::test
