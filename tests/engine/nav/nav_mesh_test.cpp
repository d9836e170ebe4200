/*
 * Bakes the synthetic beach once and checks it through queries, a save and load round trip and
 * damaged copies of its bytes. The damage comes in two layers: plain edits stopped by the checksum
 * or the first header checks, and edits followed by SetChecksum, which pass the checksum and have
 * to be stopped by the structure checks in NavMesh::FromBytes. FindTile lays typed pointers over
 * one tile so that a case can change a single field in place. Offsets such as 36, 80 and 84 follow
 * the file format and have to change with it. Bad bake sources are tested without the fixture.
 */
#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <recastnavigation/DetourNavMesh.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "tests/engine/nav/nav_test_ground.h"

namespace tb::test {
namespace {

class NavMeshBakeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        // release passes ownership to the static pointer, which TearDownTestSuite deletes. The
        // tests share this mesh and damage only copies made with ToBytes.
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
    // At z = 32 the slope is 12 / 15 of the way down, at height -1.6, well under the water level
    // of -0.1.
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
    // A leftover .tmp file would mean that the save did not finish its work on the final path.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    auto loaded = NavMesh::Load(path, &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->ToBytes(), mesh_->ToBytes());
    EXPECT_EQ(loaded->polygonCount(), mesh_->polygonCount());
    EXPECT_FLOAT_EQ(loaded->bakeSettings().waterLevel, SyntheticBeachSettings().waterLevel);
    NavMeshHit hit;
    // A query shows that the loaded mesh can be used, beyond carrying the right bytes.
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
    // The checksum covers byte 84 to the end, so cutting bytes off, flipping one bit and adding a
    // byte are all reported as checksum errors.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
    std::vector<uint8_t> flipped = good;
    flipped[flipped.size() / 2] ^= 0x40;
    std::vector<uint8_t> notOurs = good;
    // The first byte lies outside the checksummed range, so only the check of the magic can catch
    // this one.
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
    // The message has to name the path, as the caller gets no other hint about which file was
    // missing.
    EXPECT_NE(error.find(missing), std::string::npos) << error;
}

// The arrays of one tile inside a baked file, to damage them the way a crafted file could.
struct TileArrays {
    // These all point into the byte vector given to FindTile, so writing through them edits the
    // file image. They hold only until that vector is resized or destroyed.
    dtMeshHeader* header;
    float* verts;
    dtPoly* polys;
    dtPolyDetail* details;
    unsigned char* detailTris;
    dtBVNode* nodes;
    dtOffMeshConnection* links;
};

// The first tile of 'bytes' that 'wanted' accepts. The file header is 84 bytes, each tile a size and its
// data.
TileArrays FindTile(std::vector<uint8_t>& bytes, bool (*wanted)(const dtMeshHeader&)) {
    // Detour pads each array to a multiple of four bytes: 13 becomes 16, and 16 stays 16.
    auto align = [](size_t n) { return (n + 3) & ~size_t(3); };
    for (size_t at = 84; at + 4 < bytes.size();) {
        uint32_t size;
        std::memcpy(&size, &bytes[at], 4);
        unsigned char* p = &bytes[at + 4];
        // Moves on before the filter below, so that continue goes to the next tile and not round
        // the same one.
        at += 4 + size;
        auto* h = reinterpret_cast<dtMeshHeader*>(p);
        if (!wanted(*h)) continue;
        // The members not given here start as null and are filled in as p moves on. The steps have
        // to follow Detour's order: header, vertices, polygons, links, detail meshes, detail
        // vertices, detail triangles, volume nodes, off-mesh connections.
        TileArrays t{h, reinterpret_cast<float*>(p + align(sizeof(dtMeshHeader)))};
        p += align(sizeof(dtMeshHeader)) + align(12 * size_t(h->vertCount));
        t.polys = reinterpret_cast<dtPoly*>(p);
        // The dtLink array is stepped over: Detour fills it when the tile is added, so in the file
        // it is only reserved room.
        p += align(sizeof(dtPoly) * size_t(h->polyCount)) + align(sizeof(dtLink) * size_t(h->maxLinkCount));
        t.details = reinterpret_cast<dtPolyDetail*>(p);
        p +=
            align(sizeof(dtPolyDetail) * size_t(h->detailMeshCount)) + align(12 * size_t(h->detailVertCount));
        t.detailTris = p;
        // A detail triangle is four bytes: three corner indices and one byte of edge flags.
        p += align(4 * size_t(h->detailTriCount));
        t.nodes = reinterpret_cast<dtBVNode*>(p);
        t.links =
            reinterpret_cast<dtOffMeshConnection*>(p + align(sizeof(dtBVNode) * size_t(h->bvNodeCount)));
        return t;
    }
    // ADD_FAILURE does not end the test, so the caller has to check header for null before using
    // the result.
    ADD_FAILURE() << "no such tile";
    return {};
}

void SetChecksum(std::vector<uint8_t>& bytes) {
    // This is 32-bit FNV-1a over the bytes after the 84-byte header, stored in the header's last
    // four bytes. Edits to the header itself leave the sum as it was.
    uint32_t h = 2166136261u;
    for (size_t i = 84; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 16777619u;
    std::memcpy(&bytes[80], &h, 4);
}

// The checksum catches damage, not intent: a file with the right checksum whose tiles point outside
// themselves, or whose header asks for absurd room, must still be refused before Detour trusts it.
TEST_F(NavMeshBakeTest, CraftedFilesWithTheRightChecksumAreStillRefused) {
    struct Case {
        const char* name;
        bool (*tile)(const dtMeshHeader&);
        void (*damage)(TileArrays&);
    };
    // These pick a tile that has the data a case damages. They capture nothing, so they convert to
    // the plain function pointers in Case.
    auto ground = [](const dtMeshHeader& h) { return h.polyCount > 1 && h.bvNodeCount > 0; };
    auto linked = [](const dtMeshHeader& h) { return h.offMeshConCount > 0; };
    // Each case breaks one rule Detour relies on. A polygon has at most six corners, so 7 is one
    // too many. A neighbour is stored as its index plus one, so polyCount + 1 names the first
    // polygon past the end. A volume node holds a polygon index if it is not negative, otherwise
    // the number of nodes to skip. In "link base far below", poly minus offMeshBase would be 2^31,
    // one more than an int holds, so a range check must not depend on that subtraction.
    const Case cases[] = {
        {"polygon vertex", ground, [](TileArrays& t) { t.polys[0].verts[1] = 0xfff0; }},
        {"polygon corners", ground, [](TileArrays& t) { t.polys[0].vertCount = 7; }},
        {"neighbour polygon", ground,
         [](TileArrays& t) { t.polys[0].neis[0] = static_cast<unsigned short>(t.header->polyCount + 1); }},
        {"detail vertex", ground, [](TileArrays& t) { t.detailTris[t.details[0].triBase * 4] = 200; }},
        {"detail range", ground, [](TileArrays& t) { t.details[0].triBase = 1u << 30; }},
        {"detail meshes", ground, [](TileArrays& t) { t.header->detailMeshCount = 0; }},
        {"detail triangles", ground, [](TileArrays& t) { t.details[0].triCount = 0; }},
        {"detail outline", ground,
         [](TileArrays& t) {
             // Clears the edge flags of all the polygon's detail triangles, so no edge is marked
             // as part of its outline, which Detour looks for when it finds the closest point on
             // the border.
             for (int k = 0; k < t.details[0].triCount; ++k)
                 t.detailTris[(t.details[0].triBase + k) * 4 + 3] = 0;
         }},
        {"volume node", ground, [](TileArrays& t) { t.nodes[0].i = t.header->polyCount; }},
        {"volume escape", ground, [](TileArrays& t) { t.nodes[0].i = -(t.header->bvNodeCount + 1); }},
        {"link polygon", linked, [](TileArrays& t) { t.links[0].poly = 0xffff; }},
        {"link base", linked, [](TileArrays& t) { t.header->offMeshBase = t.header->polyCount; }},
        {"link base far below", linked,
         [](TileArrays& t) { t.header->offMeshBase = std::numeric_limits<int>::min() + t.links[0].poly; }},
        // Points Detour could not measure distances to.
        {"vertex", ground, [](TileArrays& t) { t.verts[4] = NAN; }},
        {"far vertex", ground, [](TileArrays& t) { t.verts[0] = 1e30f; }},
        {"link end", linked, [](TileArrays& t) { t.links[0].pos[3] = INFINITY; }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = mesh_->ToBytes();
        TileArrays tile = FindTile(bytes, c.tile);
        ASSERT_NE(tile.header, nullptr) << c.name;
        c.damage(tile);
        // Has to come after the damage, which changes the bytes being summed. Otherwise the
        // checksum would refuse the file and the tile checks would not be reached.
        SetChecksum(bytes);
        std::string error;
        EXPECT_EQ(NavMesh::FromBytes(bytes, &error), nullptr) << c.name;
        EXPECT_NE(error.find("not valid tile data"), std::string::npos) << c.name << ": " << error;
    }
    // Detour sizes its tables from the header's parameters before checking them.
    struct Room {
        int32_t maxTiles, maxPolys;
    };
    // The pairs cover too many tiles, too many polygons for one tile, and zero of either.
    for (Room room : {Room{1 << 30, 1}, Room{1 << 15, 1}, Room{64, 1 << 20}, Room{0, 64}, Room{64, 0}}) {
        std::vector<uint8_t> bytes = mesh_->ToBytes();
        std::memcpy(&bytes[36], &room.maxTiles, 4);  // dtNavMeshParams.maxTiles, after magic, version,
        std::memcpy(&bytes[40], &room.maxPolys, 4);  // tile count, origin and tile size
        SetChecksum(bytes);
        std::string error;
        EXPECT_EQ(NavMesh::FromBytes(bytes, &error), nullptr) << room.maxTiles << " x " << room.maxPolys;
        EXPECT_NE(error.find("bad mesh parameters"), std::string::npos) << error;
    }
    // Queries walk every grid cell their box covers: the grid must be one a bake lays out.
    auto put = [](std::vector<uint8_t>& bytes, size_t at, auto value) { std::memcpy(&bytes[at], &value, 4); };
    // These capture put, so they need std::function. In the third case the tile size agrees with
    // its parts, 16 x 0.001 = 0.016, so the refusal has to come from how fine the grid is. The
    // last case cuts the file down to its header and sets the tile count to match.
    const std::function<void(std::vector<uint8_t>&)> grids[] = {
        [&](auto& b) { put(b, 28, 3e-8f), put(b, 32, 3e-8f); },  // tile size, not tileSize x cellSize
        [&](auto& b) { put(b, 16, NAN); },                       // origin
        [&](auto& b) { put(b, 44, 0.001f), put(b, 68, 16), put(b, 28, 0.016f), put(b, 32, 0.016f); },
        [&](auto& b) { b.resize(84), put(b, 12, 0u); },  // no tiles
    };
    for (size_t i = 0; i < std::size(grids); ++i) {
        std::vector<uint8_t> bytes = mesh_->ToBytes();
        grids[i](bytes);
        SetChecksum(bytes);
        std::string error;
        EXPECT_EQ(NavMesh::FromBytes(bytes, &error), nullptr) << "grid case " << i;
        EXPECT_NE(error.find("bad mesh grid"), std::string::npos) << error;
    }
    // The control case: undamaged bytes still load after SetChecksum, so the helper computes the
    // sum the loader expects and the refusals above come from the damage.
    std::vector<uint8_t> intact = mesh_->ToBytes();
    SetChecksum(intact);
    EXPECT_NE(NavMesh::FromBytes(intact), nullptr);
}

TEST(NavMeshBake, BadSourcesAreRefusedWithTheReason) {
    NavMeshSource plane;
    // One quad becomes two triangles with six indices. Three of the sources below are copies of it
    // with one thing broken.
    plane.AddQuad({0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10});
    NavMeshSource badIndex = plane;
    badIndex.indices[4] = 99;
    NavMeshSource badAreas = plane;
    // One area for two triangles: a list of areas has to match the triangle count.
    badAreas.areas = {NavArea::Water};
    NavMeshSource wallOnly;
    // The triangle stands upright in the plane z = 0, so it is valid geometry with nothing to walk
    // on.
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
