#pragma once
// Engine-internal: what a NavMesh holds. Only engine/nav's own sources include this header.

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/nav/nav_mesh.h"

namespace tb {

// Polygon flags; a query filter lets an agent through polygons that carry any of its flags.
enum NavPolyFlags : unsigned short {
    kNavFlagWalk = 1,
    kNavFlagSwim = 2,
    kNavFlagLink = 4,
    kNavFlagAll = 0xffff
};

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;  // for one-off queries from the main thread (SamplePosition)
    NavMeshBakeSettings settings;
    ~Impl();
    // Makes the query once every tile has been added.
    bool FinishLoad(std::string* error);
};

}  // namespace tb
