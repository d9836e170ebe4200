// navmesh_bake: bakes a level's walkable mesh from its layout and writes the file the level loads.
//
//   navmesh_bake LAYOUT.json OUT.navmesh [--root DIR]
//
// Model paths in the layout are relative to DIR (default: the current directory, the repository).
// Exits 0 on success, 1 with "file: field: reason" on stderr otherwise.

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/tools/nav_layout.h"

int main(int argc, char** argv) {
    std::string layout, out, root = ".";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--root" && i + 1 < argc)
            root = argv[++i];
        else if (layout.empty())
            layout = a;
        else if (out.empty())
            out = a;
        else
            layout.clear(), i = argc;  // too many arguments
    }
    if (layout.empty() || out.empty()) {
        std::fprintf(stderr, "usage: navmesh_bake LAYOUT.json OUT.navmesh [--root DIR]\n");
        return 1;
    }
    tb::NavMeshSource source;
    tb::NavMeshBakeSettings settings;
    std::string error;
    if (!tb::LoadNavLayout(layout, root, source, settings, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    auto mesh = tb::NavMesh::Bake(source, settings, &error);
    if (!mesh) {
        std::fprintf(stderr, "%s: %s\n", layout.c_str(), error.c_str());
        return 1;
    }
    if (!mesh->Save(out, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d triangles -> %d tiles, %d polygons, %d off-mesh links in %.1f s\n", out.c_str(),
                source.triangleCount(), mesh->tileCount(), mesh->polygonCount(), mesh->offMeshLinkCount(),
                seconds);
    return 0;
}
