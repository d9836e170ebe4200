/*
 * Checks how binary glTF files become models, templates and skinned instances. SkinnedTriangle
 * builds a tiny valid file in memory and Edited changes its JSON, which gives the damaged variants
 * for the refusal test; other tests load the asset files by paths relative to the working
 * directory. glTF data arrives with x negated, so the expected positions, windings and bind poses
 * differ in sign or order from the numbers in the builder. Failures show as a null model plus an
 * entry in the shared error log, which is cleared before errors are counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "engine/anim/gltf_document.h"
#include "engine/core/object.h"
#include "engine/render/assets.h"
#include "engine/render/model.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/glb.h"

namespace tb::test {
namespace {

// A triangle skinned to one bone at (1, 0, 0) (glTF space) with one blend shape, under a root node.
// With 'floatJoint' the joint indices are stored as floats of that value (what a damaged file can hold).
std::vector<uint8_t> SkinnedTriangle(int jointIndex = 0, std::optional<float> floatJoint = {}) {
    std::vector<uint8_t> bin;
    // Each Append returns the offset where its block starts, and the buffer views below use it.
    // The byte lengths are written there by hand, so a block that changes size needs its view
    // changed too.
    size_t pos = Append<float>(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    size_t idx = Append<uint16_t>(bin, {0, 1, 2});
    auto j = static_cast<uint8_t>(jointIndex);
    // The storage type chosen here must match the view length (48 or 12 bytes) and the component
    // type (5126 float or 5121 unsigned byte) picked below with the same test.
    size_t joints =
        floatJoint ? Append<float>(bin, {*floatJoint, 0, 0, 0, *floatJoint, 0, 0, 0, *floatJoint, 0, 0, 0})
                   : Append<uint8_t>(bin, {j, 0, 0, 0, j, 0, 0, 0, j, 0, 0, 0});
    size_t weights = Append<float>(bin, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    // The blend shape moves only the third vertex, by 1 along z.
    size_t delta = Append<float>(bin, {0, 0, 0, 0, 0, 0, 0, 0, 1});
    // Matrices are stored column by column, so the last four numbers are the translation. Its -1
    // in x cancels the bone's position of 1, which leaves the mesh unchanged at the bind pose.
    size_t ibm = Append<float>(bin, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1});
    auto view = [](size_t offset, size_t length) {
        return nlohmann::json{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
    };
    nlohmann::json doc;
    // Lengths are count times components times size: 3 positions of 3 floats take 36 bytes, 3
    // short indices take 6, and one matrix takes 64.
    doc["bufferViews"] = {view(pos, 36),     view(idx, 6),    view(joints, floatJoint ? 48 : 12),
                          view(weights, 48), view(delta, 36), view(ibm, 64)};
    // The mesh and the skin refer to these by position in the list: 0 positions, 1 indices, 2
    // joints, 3 weights, 4 shape delta, 5 inverse bind matrix. A new accessor belongs at the end.
    doc["accessors"] = {
        {{"bufferView", 0},
         {"componentType", 5126},
         {"count", 3},
         {"type", "VEC3"},
         {"min", {0, 0, 0}},
         {"max", {1, 1, 0}}},
        {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}},
        {{"bufferView", 2}, {"componentType", floatJoint ? 5126 : 5121}, {"count", 3}, {"type", "VEC4"}},
        {{"bufferView", 3}, {"componentType", 5126}, {"count", 3}, {"type", "VEC4"}},
        {{"bufferView", 4}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
        {{"bufferView", 5}, {"componentType", 5126}, {"count", 1}, {"type", "MAT4"}}};
    doc["materials"] = {{{"name", "Skin"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}}};
    doc["meshes"] = {{{"name", "Tri"},
                      {"primitives",
                       {{{"attributes", {{"POSITION", 0}, {"JOINTS_0", 2}, {"WEIGHTS_0", 3}}},
                         {"indices", 1},
                         {"material", 0},
                         {"targets", {{{"POSITION", 4}}}}}}},
                      {"weights", {0.5}},
                      {"extras", {{"targetNames", {"Open"}}}}}};
    // The joint list holds node numbers, here node 2, "Bone". The vertices' joint indices point
    // into this list and not at the nodes, so with one entry only index 0 is valid.
    doc["skins"] = {{{"joints", {2}}, {"inverseBindMatrices", 5}}};
    doc["nodes"] = {{{"name", "Root"}, {"children", {1, 2}}},
                    {{"name", "Body"}, {"mesh", 0}, {"skin", 0}},
                    {{"name", "Bone"}, {"translation", {1, 0, 0}}}};
    doc["scenes"] = {{{"nodes", {0}}}};
    doc["scene"] = 0;
    return Glb(doc, bin);
}

// The same file with its JSON document changed by 'edit'.
std::vector<uint8_t> Edited(const std::vector<uint8_t>& glb, void (*edit)(nlohmann::json&)) {
    uint32_t jsonSize, binSize;
    // A GLB starts with a 12-byte header, then each chunk has a 4-byte length, a 4-byte type and
    // its data. The JSON length is therefore at 12 and its text at 20, and the binary chunk's
    // length follows the text directly. The input must have both chunks, and the host must be
    // little-endian as the format is.
    std::memcpy(&jsonSize, &glb[12], 4);
    std::memcpy(&binSize, &glb[20 + jsonSize], 4);
    auto doc = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + jsonSize);
    edit(doc);
    auto bin = glb.begin() + 20 + jsonSize + 8;
    // The file is packed again from its parts because the edited JSON may have a different length,
    // which would shift the binary chunk.
    return Glb(doc, std::vector<uint8_t>(bin, bin + binSize));
}

using ModelTest = RenderFixture;

TEST_F(ModelTest, NodesMeshesAndSkinsArriveMirroredIntoTheWorld) {
    auto model = Model::LoadFromMemory(SkinnedTriangle(), "tri.glb");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->nodes.size(), 3u);
    EXPECT_EQ(model->roots, std::vector<int>{0});
    const ModelNode& bone = model->nodes[static_cast<size_t>(model->FindNode("Bone"))];
    EXPECT_EQ(bone.parent, 0);
    EXPECT_VEC3_NEAR(bone.localPosition, Vector3(-1, 0, 0), 1e-5f);

    const Mesh& mesh = *model->meshes[0].mesh;
    EXPECT_VEC3_NEAR(mesh.vertices()[1], Vector3(-1, 0, 0), 1e-6f);
    EXPECT_EQ(mesh.GetTriangles(0), (std::vector<uint32_t>{0, 2, 1})) << "mirroring flips the winding";
    // The inverse bind translation of -1 is mirrored to +1 and so still cancels the bone, now at x
    // = -1.
    EXPECT_VEC3_NEAR(mesh.bindposes[0].GetPosition(), Vector3(1, 0, 0), 1e-6f);
    ASSERT_EQ(mesh.blendShapeCount(), 1);
    EXPECT_EQ(mesh.blendShapes[0].name, "Open");
    EXPECT_EQ(model->meshes[0].materials[0]->color(), Color::red());
}

TEST_F(ModelTest, AnInstanceSkinsToItsOwnBones) {
    auto model = Model::LoadFromMemory(SkinnedTriangle(), "tri.glb");
    ASSERT_TRUE(model);
    GameObject* templ = model->CreateTemplate();
    EXPECT_EQ(templ->name(), "tri");
    GameObject* a = InstantiateObject(templ);
    GameObject* b = InstantiateObject(templ);
    auto* smr = a->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(smr);
    Transform* bone = a->transform()->FindDeep("Bone");
    ASSERT_EQ(smr->bones.size(), 1u);
    EXPECT_EQ(smr->bones[0].get(), bone) << "bones point into the copy, not the template";
    // The file's default weight of 0.5 becomes 50, as weights here run on a scale of 100.
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(0), 50.0f);

    smr->UpdateSkin();
    // At the bind pose the skin reproduces the (mirrored) mesh; the shape adds half its delta.
    EXPECT_VEC3_NEAR(smr->skinnedMesh()->vertices()[1], Vector3(-1, 0, 0), 1e-4f);
    // The third vertex (0, 1, 0) plus half of the delta (0, 0, 1) gives z = 0.5.
    EXPECT_VEC3_NEAR(smr->skinnedMesh()->vertices()[2], Vector3(0, 1, 0.5f), 1e-4f);

    // Skinned vertices come out in world space, so the move shows in them, but only after
    // UpdateSkin runs again. The second copy must stay at the origin, which shows that the two
    // share no bones or output.
    a->transform()->SetPosition({0, 10, 0});
    smr->UpdateSkin();
    EXPECT_VEC3_NEAR(smr->skinnedMesh()->vertices()[0], Vector3(0, 10, 0), 1e-4f);
    b->GetComponentInChildren<SkinnedMeshRenderer>()->UpdateSkin();
    EXPECT_VEC3_NEAR(b->GetComponentInChildren<SkinnedMeshRenderer>()->skinnedMesh()->vertices()[0],
                     Vector3(0, 0, 0), 1e-4f);
}

TEST_F(ModelTest, BrokenFilesAreRefusedWithTheReason) {
    auto good = SkinnedTriangle();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Half the bytes are gone while the sizes stored at the front still describe the whole file.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    // A joint index of 5 is an ordinary number past the end of a one-joint skin, while 2.5e30 fits
    // no integer type at all, so the two are expected to give different reasons.
    for (const Case& c :
         {Case{"empty", {}, "not a readable glTF"}, Case{"truncated", truncated, "not a readable glTF"},
          Case{"bad joint", SkinnedTriangle(5), "bone 5"},
          Case{"joint index no skeleton can have", SkinnedTriangle(0, 2.5e30f), "JOINTS_0 holds an index"},
          Case{"missing colour accessor",
               Edited(
                   good,
                   [](nlohmann::json& d) { d["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = 99; }),
               "accessor 99 does not exist"},
          Case{"empty buffer beside a binary chunk",
               Edited(good, [](nlohmann::json& d) { d["buffers"][0]["byteLength"] = 0; }),
               "not a readable glTF"}}) {
        Log::ClearErrors();
        EXPECT_FALSE(Model::LoadFromMemory(c.bytes, "bad.glb")) << c.what;
        // Must stop the test on failure, because back() on an empty list is undefined.
        ASSERT_FALSE(Log::Errors().empty()) << c.what;
        EXPECT_NE(Log::Errors().back().find("bad.glb"), std::string::npos) << Log::Errors().back();
        EXPECT_NE(Log::Errors().back().find(c.reason), std::string::npos) << Log::Errors().back();
    }
    Log::ClearErrors();
    EXPECT_FALSE(Model::Load("/nonexistent/model.glb"));
    EXPECT_EQ(Log::Errors().size(), 1u);
}

}  // namespace
}  // namespace tb::test

namespace tb::test {
namespace {

TEST_F(ModelTest, EveryCommittedModelLoadsAndInstantiates) {
    namespace fs = std::filesystem;
    int loaded = 0;
    for (auto& entry : fs::recursive_directory_iterator("assets/models")) {
        if (entry.path().extension() != ".glb") continue;
        Log::ClearErrors();
        auto model = Model::Load(entry.path().string());
        ASSERT_TRUE(model) << entry.path();
        // The message after the check is evaluated only when it fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(Log::Errors().empty()) << entry.path() << ": " << Log::Errors().front();
        GameObject* copy = InstantiateObject(model->CreateTemplate());
        for (auto* skin : copy->GetComponentsInChildren<SkinnedMeshRenderer>(true))
            for (auto& bone : skin->bones)
                EXPECT_TRUE(bone.get()) << entry.path() << " has a bone outside the model";
        ++loaded;
    }
    // Without this the test would pass on a folder that holds no models.
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace tb::test

namespace tb::test {
namespace {

// The game's shark wants its meshes, its bones' collider extras and its clips: one file, one model.
TEST_F(ModelTest, NodeExtrasAndClipsComeWithTheModel) {
    auto model = Model::Load("assets/models/shark/Shark.glb");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->clipError, "");
    EXPECT_TRUE(std::any_of(model->clips.begin(), model->clips.end(),
                            [](auto& c) { return c->name() == "TailWip"; }));
    int chest = model->FindNode("b_Chest");
    // A negative result would turn into a huge index in the cast below, so the test has to stop
    // here.
    ASSERT_GE(chest, 0);
    const nlohmann::json& extras = model->nodes[static_cast<size_t>(chest)].extras;
    // The key must be known to exist before the next check, since reading a missing key from a
    // constant JSON object is undefined.
    ASSERT_TRUE(extras.contains("collider")) << extras.dump();
    EXPECT_TRUE(extras["collider"].contains("shape"));
}

// Loading threads asking for the same file at once share one parse and one model.
TEST_F(ModelTest, TheAssetCacheParsesAFileOnceForEveryThreadAskingAtOnce) {
    const std::string path = "assets/models/beach/Umbrella_Red.glb";
    // Emptying the cache and the counters makes the single parse counted below belong to these
    // threads, whatever ran earlier in the process.
    RenderAssets::Clear();
    gltf::ResetParseCounts();
    std::vector<ModelPtr> got(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { got[i] = RenderAssets::Model(path); });
    for (auto& t : threads) t.join();
    ASSERT_TRUE(got[0]);
    for (const ModelPtr& m : got) EXPECT_EQ(m, got[0]);
    // Counts are kept under the resolved path, so the name has to go through Resolve first.
    EXPECT_EQ(gltf::ParseCounts()[RenderAssets::Resolve(path)], 1);
    // A file that cannot be read is not remembered as missing: it is tried again.
    Log::ClearErrors();
    EXPECT_FALSE(RenderAssets::Model("assets/models/none.glb"));
    EXPECT_FALSE(RenderAssets::Model("assets/models/none.glb"));
    EXPECT_EQ(Log::Errors().size(), 2u);
    RenderAssets::Clear();
}

TEST_F(ModelTest, ACommittedModelDrawsWhereItIsPlaced) {
    auto model = Model::Load("assets/models/beach/Umbrella_Red.glb");
    ASSERT_TRUE(model);
    Camera* cam = MakeCamera();
    // The camera looks level along +z, so the centre pixel shows what stands at a height of 2.2
    // above the origin.
    cam->transform()->SetPosition({0, 2.2f, -6});
    GameObject* templ = model->CreateTemplate();
    InstantiateObject(templ, {0, 0, 0}, Quaternion::identity());
    RenderFrame();
    EXPECT_GT(Centre().r, 60) << "the red canopy";
    InstantiateObject(templ, {0, -20, 0}, Quaternion::identity())->transform()->SetPosition({0, 20, 0});
    // Going up to the root removes the whole copy, as the renderer may sit on a child node. With
    // no umbrella left at the origin, the centre falls back to the camera's black.
    Object::DestroyImmediate(FindObjectOfType<MeshRenderer>()->transform()->root()->gameObject());
    RenderFrame();
    EXPECT_LT(Centre().r, 30) << "the copy moved away with its object";
}

}  // namespace
}  // namespace tb::test
