#pragma once
// The walkable mesh people move on: baked from the level's ground triangles (Recast), stored in a
// file the level loads at start, and queried by the navigation service (Detour).
//
// A bake is slow (seconds for the beach); do it in the bake tool, never in a running level.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tb {

// What a stretch of the mesh is. Stored in the baked file: never renumber.
enum class NavArea : uint8_t {
    Ground = 1,  // sand, paths, the dry beach
    Water = 2,   // the shallow sea where people wade and swim
    Link = 3,    // off-mesh links (a jump across a gap, a way over a breakable obstacle)
};

// A hand-placed connection between two points of the mesh that the bake cannot find by itself.
struct NavOffMeshLink {
    Vector3 start;
    Vector3 end;
    float radius = 0.5f;  // how far from 'start' and 'end' the link snaps to the mesh
    bool bidirectional = true;
};

// The ground to bake: a triangle soup in world space with the area of each triangle.
struct NavMeshSource {
    std::vector<Vector3> vertices;
    std::vector<int> indices;    // three per triangle
    std::vector<NavArea> areas;  // one per triangle; empty means every triangle is Ground
    std::vector<NavOffMeshLink> links;

    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, NavArea area = NavArea::Ground);
    // An axis-aligned quad at the corners' heights, split into two triangles (facing up).
    void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, NavArea area = NavArea::Ground);
    // A solid box (turned by 'yawDegrees' about its centre): its top is walkable if the agent can
    // climb it, its sides block.
    void AddBox(Vector3 center, Vector3 size, float yawDegrees = 0, NavArea area = NavArea::Ground);
    // Adds another source's triangles and links.
    void Append(const NavMeshSource& other);
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

struct NavMeshBakeSettings {
    float cellSize = 0.3f;    // horizontal voxel size, metres
    float cellHeight = 0.2f;  // vertical voxel size, metres
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    int tileSize = 64;            // cells per tile side
    float minRegionSize = 2.0f;   // metres; smaller islands are dropped
    // Walkable ground lower than this becomes NavArea::Water (the sea floor under the surface).
    // Leave it at -infinity when the level has no sea.
    float waterLevel = -Mathf::Infinity;
};

struct NavMeshHit {
    Vector3 position;
    float distance = 0;
    NavArea area = NavArea::Ground;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Bakes the source; nullptr with a reason in 'error' when nothing walkable comes out or the
    // input is malformed.
    static std::unique_ptr<NavMesh> Bake(const NavMeshSource& source, const NavMeshBakeSettings& settings,
                                         std::string* error = nullptr);
    // Reads a baked file; nullptr with "file: reason" in 'error' for a missing, truncated or damaged file.
    static std::unique_ptr<NavMesh> Load(const std::string& path, std::string* error = nullptr);
    static std::unique_ptr<NavMesh> FromBytes(const std::vector<uint8_t>& bytes,
                                              std::string* error = nullptr);

    // Writes through a temporary file and a rename, so a failed save never leaves half a mesh behind.
    bool Save(const std::string& path, std::string* error = nullptr) const;
    std::vector<uint8_t> ToBytes() const;

    // The nearest point of the mesh within 'maxDistance' of 'position'.
    bool SamplePosition(Vector3 position, float maxDistance, NavMeshHit& hit) const;

    int tileCount() const;
    int polygonCount() const;  // walkable polygons, off-mesh links not counted
    int offMeshLinkCount() const;
    const NavMeshBakeSettings& bakeSettings() const;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tb
