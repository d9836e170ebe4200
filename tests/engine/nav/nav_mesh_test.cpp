#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/engine/nav/nav_test_ground.h"

namespace tb::test {
namespace {

class NavMeshBakeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        mesh_ = NavMesh::Bake(SyntheticBeach(), SyntheticBeachSettings(), &error).release();
        ASSERT_NE(mesh_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete mesh_;
        mesh_ = nullptr;
    }
    static std::string TempPath(const char* name) {
        return (std::filesystem::temp_directory_path() / fmt::format("tb_nav_{}_{}", ::getpid(), name))
            .string();
    }
    static NavMesh* mesh_;
};
NavMesh* NavMeshBakeTest::mesh_ = nullptr;

TEST_F(NavMeshBakeTest, BakeCoversGroundWaterAndLink) {
    NavMeshHit hit;
    ASSERT_TRUE(mesh_->SamplePosition({-10, 0.3f, 5}, 1.0f, hit));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
    EXPECT_EQ(hit.area, NavArea::Ground);

    // Down the slope, under the sea surface.
    ASSERT_TRUE(mesh_->SamplePosition({0, -1.3f, 32}, 1.0f, hit));
    EXPECT_EQ(hit.area, NavArea::Water);

    // The wall's footprint is not walkable, the island is.
    EXPECT_FALSE(mesh_->SamplePosition({0, 0, 0}, 0.3f, hit));
    EXPECT_TRUE(mesh_->SamplePosition({29, 0, 0}, 0.5f, hit));
    EXPECT_EQ(mesh_->offMeshLinkCount(), 1);
    EXPECT_GT(mesh_->tileCount(), 1);
}

TEST_F(NavMeshBakeTest, SavedFileLoadsBackTheSameMesh) {
    std::string path = TempPath("roundtrip.navmesh");
    std::string error;
    ASSERT_TRUE(mesh_->Save(path, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    auto loaded = NavMesh::Load(path, &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->ToBytes(), mesh_->ToBytes());
    EXPECT_EQ(loaded->polygonCount(), mesh_->polygonCount());
    EXPECT_FLOAT_EQ(loaded->bakeSettings().waterLevel, SyntheticBeachSettings().waterLevel);
    NavMeshHit hit;
    EXPECT_TRUE(loaded->SamplePosition({29, 0, 0}, 0.5f, hit));
    std::filesystem::remove(path);
}

TEST_F(NavMeshBakeTest, DamagedFilesAreRefusedWithTheReason) {
    const std::vector<uint8_t> good = mesh_->ToBytes();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
    std::vector<uint8_t> flipped = good;
    flipped[flipped.size() / 2] ^= 0x40;
    std::vector<uint8_t> notOurs = good;
    notOurs[0] = 'X';
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    const Case cases[] = {
        {"empty", {}, "too short"},
        {"truncated", truncated, "checksum"},
        {"flipped byte", flipped, "checksum"},
        {"wrong magic", notOurs, "not a navigation mesh"},
        {"trailing data", trailing, "checksum"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(NavMesh::FromBytes(c.bytes, &error), nullptr) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }

    std::string error;
    std::string missing = TempPath("missing.navmesh");
    EXPECT_EQ(NavMesh::Load(missing, &error), nullptr);
    EXPECT_NE(error.find(missing), std::string::npos) << error;
}

TEST(NavMeshBake, BadSourcesAreRefusedWithTheReason) {
    NavMeshSource plane;
    plane.AddQuad({0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10});
    NavMeshSource badIndex = plane;
    badIndex.indices[4] = 99;
    NavMeshSource badAreas = plane;
    badAreas.areas = {NavArea::Water};
    NavMeshSource wallOnly;
    wallOnly.AddTriangle({0, 0, 0}, {10, 0, 0}, {10, 10, 0});
    NavMeshSource nanVertex = plane;
    nanVertex.vertices[0].y = NAN;
    struct Case {
        const char* name;
        NavMeshSource source;
        const char* reason;
    };
    const Case cases[] = {
        {"no triangles", NavMeshSource{}, "no triangles"},
        {"index out of range", badIndex, "outside"},
        {"areas count", badAreas, "1 areas for 2 triangles"},
        {"nothing walkable", wallOnly, "nothing"},
        {"not a number", nanVertex, "finite"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(NavMesh::Bake(c.source, {}, &error), nullptr) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
}  // namespace tb::test
