/*
 * Writes JSON level layouts and a small glTF floor into a scratch directory, loads them with
 * LoadNavLayout and bakes the result with NavMesh::Bake. One test follows a full layout through to
 * queries on the baked mesh, and another feeds in broken layouts one by one and compares the error
 * text. The last test uses no fixture: it rebakes the layouts under content/navmesh and compares
 * the bytes with the .navmesh files beside them. Its paths are relative, so it has to run from the
 * directory that holds content.
 */
#include "engine/nav/tools/nav_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include "engine/anim/gltf_include.h"

#include <fmt/format.h>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tb::test {
namespace {

namespace fs = std::filesystem;

class NavLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / fmt::format("tb_navlayout_{}", ::getpid());
        fs::create_directories(dir_ / "models");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const char* name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is handed back.
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }

    // A 10 x 10 m floor, as a glTF node placed at glTF x = +30 (world x = -30 after the mirror).
    void WriteFloorModel(const char* name) {
        tinygltf::Model m;
        m.asset.version = "2.0";
        std::vector<float> xyz = {-5, 0, -5, 5, 0, -5, 5, 0, 5, -5, 0, 5};
        std::vector<uint16_t> idx = {0, 2, 1, 0, 3, 2};  // counter-clockwise seen from above in glTF's frame
        tinygltf::Buffer buffer;
        // Four corners of three floats take 48 bytes and six indices take 12, so the buffer is 60
        // bytes long and the indices start at byte 48.
        buffer.data.resize(xyz.size() * 4 + idx.size() * 2);
        std::memcpy(buffer.data.data(), xyz.data(), xyz.size() * 4);
        std::memcpy(buffer.data.data() + xyz.size() * 4, idx.data(), idx.size() * 2);
        m.buffers.push_back(buffer);
        m.bufferViews.push_back({});
        m.bufferViews[0].buffer = 0, m.bufferViews[0].byteLength = xyz.size() * 4;
        m.bufferViews.push_back({});
        m.bufferViews[1].buffer = 0, m.bufferViews[1].byteOffset = xyz.size() * 4,
        m.bufferViews[1].byteLength = idx.size() * 2;
        tinygltf::Accessor pos, ind;
        pos.bufferView = 0, pos.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT, pos.type = TINYGLTF_TYPE_VEC3,
        pos.count = 4;
        // glTF requires the bounds on a position accessor, so these have to follow xyz if the
        // floor changes size.
        pos.minValues = {-5, 0, -5}, pos.maxValues = {5, 0, 5};
        ind.bufferView = 1, ind.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
        ind.type = TINYGLTF_TYPE_SCALAR;
        ind.count = 6;
        m.accessors = {pos, ind};
        tinygltf::Primitive prim;
        prim.attributes["POSITION"] = 0;
        prim.indices = 1;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        m.meshes.push_back({});
        m.meshes[0].primitives.push_back(prim);
        tinygltf::Node node;
        node.mesh = 0;
        // The offset sits on the node and not in the vertices, so the floor only lands in the
        // right place if the loader applies node transforms.
        node.translation = {30, 0, 0};
        m.nodes.push_back(node);
        m.scenes.push_back({});
        m.scenes[0].nodes = {0};
        tinygltf::TinyGLTF writer;
        // The flags mean: images not embedded, buffers embedded, no pretty printing, binary
        // output. The result is one .glb with no side files.
        ASSERT_TRUE(
            writer.WriteGltfSceneToFile(&m, (dir_ / "models" / name).string(), false, true, false, true));
    }

    fs::path dir_;
};

TEST_F(NavLayoutTest, LayoutBakesItsModelsQuadsBoxesAndLinks) {
    WriteFloorModel("floor.glb");
    // The quad falls from height 0 at z = -10 to -1 at z = 10, so the link starts at its height
    // for z = 0, which is -0.5. The mirrored model covers x = -35 to -25, which puts both link
    // ends half a metre inside their surfaces.
    std::string layout = Write("level.json", R"({
      "settings": {"water_level": -0.1, "tile_size": 32},
      "ground": [
        {"model": "models/floor.glb"},
        {"quad": [[-10, 0, -10], [10, 0, -10], [10, -1, 10], [-10, -1, 10]], "area": "water"},
        {"box": {"center": [0, 1.5, 0], "size": [1, 3, 4], "yaw": 45}}
      ],
      "links": [{"start": [-9.5, -0.5, 0], "end": [-25.5, 0, 0], "radius": 0.6}]
    })");
    NavMeshSource source;
    NavMeshBakeSettings settings;
    std::string error;
    ASSERT_TRUE(LoadNavLayout(layout, dir_.string(), source, settings, &error)) << error;
    EXPECT_EQ(settings.tileSize, 32);
    EXPECT_FLOAT_EQ(settings.waterLevel, -0.1f);
    EXPECT_EQ(source.links.size(), 1u);
    auto mesh = NavMesh::Bake(source, settings, &error);
    ASSERT_NE(mesh, nullptr) << error;

    NavMeshHit hit;
    EXPECT_TRUE(mesh->SamplePosition({-30, 0, 0}, 0.5f, hit));  // the model's floor, mirrored into the world
    // A loader that left out the mirror would put the floor here.
    EXPECT_FALSE(mesh->SamplePosition({30, 0, 0}, 0.5f, hit));
    // At z = 7.5 the slope is 17.5 / 20 of the way down, at height -0.875, within reach of this
    // query.
    ASSERT_TRUE(mesh->SamplePosition({5, -0.75f, 7.5f}, 0.5f, hit));
    EXPECT_EQ(hit.area, NavArea::Water);
    EXPECT_EQ(mesh->offMeshLinkCount(), 1);
}

TEST_F(NavLayoutTest, BadLayoutsNameTheFileTheFieldAndTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // The reasons are substrings of the message. Where an entry is at fault they carry its index,
    // as in ground[0].quad, so the author of a layout can find it.
    const Case cases[] = {
        {"{", "(file): not valid JSON"},
        {R"({"ground": []})", "ground: expected a list of entries"},
        {R"({"ground": [{"quad": [[0,0,0],[1,0,0],[1,0,1]]}]})", "ground[0].quad: expected 4 corners"},
        {R"({"ground": [{"box": {"center": [0,0,0], "size": [1,1]}}]})",
         "ground[0].box.size: expected 3 numbers"},
        {R"({"ground": [{"box": {"center": [0,0,0], "size": [1,1,1]}, "area": "lava"}]})",
         "ground[0].area: expected"},
        {R"({"ground": [{"model": "models/none.glb"}]})", "ground[0].model: "},
        {R"({"ground": [{"quad": [[0,0,0],[1,0,0],[1,0,1],[0,0,1]]}], "settings": {"cel_size": 1}})",
         "settings.cel_size: unknown field"},
        {R"({"ground": [{"quad": [[0,0,0],[1,0,0],[1,0,1],[0,0,1]]}], "links": [{"start": [0,0,0]}]})",
         "links[0]: needs a start and an end"},
    };
    for (const Case& c : cases) {
        std::string layout = Write("bad.json", c.json);
        // Source and settings are new for each case, so nothing read from one layout reaches the
        // next.
        NavMeshSource source;
        NavMeshBakeSettings settings;
        std::string error;
        EXPECT_FALSE(LoadNavLayout(layout, dir_.string(), source, settings, &error)) << c.json;
        // rfind from position 0 can match only at the start, so the message has to begin with the
        // layout's path.
        EXPECT_EQ(error.rfind(layout + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
}

// The baked files are committed; each must be what its layout bakes to now.
TEST(NavLayoutContent, CommittedBakesMatchTheirLayouts) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator("content/navmesh")) {
        if (entry.path().extension() != ".json") continue;
        fs::path baked = fs::path(entry.path()).replace_extension(".navmesh");
        NavMeshSource source;
        NavMeshBakeSettings settings;
        std::string error;
        ASSERT_TRUE(LoadNavLayout(entry.path().string(), ".", source, settings, &error)) << error;
        auto fresh = NavMesh::Bake(source, settings, &error);
        ASSERT_NE(fresh, nullptr) << error;
        auto committed = NavMesh::Load(baked.string(), &error);
        ASSERT_NE(committed, nullptr) << error;
        // Equal bytes require a bake that gives the same output for the same input. The comparison
        // is made inside EXPECT_TRUE so that a mismatch prints the hint and not the bytes.
        EXPECT_TRUE(committed->ToBytes() == fresh->ToBytes())
            << baked << " is out of date: rebake with `cmake --build <build dir> --target navmesh`";
        ++checked;
    }
    // Without this count a directory with no layouts would pass unnoticed.
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tb::test
