#pragma once
// A beach-sized synthetic ground for the navigation benchmark: 400 m of sand by 120 m, sloping
// into 30 m of shallow sea, with 60 obstacles (huts, lifeguard towers, rocks, lounger rows)
// scattered over the sand at fixed, seeded places.

#include <cstdint>

#include "engine/nav/nav_mesh.h"

namespace tb::bench {

inline NavMeshSource BeachGround() {
    NavMeshSource s;
    const float x0 = -200, x1 = 200, sandEnd = 120, seaEnd = 150;
    // The sand in strips, so no single triangle spans the whole beach.
    for (float x = x0; x < x1; x += 50) {
        s.AddQuad({x, 0, 0}, {x + 50, 0, 0}, {x + 50, 0, sandEnd}, {x, 0, sandEnd});
        s.AddQuad({x, 0, sandEnd}, {x + 50, 0, sandEnd}, {x + 50, -1.5f, seaEnd}, {x, -1.5f, seaEnd});
    }
    uint32_t state = 12345;
    auto next = [&state](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 60; ++i) {
        float x = next(x0 + 10, x1 - 10), z = next(8, sandEnd - 10);
        float w = next(1.5f, 8), d = next(1.5f, 5), h = next(1.2f, 4);
        s.AddBox({x, h / 2, z}, {w, h, d}, next(0, 180));
    }
    return s;
}

inline NavMeshBakeSettings BeachSettings() {
    NavMeshBakeSettings st;
    st.waterLevel = -0.1f;
    return st;
}

}  // namespace tb::bench
