#pragma once
// The bake tool's input: a JSON layout naming the level's ground (glTF models, quads and boxes),
// the off-mesh links and the bake settings.
//
//   {
//     "settings": {"cell_size": 0.3, "cell_height": 0.2, "agent_height": 2, "agent_radius": 0.5,
//                  "agent_max_climb": 0.4, "agent_max_slope": 45, "tile_size": 64,
//                  "min_region_size": 2, "water_level": -0.1},
//     "ground": [
//       {"model": "assets/models/beach/Sand.glb"},
//       {"quad": [[-20, 0, -20], [20, 0, -20], [20, 0, 20], [-20, 0, 20]], "area": "water"},
//       {"box": {"center": [0, 1.5, 0], "size": [1, 3, 16], "yaw": 0}}
//     ],
//     "links": [{"start": [19, 0, 0], "end": [25, 0, 0], "radius": 0.6, "bidirectional": true}]
//   }
//
// Every field is optional except "ground"; "area" is "ground" (the default) or "water". Model
// paths are relative to the root given to LoadNavLayout (the repository).

#include <string>

#include "engine/nav/nav_mesh.h"

namespace tb {

// Fills 'source' and 'settings'; false with "file: field: reason" in 'error' on any bad entry.
bool LoadNavLayout(const std::string& path, const std::string& root, NavMeshSource& source,
                   NavMeshBakeSettings& settings, std::string* error);

// Adds every triangle of a glTF model's default scene, in world conventions (engine/core/gltf_space.h).
bool AddGltfGround(const std::string& path, NavArea area, NavMeshSource& source, std::string* error);

}  // namespace tb
