/*
 * Builds navigation meshes from triangles with Recast, keeps them as Detour tiles, and writes and
 * reads them as checksummed bytes. Bake checks the source, lays a tile grid over its bounds and
 * runs BakeTile on one tile after another, adding the non-empty results to a single Detour mesh.
 * Save and Load wrap ToBytes and FromBytes, and FromBytes checks the header, the grid and each
 * tile's indices before Detour gets the data. Bake and FromBytes both finish with FinishLoad,
 * which makes the query SamplePosition needs. Failures return null or false, with a reason in
 * 'error' when the caller passed one.
 */
#include "engine/nav/nav_mesh.h"
#include "engine/core/asset_file.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/nav/nav_mesh_impl.h"

namespace tb {

// ---------------------------------------------------------------------------------------------
// Source geometry

void NavMeshSource::AddTriangle(Vector3 a, Vector3 b, Vector3 c, NavArea area) {
    // Each triangle gets three vertices of its own, and base is the index of the first; corners
    // are not shared with earlier triangles.
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    // 'areas' stays empty while everything is Ground. The first other area fills in the triangles
    // before it: if the third one is Water, indices holds 9, so 9 / 3 - 1 = 2 Ground entries are
    // made and Water follows as the third.
    if (!areas.empty() || area != NavArea::Ground) {
        areas.resize(indices.size() / 3 - 1, NavArea::Ground);
        areas.push_back(area);
    }
}

// 'other' must be a different object, since a vector cannot insert its own range into itself.
void NavMeshSource::Append(const NavMeshSource& other) {
    int base = static_cast<int>(vertices.size());
    size_t before = indices.size() / 3;
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    // The other source's indices count from its own first vertex, so they are shifted past the
    // vertices already here.
    for (int i : other.indices) indices.push_back(base + i);
    // Once either side has areas, the merged list needs one entry per triangle. Four triangles
    // without areas plus two with them give four Ground entries, then the two copied ones. If
    // neither side has any, the list stays empty, which BakeTile reads as all Ground.
    if (!other.areas.empty() || !areas.empty()) {
        areas.resize(before, NavArea::Ground);
        if (other.areas.empty())
            areas.resize(indices.size() / 3, NavArea::Ground);
        else
            areas.insert(areas.end(), other.areas.begin(), other.areas.end());
    }
    links.insert(links.end(), other.links.begin(), other.links.end());
}

void NavMeshSource::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, NavArea area) {
    // Recast takes a triangle as walkable when its normal (b - a) x (c - a) points up; order the
    // corners so it does whichever way round the caller listed them.
    Vector3 n = Vector3::Cross(b - a, c - a);
    // Swapping b and d reverses the winding but keeps the diagonal a-c that both triangles share.
    // For a (0,0,0), b (1,0,0), c (1,0,1) the normal is (0,-1,0), so the corners are swapped. A
    // vertical quad has n.y near 0, and its order hardly matters.
    if (n.y < 0) std::swap(b, d);
    AddTriangle(a, b, c, area);
    AddTriangle(a, c, d, area);
}

void NavMeshSource::AddBox(Vector3 center, Vector3 size, float yawDegrees, NavArea area) {
    Quaternion turn = Quaternion::Euler(0, yawDegrees, 0);
    Vector3 h = size * 0.5f;
    auto corner = [&](float sx, float sy, float sz) {
        return center + turn * Vector3(sx * h.x, sy * h.y, sz * h.z);
    };
    // 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so p[i + 4] lies
    // above p[i]; the side table below depends on this.
    Vector3 p[8] = {corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1),
                    corner(-1, 1, -1),  corner(1, 1, -1),  corner(1, 1, 1),  corner(-1, 1, 1)};
    // Only the top goes through AddQuad, which turns it to face up. No underside is added.
    AddQuad(p[4], p[5], p[6], p[7], area);  // top
    // Sides: their winding does not matter, steep triangles are never walkable but still block.
    const int sides[4][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (auto& s : sides) {
        AddTriangle(p[s[0]], p[s[1]], p[s[2]], area);
        AddTriangle(p[s[0]], p[s[2]], p[s[3]], area);
    }
}

// ---------------------------------------------------------------------------------------------
// Mesh lifetime

NavMesh::Impl::~Impl() {
    // The query points into the mesh, so it goes first. Both calls accept null, which covers a
    // mesh whose creation stopped halfway.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

// Needs an initialised mesh, so it is the last step of a bake or a load. The 2048 is the size of
// the query's node pool, which limits how far one path search can spread. A query that fails to
// initialise is still freed by the destructor.
bool NavMesh::Impl::FinishLoad(std::string* error) {
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, 2048))) {
        if (error) *error = "could not make a query for the navigation mesh";
        return false;
    }
    return true;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defined where Impl is a complete type, as unique_ptr needs in order to delete it.
NavMesh::~NavMesh() = default;

const NavMeshBakeSettings& NavMesh::bakeSettings() const {
    return impl_->settings;
}

int NavMesh::tileCount() const {
    int n = 0;
    const dtNavMesh* m = impl_->mesh;
    // getMaxTiles is the capacity, not the number in use; a slot without a header is empty.
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) ++n;
    return n;
}

// Detour stores each off-mesh link as a polygon too, so those are subtracted: a tile with 40
// polygons of which 3 are links adds 37.
int NavMesh::polygonCount() const {
    int n = 0;
    const dtNavMesh* m = impl_->mesh;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header)
            n += t->header->polyCount - t->header->offMeshConCount;
    return n;
}

int NavMesh::offMeshLinkCount() const {
    int n = 0;
    const dtNavMesh* m = impl_->mesh;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->offMeshConCount;
    return n;
}

bool NavMesh::SamplePosition(Vector3 position, float maxDistance, NavMeshHit& hit) const {
    // The default filter excludes no flags, so water is found as well as ground.
    dtQueryFilter filter;
    const float half[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero reference when the box holds no polygon, hence both
    // tests.
    if (dtStatusFailed(impl_->query->findNearestPoly(&position.x, half, &filter, &ref, nearest)) || !ref)
        return false;
    Vector3 p(nearest[0], nearest[1], nearest[2]);
    float d = Vector3::Distance(p, position);
    if (d > maxDistance) return false;
    unsigned char area = 0;
    impl_->mesh->getPolyArea(ref, &area);
    hit = {p, d, static_cast<NavArea>(area)};
    return true;
}

// ---------------------------------------------------------------------------------------------
// Baking (Recast's tiled pipeline: rasterise, filter, regions, contours, polygons, detail)

namespace {

// Polygon references are 32 bits: tile and polygon indices share 22 of them, the rest is Detour's
// salt. A mesh has room for at most 1 << kMaxTileBits tiles.
constexpr int kRefIndexBits = 22;
// 14 bits allow 16384 tiles and leave 22 - 14 = 8 bits, or 256 polygons, for each tile of such a
// mesh.
constexpr int kMaxTileBits = 14;
// The finest grid a bake lays out. Queries walk every grid cell their box covers, so a finer one
// would turn one query into millions of steps (and Recast's voxels for it would not fit in memory).
constexpr int kMinTileSize = 16;       // cells
constexpr float kMinCellSize = 0.01f;  // metres
// Coordinates far enough out that the squares of distances between them still fit a float.
constexpr float kMaxCoordinate = 1e18f;

// Keeps Recast's error lines so a failed bake can say why.
class BakeContext final : public rcContext {
public:
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // The text is copied because Recast's buffer lasts only for the call. A later error
        // replaces an earlier one.
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(len));
    }
};

// Owns the intermediate stages of one tile, so each early return in BakeTile frees whatever was
// built so far. The free functions accept null for stages not reached.
struct TileBuild {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~TileBuild() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(contours);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// What all tiles of one bake share. The link arrays run in parallel: link n takes six floats in
// 'links' and one entry in each of the others. The two references must outlive the bake.
struct BakeInput {
    const NavMeshSource& source;
    const NavMeshBakeSettings& settings;
    rcConfig base;             // everything but the tile's own bounds
    std::vector<float> links;  // (start, end) * n
    std::vector<float> linkRadii;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas, linkDirs;
    std::vector<unsigned int> linkIds;
};

// Turns walkable cells below the water level into Water, whatever area they had, and leaves
// blocked cells alone. An infinite or NaN level means no water.
void MarkWater(rcCompactHeightfield& chf, float waterLevel) {
    if (!std::isfinite(waterLevel)) return;
    for (int y = 0; y < chf.height; ++y)
        for (int x = 0; x < chf.width; ++x) {
            const rcCompactCell& cell = chf.cells[x + y * chf.width];
            // A column holds a run of 'count' spans starting at 'index', one for each floor above
            // the other.
            for (unsigned i = cell.index, end = cell.index + cell.count; i < end; ++i) {
                // Span heights are whole cells above the tile's floor: with bmin 0 and ch 0.2, a
                // span at y 5 has its top at 1.0, under water for a level of 1.5.
                float top = chf.bmin[1] + chf.spans[i].y * chf.ch;
                if (chf.areas[i] != RC_NULL_AREA && top < waterLevel)
                    chf.areas[i] = static_cast<unsigned char>(NavArea::Water);
            }
        }
}

// Areas other than Water and Link fall to the default and can be walked.
unsigned short FlagsForArea(unsigned char area) {
    switch (static_cast<NavArea>(area)) {
        case NavArea::Water:
            return kNavFlagSwim;
        case NavArea::Link:
            return kNavFlagLink;
        default:
            return kNavFlagWalk;
    }
}

// The voxelised surface lies up to a couple of cells above the ground it was made from, and Detour
// drops a link whose start is not within the climb height of the tile's surface. Links placed on
// the real ground are lifted into that band.
std::vector<float> LinksOnSurface(const std::vector<float>& links, const rcPolyMeshDetail& detail,
                                  float cellHeight, float climb) {
    // Works on a copy, so the next tile again starts from the links as they were placed.
    std::vector<float> out = links;
    if (detail.nverts == 0) return out;
    float lo = 1e30f, hi = -1e30f;
    for (int i = 0; i < detail.nverts; ++i)
        lo = std::min(lo, detail.verts[i * 3 + 1]), hi = std::max(hi, detail.verts[i * 3 + 1]);
    const float slack = 3 * cellHeight, margin = 0.01f;
    // Steps over points, so both ends of a link are adjusted.
    for (size_t i = 0; i < out.size(); i += 3) {
        float& y = out[i + 1];
        // With lo 1.0, climb 0.4 and cell height 0.2, a y from 0.0 up to 0.61 is raised to 0.61.
        // Anything lower is too far off to be a rounding effect and keeps its height. The next
        // line does the same from above.
        if (y >= lo - climb - slack && y < lo - climb + margin) y = lo - climb + margin;
        if (y <= hi + climb + slack && y > hi + climb - margin) y = hi + climb - margin;
    }
    return out;
}

// Builds one tile's Detour data; empty data (and no error) when the tile holds nothing walkable.
bool BakeTile(BakeContext& ctx, const BakeInput& in, int tx, int ty, const float* bmin, const float* bmax,
              unsigned char*& outData, int& outSize, std::string& error) {
    outData = nullptr;
    outSize = 0;
    rcConfig cfg = in.base;
    const float tileWorld = cfg.tileSize * cfg.cs;
    const float border = cfg.borderSize * cfg.cs;
    // The tile is widened by the border on each side so that erosion and regions near its edge see
    // the neighbouring ground and the seams match. With 64 cells of 0.25 m and a border of 5, tile
    // 1 runs from 14.75 to 33.25 m past bmin, which is 18.5 m or 74 cells.
    cfg.bmin[0] = bmin[0] + tx * tileWorld - border;
    cfg.bmin[1] = bmin[1];
    // Detour's tile y runs along world z; the height range is the whole source's for each tile.
    cfg.bmin[2] = bmin[2] + ty * tileWorld - border;
    cfg.bmax[0] = bmin[0] + (tx + 1) * tileWorld + border;
    cfg.bmax[1] = bmax[1];
    cfg.bmax[2] = bmin[2] + (ty + 1) * tileWorld + border;
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;

    // Only the triangles that reach into this tile (with its border) are rasterised.
    const NavMeshSource& src = in.source;
    // Reads the vertices as one packed float array, so Vector3 must stay three consecutive floats.
    const float* verts = &src.vertices[0].x;
    const int nverts = static_cast<int>(src.vertices.size());
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (int t = 0; t < src.triangleCount(); ++t) {
        const int* idx = &src.indices[t * 3];
        // Bounds in x and z only, since a tile covers the full height.
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const Vector3& v = src.vertices[idx[k]];
            lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
            lo[1] = std::min(lo[1], v.z), hi[1] = std::max(hi[1], v.z);
        }
        if (hi[0] < cfg.bmin[0] || lo[0] > cfg.bmax[0] || hi[1] < cfg.bmin[2] || lo[1] > cfg.bmax[2])
            continue;
        tris.insert(tris.end(), idx, idx + 3);
        unsigned char walkable = 0;
        // Marks the triangle only when its slope is within the limit, otherwise 'walkable' stays
        // 0. A steep triangle is still rasterised, with the null area, so that it blocks.
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, idx, 1, &walkable);
        unsigned char area = src.areas.empty() ? static_cast<unsigned char>(NavArea::Ground)
                                               : static_cast<unsigned char>(src.areas[t]);
        areas.push_back(walkable ? area : RC_NULL_AREA);
    }
    if (tris.empty()) return true;

    TileBuild b;
    b.solid = rcAllocHeightfield();
    if (!b.solid ||
        !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), static_cast<int>(areas.size()),
                              *b.solid, cfg.walkableClimb)) {
        error = "could not rasterise the ground: " + ctx.lastError;
        return false;
    }
    // The order matters: this filter can make low steps walkable again and would override the
    // ledge filter if it ran after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    b.chf = rcAllocCompactHeightfield();
    // Erosion takes the agent's radius off the walkable edge, so an agent's centre may follow the
    // finished outline.
    if (!b.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf)) {
        error = "could not build the walkable cells: " + ctx.lastError;
        return false;
    }
    // Must come before the regions are built: a region does not span two areas, so the shoreline
    // becomes a polygon edge.
    MarkWater(*b.chf, in.settings.waterLevel);
    if (!rcBuildDistanceField(&ctx, *b.chf) ||
        !rcBuildRegions(&ctx, *b.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "could not split the walkable cells into regions: " + ctx.lastError;
        return false;
    }
    b.contours = rcAllocContourSet();
    if (!b.contours ||
        !rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours)) {
        error = "could not trace the region outlines: " + ctx.lastError;
        return false;
    }
    // Nothing left to stand on is a valid result, so outData stays null and Bake skips the tile.
    if (b.contours->nconts == 0) return true;
    b.pmesh = rcAllocPolyMesh();
    b.dmesh = rcAllocPolyMeshDetail();
    if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.pmesh) || !b.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *b.dmesh)) {
        error = "could not build the polygons: " + ctx.lastError;
        return false;
    }
    if (b.pmesh->npolys == 0) return true;
    // Polygons hold 16-bit vertex indices, and 0xffff is taken as the "no vertex" mark.
    if (b.pmesh->nverts >= 0xffff) {
        error = fmt::format("tile ({}, {}) has too many vertices; use a smaller tile size", tx, ty);
        return false;
    }
    // Recast leaves the flags at zero, and Detour's default filter passes only polygons with some
    // flag set, so without this step no query would find them.
    for (int i = 0; i < b.pmesh->npolys; ++i) b.pmesh->flags[i] = FlagsForArea(b.pmesh->areas[i]);

    dtNavMeshCreateParams p{};
    p.verts = b.pmesh->verts;
    p.vertCount = b.pmesh->nverts;
    p.polys = b.pmesh->polys;
    p.polyAreas = b.pmesh->areas;
    p.polyFlags = b.pmesh->flags;
    p.polyCount = b.pmesh->npolys;
    p.nvp = b.pmesh->nvp;
    p.detailMeshes = b.dmesh->meshes;
    p.detailVerts = b.dmesh->verts;
    p.detailVertsCount = b.dmesh->nverts;
    p.detailTris = b.dmesh->tris;
    p.detailTriCount = b.dmesh->ntris;
    // Every link goes to every tile; Detour keeps those that start inside it.
    p.offMeshConCount = static_cast<int>(in.linkRadii.size());
    // Declared outside the block because p keeps a raw pointer to its data until the tile is
    // packed.
    std::vector<float> links;
    if (p.offMeshConCount > 0) {
        links = LinksOnSurface(in.links, *b.dmesh, cfg.ch, in.settings.agentMaxClimb);
        p.offMeshConVerts = links.data();
        p.offMeshConRad = in.linkRadii.data();
        p.offMeshConFlags = in.linkFlags.data();
        p.offMeshConAreas = in.linkAreas.data();
        p.offMeshConDir = in.linkDirs.data();
        p.offMeshConUserID = in.linkIds.data();
    }
    // Detour wants these in world units, whereas cfg holds them as whole cells.
    p.walkableHeight = in.settings.agentHeight;
    p.walkableRadius = in.settings.agentRadius;
    p.walkableClimb = in.settings.agentMaxClimb;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    // Taken from the polygon mesh, whose bounds no longer include the border, and not from cfg,
    // whose bounds do.
    rcVcopy(p.bmin, b.pmesh->bmin);
    rcVcopy(p.bmax, b.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    // Detour allocates outData, which then belongs to the caller.
    if (!dtCreateNavMeshData(&p, &outData, &outSize)) {
        error = fmt::format("could not pack tile ({}, {})", tx, ty);
        return false;
    }
    return true;
}

// Returns an empty text when the bake can start. Having at least one index, and all of them in
// range, also proves that there is a vertex, which Bake and BakeTile need when they take the
// address of vertices[0].
std::string CheckSource(const NavMeshSource& s, const NavMeshBakeSettings& st) {
    if (s.indices.empty()) return "the ground has no triangles";
    if (s.indices.size() % 3 != 0)
        return fmt::format("{} indices is not a whole number of triangles", s.indices.size());
    if (!s.areas.empty() && s.areas.size() != s.indices.size() / 3)
        return fmt::format("{} areas for {} triangles", s.areas.size(), s.indices.size() / 3);
    for (int i : s.indices)
        if (i < 0 || i >= static_cast<int>(s.vertices.size()))
            return fmt::format("index {} is outside the {} vertices", i, s.vertices.size());
    for (const Vector3& v : s.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "a vertex is not a finite number";
    // Written as negated comparisons so that NaN, which fails any comparison, is refused too.
    if (!(st.cellSize >= kMinCellSize) || !(st.cellHeight > 0) || !(st.agentHeight > 0) ||
        !(st.agentRadius >= 0) || st.tileSize < kMinTileSize)
        return "the bake settings need a cell size of at least 1 cm, a positive cell height and agent "
               "height, "
               "and a tile size of at least 16";
    return {};
}

}  // namespace

std::unique_ptr<NavMesh> NavMesh::Bake(const NavMeshSource& source, const NavMeshBakeSettings& st,
                                       std::string* error) {
    std::string why = CheckSource(source, st);
    auto fail = [&](std::string reason) -> std::unique_ptr<NavMesh> {
        if (error) *error = std::move(reason);
        return nullptr;
    };
    if (!why.empty()) return fail(why);

    float bmin[3], bmax[3];
    rcCalcBounds(&source.vertices[0].x, static_cast<int>(source.vertices.size()), bmin, bmax);
    BakeInput in{source, st, {}, {}, {}, {}, {}, {}, {}};
    rcConfig& c = in.base;
    c = {};
    c.cs = st.cellSize;
    c.ch = st.cellHeight;
    c.walkableSlopeAngle = st.agentMaxSlope;
    // Rounded against the agent: with cells 0.3 high, a height of 2.0 becomes 7 cells and a climb
    // of 0.5 becomes 1, so the mesh never promises more headroom or reach than the settings give.
    c.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / c.ch));
    c.walkableClimb = static_cast<int>(std::floor(st.agentMaxClimb / c.ch));
    c.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / c.cs));
    // Recast counts edge lengths in cells: 12 m at 0.25 m per cell is 48.
    c.maxEdgeLen = static_cast<int>(12.0f / c.cs);
    c.maxSimplificationError = 1.3f;
    // Areas are in cells too, and the setting is the side of a square: 2 m at 0.25 m per cell
    // gives 8 x 8 = 64 cells.
    c.minRegionArea = static_cast<int>(rcSqr(st.minRegionSize / c.cs));
    c.mergeRegionArea = static_cast<int>(rcSqr(6.0f / c.cs));
    c.maxVertsPerPoly = 6;
    c.tileSize = st.tileSize;
    // Has to cover at least the radius, because erosion reaches that far in from the edge; three
    // more cells are padding. A radius of 2 cells gives a border of 5.
    c.borderSize = c.walkableRadius + 3;
    // The detail settings are in world units, so here the cell size is multiplied in.
    c.detailSampleDist = 6.0f * c.cs;
    c.detailSampleMaxError = 1.0f * c.ch;

    for (size_t i = 0; i < source.links.size(); ++i) {
        const NavOffMeshLink& l = source.links[i];
        in.links.insert(in.links.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
        in.linkRadii.push_back(l.radius);
        in.linkFlags.push_back(kNavFlagLink);
        in.linkAreas.push_back(static_cast<unsigned char>(NavArea::Link));
        // Zero makes the link usable from start to end only.
        in.linkDirs.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        // The id is the link's position in source.links, so a connection can be traced back to its
        // source link.
        in.linkIds.push_back(static_cast<unsigned int>(i));
    }

    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, c.cs, &gw, &gh);
    // Rounds up so a partly filled last tile is kept: 130 cells in tiles of 64 give (130 + 63) /
    // 64 = 3.
    const int tw = (gw + c.tileSize - 1) / c.tileSize, th = (gh + c.tileSize - 1) / c.tileSize;
    // Just enough bits for the grid: 4 x 3 tiles round up to 16, so 4 bits. Beyond 16384 tiles the
    // clamp holds it at 14 and the check below refuses the bake.
    const int tileBits =
        std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tw * th)))), kMaxTileBits);
    if (tw * th > (1 << tileBits))
        return fail(fmt::format("{} x {} tiles is too many; use a larger tile size", tw, th));

    auto mesh = std::unique_ptr<NavMesh>(new NavMesh());
    mesh->impl_->settings = st;
    dtNavMeshParams params{};
    // Tile (0, 0) starts at the source's lower corner, the same origin BakeTile measures from.
    rcVcopy(params.orig, bmin);
    params.tileWidth = params.tileHeight = c.tileSize * c.cs;
    params.maxTiles = 1 << tileBits;
    // The bits tiles do not use go to polygons: 4 tile bits leave 18, room for 262144 polygons in
    // a tile.
    params.maxPolys = 1 << (kRefIndexBits - tileBits);
    mesh->impl_->mesh = dtAllocNavMesh();
    if (!mesh->impl_->mesh || dtStatusFailed(mesh->impl_->mesh->init(&params)))
        return fail("could not make the navigation mesh");

    BakeContext ctx;
    int added = 0;
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            unsigned char* data = nullptr;
            int size = 0;
            // One failed tile ends the whole bake; the unique_ptr then frees the tiles added so
            // far.
            if (!BakeTile(ctx, in, tx, ty, bmin, bmax, data, size, why)) return fail(why);
            if (!data) continue;
            // With DT_TILE_FREE_DATA the mesh owns the data once addTile succeeds. On failure it
            // is still ours, hence the dtFree.
            if (dtStatusFailed(mesh->impl_->mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                return fail(fmt::format("could not add tile ({}, {})", tx, ty));
            }
            ++added;
        }
    if (added == 0) return fail("nothing in the ground is walkable for an agent of these settings");
    if (!mesh->impl_->FinishLoad(error)) return nullptr;
    return mesh;
}

// ---------------------------------------------------------------------------------------------
// The baked file
//
// Layout, little-endian: FileHeader, then for each tile a uint32 size and Detour's tile data.
// The checksum (FNV-1a) covers everything after the header, so a damaged file is refused before
// Detour, which trusts its input, ever reads it.

namespace {

constexpr char kMagic[8] = {'T', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
// FromBytes accepts exactly this number, so raising it makes existing files need a new bake. It
// has to go up whenever the layout of the header or the tiles changes.
constexpr uint32_t kFileVersion = 1;

// Copied to and from the file as raw memory, so the order and size of the fields are the format: 8
// + 4 + 4 + 28 + 36 + 4 = 84 bytes.
struct FileHeader {
    char magic[8];
    uint32_t version;
    uint32_t tileCount;
    dtNavMeshParams params;
    NavMeshBakeSettings settings;
    uint32_t checksum;
};
static_assert(sizeof(dtNavMeshParams) == 28 && sizeof(NavMeshBakeSettings) == 36,
              "the baked file stores these records as they lie in memory");

uint32_t Fnv1a(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    // The product is meant to wrap at 32 bits.
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// The size Detour's own packing gives a tile with these counts (see dtCreateNavMeshData).
size_t ExpectedTileSize(const dtMeshHeader& h) {
    // Detour pads each array to four bytes: 13 becomes 16, and 12 stays 12.
    auto align = [](size_t n) { return (n + 3) & ~size_t(3); };
    // Zero matches no tile, because FromBytes has already required at least a whole header.
    if (h.vertCount < 0 || h.polyCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 ||
        h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
        return 0;
    return align(sizeof(dtMeshHeader)) + align(sizeof(float) * 3 * size_t(h.vertCount)) +
           align(sizeof(dtPoly) * size_t(h.polyCount)) + align(sizeof(dtLink) * size_t(h.maxLinkCount)) +
           align(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) +
           align(sizeof(float) * 3 * size_t(h.detailVertCount)) + align(4 * size_t(h.detailTriCount)) +
           align(sizeof(dtBVNode) * size_t(h.bvNodeCount)) +
           align(sizeof(dtOffMeshConnection) * size_t(h.offMeshConCount));
}

// Detour reads a tile's arrays through the indices stored in them without checking any; a tile whose
// indices point outside its own arrays would make it read (and link through) memory that is not the
// tile's. The empty text when every index lies inside and every point is a usable number, else what
// is wrong. 'data' is laid out as ExpectedTileSize describes, already checked to be that long.
std::string TileDataProblem(const unsigned char* data) {
    auto align = [](size_t n) { return (n + 3) & ~size_t(3); };
    const auto& h = *reinterpret_cast<const dtMeshHeader*>(data);
    const auto* verts = reinterpret_cast<const float*>(data + align(sizeof(dtMeshHeader)));
    const unsigned char* at =
        reinterpret_cast<const unsigned char*>(verts) + align(sizeof(float) * 3 * size_t(h.vertCount));
    const auto* polys = reinterpret_cast<const dtPoly*>(at);
    // The dtLink array is stepped over unread, as Detour fills it in when the tile is added.
    at += align(sizeof(dtPoly) * size_t(h.polyCount)) + align(sizeof(dtLink) * size_t(h.maxLinkCount));
    const auto* details = reinterpret_cast<const dtPolyDetail*>(at);
    at += align(sizeof(dtPolyDetail) * size_t(h.detailMeshCount));
    const auto* detailVerts = reinterpret_cast<const float*>(at);
    at += align(sizeof(float) * 3 * size_t(h.detailVertCount));
    const unsigned char* tris = at;
    at += align(4 * size_t(h.detailTriCount));
    const auto* nodes = reinterpret_cast<const dtBVNode*>(at);
    at += align(sizeof(dtBVNode) * size_t(h.bvNodeCount));
    const auto* links = reinterpret_cast<const dtOffMeshConnection*>(at);

    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        const bool link = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        // A link polygon is just its two end points; a ground polygon has three corners or more.
        if (link ? p.vertCount != 2 : (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON))
            return fmt::format("polygon {} has {} corners", i, p.vertCount);
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount)
                return fmt::format("polygon {} uses a vertex that is not there", i);
            // 0 means no neighbour and other values are the neighbour's index plus one, so n equal
            // to polyCount names the last polygon and is valid. DT_EXT_LINK marks an edge facing
            // another tile, where the rest is not an index.
            const unsigned short n = p.neis[k];
            if (!link && n != 0 && !(n & DT_EXT_LINK) && n > h.polyCount)
                return fmt::format("polygon {} borders a polygon that is not there", i);
        }
        // Agents crossing a link find its connection at (polygon - offMeshBase).
        if (link && (i < h.offMeshBase || int64_t(i) - h.offMeshBase >= h.offMeshConCount))
            return fmt::format("link polygon {} has no off-mesh link", i);
        if (link) continue;
        if (i >= h.detailMeshCount) return fmt::format("polygon {} has no detail mesh", i);
        const dtPolyDetail& d = details[i];
        if (size_t(d.vertBase) + d.vertCount > size_t(h.detailVertCount) ||
            size_t(d.triBase) + d.triCount > size_t(h.detailTriCount))
            return fmt::format("the detail mesh of polygon {} lies outside the tile", i);
        // Detour finds the nearest point outside a polygon along the detail edges flagged as its
        // outline (bits 0, 2 and 4 of a triangle's flags) and has no answer without one.
        bool outline = false;
        for (size_t t = d.triBase; t < size_t(d.triBase) + d.triCount; ++t) {
            // A detail triangle is four bytes, three vertex indices and its flags. Indices below
            // p.vertCount mean the polygon's own corners and the rest its detail vertices: 5
            // corners and 2 extra vertices allow 0 to 6.
            for (int k = 0; k < 3; ++k)
                if (tris[t * 4 + k] >= p.vertCount + d.vertCount)
                    return fmt::format("the detail mesh of polygon {} uses a vertex that is not there", i);
            outline = outline || (tris[t * 4 + 3] & 0x15) != 0;
        }
        if (!outline) return fmt::format("the detail mesh of polygon {} has no outline", i);
    }
    // A node value of zero or more is a polygon index. A negative one says how many nodes to jump
    // when the box is missed: -4 in node 3 leads to 7, which may be one past the last node but no
    // further.
    for (int i = 0; i < h.bvNodeCount; ++i)
        if (nodes[i].i >= h.polyCount || (nodes[i].i < 0 && int64_t(i) - nodes[i].i > h.bvNodeCount))
            return fmt::format("bounding volume node {} points outside the tile", i);
    // Detour keeps the nearest of the distances it measures and has no answer when none is below
    // FLT_MAX; squared distances between points within kMaxCoordinate always are.
    auto placed = [](const float* p, size_t n) {
        // NaN fails the comparison and is refused with the rest. Two points at opposite limits
        // differ by 2e18 on each axis, giving a squared distance of about 1.2e37, below FLT_MAX at
        // about 3.4e38.
        return std::all_of(p, p + n, [](float v) { return std::fabs(v) <= kMaxCoordinate; });
    };
    if (!placed(verts, 3 * size_t(h.vertCount)) || !placed(detailVerts, 3 * size_t(h.detailVertCount)))
        return "a vertex lies beyond any level or is not a number";
    for (int i = 0; i < h.offMeshConCount; ++i) {
        if (!placed(links[i].pos, 6) || !(links[i].rad >= 0 && links[i].rad <= kMaxCoordinate))
            return fmt::format("off-mesh link {} lies beyond any level or is not a number", i);
        // Unsigned in Detour's struct, so only the upper end needs checking.
        const int poly = links[i].poly;
        if (poly >= h.polyCount || polys[poly].getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
            return fmt::format("off-mesh link {} has no link polygon", i);
    }
    return {};
}

}  // namespace

std::vector<uint8_t> NavMesh::ToBytes() const {
    const dtNavMesh* m = impl_->mesh;
    // Leaves room for the header, which is filled in last because the tile count and checksum are
    // known only after the tiles are written.
    std::vector<uint8_t> out(sizeof(FileHeader));
    uint32_t tiles = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        uint32_t size = static_cast<uint32_t>(t->dataSize);
        const auto* sizeBytes = reinterpret_cast<const uint8_t*>(&size);
        out.insert(out.end(), sizeBytes, sizeBytes + sizeof(size));
        out.insert(out.end(), t->data, t->data + t->dataSize);
        ++tiles;
    }
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof(kMagic));
    h.version = kFileVersion;
    h.tileCount = tiles;
    h.params = *m->getParams();
    h.settings = impl_->settings;
    // The header is not covered, so FromBytes checks its fields one by one.
    h.checksum = Fnv1a(out.data() + sizeof(FileHeader), out.size() - sizeof(FileHeader));
    std::memcpy(out.data(), &h, sizeof(h));
    return out;
}

std::unique_ptr<NavMesh> NavMesh::FromBytes(const std::vector<uint8_t>& bytes, std::string* error) {
    auto fail = [&](std::string reason) -> std::unique_ptr<NavMesh> {
        if (error) *error = std::move(reason);
        return nullptr;
    };
    FileHeader h;
    // Must precede the copy and the checksum, which both assume a whole header is there.
    if (bytes.size() < sizeof(h)) return fail("too short to be a navigation mesh");
    std::memcpy(&h, bytes.data(), sizeof(h));
    if (std::memcmp(h.magic, kMagic, sizeof(kMagic)) != 0) return fail("not a navigation mesh file");
    if (h.version != kFileVersion)
        return fail(fmt::format("version {} (this build reads {}); bake it again", h.version, kFileVersion));
    if (Fnv1a(bytes.data() + sizeof(h), bytes.size() - sizeof(h)) != h.checksum)
        return fail("damaged (checksum mismatch)");
    // Detour allocates room for maxTiles before it checks the parameters; never let a file ask for
    // more than a bake makes.
    const auto bits = [](int n) { return static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(n)))); };
    if (h.params.maxTiles <= 0 || h.params.maxTiles > (1 << kMaxTileBits) || h.params.maxPolys <= 0 ||
        bits(h.params.maxTiles) + bits(h.params.maxPolys) > kRefIndexBits)
        return fail(fmt::format("bad mesh parameters (room for {} tiles of {} polygons)", h.params.maxTiles,
                                h.params.maxPolys));
    if (h.tileCount > static_cast<uint32_t>(h.params.maxTiles))
        return fail(fmt::format("{} tiles for room for {}", h.tileCount, h.params.maxTiles));
    // The grid must be one a bake lays out: a finite origin, tiles of tileSize cells of cellSize within
    // the bake's limits, and at least one tile.
    const NavMeshBakeSettings& st = h.settings;
    const dtNavMeshParams& grid = h.params;
    // The exact float comparison of the tile width holds for baked files because Bake forms it
    // from the same product of tile size and cell size.
    if (!std::all_of(grid.orig, grid.orig + 3, [](float v) { return std::fabs(v) <= kMaxCoordinate; }) ||
        !(st.cellSize >= kMinCellSize) || st.tileSize < kMinTileSize ||
        grid.tileWidth != st.tileSize * st.cellSize || grid.tileHeight != grid.tileWidth || h.tileCount == 0)
        return fail(fmt::format("bad mesh grid ({} tiles of {} x {} m)", h.tileCount, grid.tileWidth,
                                grid.tileHeight));

    auto mesh = std::unique_ptr<NavMesh>(new NavMesh());
    mesh->impl_->settings = h.settings;
    mesh->impl_->mesh = dtAllocNavMesh();
    if (!mesh->impl_->mesh || dtStatusFailed(mesh->impl_->mesh->init(&h.params)))
        return fail("bad mesh parameters");
    // Each step forward is checked against the bytes left first, so 'at' stays within the buffer
    // and bytes.size() - at cannot wrap.
    size_t at = sizeof(h);
    for (uint32_t i = 0; i < h.tileCount; ++i) {
        uint32_t size = 0;
        if (bytes.size() - at < sizeof(size)) return fail(fmt::format("truncated before tile {}", i));
        std::memcpy(&size, bytes.data() + at, sizeof(size));
        at += sizeof(size);
        if (size < sizeof(dtMeshHeader) || bytes.size() - at < size)
            return fail(fmt::format("tile {} is truncated", i));
        // Copied out because the bytes at this offset need not be aligned for the struct.
        dtMeshHeader th;
        std::memcpy(&th, bytes.data() + at, sizeof(th));
        // The size must match exactly, as TileDataProblem walks the arrays using the counts in
        // this header.
        if (th.magic != DT_NAVMESH_MAGIC || th.version != DT_NAVMESH_VERSION ||
            ExpectedTileSize(th) != size || th.polyCount > h.params.maxPolys)
            return fail(fmt::format("tile {} is not valid tile data", i));
        // Comes from Detour's allocator, since the mesh later releases it with dtFree.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) return fail("out of memory");
        std::memcpy(data, bytes.data() + at, size);
        at += size;
        // Has to run before addTile, which already follows these indices to connect neighbouring
        // polygons.
        if (std::string problem = TileDataProblem(data); !problem.empty()) {
            dtFree(data);
            return fail(fmt::format("tile {} is not valid tile data: {}", i, problem));
        }
        if (dtStatusFailed(
                mesh->impl_->mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return fail(fmt::format("tile {} does not fit the mesh (duplicate or out of range)", i));
        }
    }
    // The checksum covers trailing bytes too, so it cannot reveal them; this can.
    if (at != bytes.size()) return fail("has data after the last tile");
    if (!mesh->impl_->FinishLoad(error)) return nullptr;
    return mesh;
}

std::unique_ptr<NavMesh> NavMesh::Load(const std::string& path, std::string* error) {
    std::string why;
    const std::optional<std::vector<uint8_t>> bytes = ReadAssetBytes(path, why);
    if (!bytes) {
        if (error) *error = path + ": cannot be opened";
        return nullptr;
    }
    // 'why' now takes the reason from FromBytes, and the path is put in front of it below.
    auto mesh = FromBytes(*bytes, &why);
    if (!mesh && error) *error = path + ": " + why;
    return mesh;
}

bool NavMesh::Save(const std::string& path, std::string* error) const {
    std::vector<uint8_t> bytes = ToBytes();
    // Written beside the target and renamed at the end, so a failed write leaves an existing file
    // as it was.
    std::string temp = path + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test because the last buffered bytes are written here. The same test
        // catches a file that did not open.
        file.close();
        if (!file) {
            std::remove(temp.c_str());
            if (error) *error = path + ": cannot be written";
            return false;
        }
    }
    // On POSIX systems this replaces an existing file in one step, so a reader sees either the old
    // mesh or the new one.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        if (error) *error = path + ": cannot be replaced";
        return false;
    }
    return true;
}

}  // namespace tb
