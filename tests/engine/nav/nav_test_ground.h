#pragma once
// The synthetic ground the navigation tests walk on:
//  - a 40 x 40 m plane at height 0 centred on the origin,
//  - a wall 1 m thick and 3 m high along z from -8 to 8 at x = 0,
//  - a slope from z = 20 down to 2 m under the sea surface (height 0) at z = 35,
//  - an island (x 24..34, z -5..5) beyond a 4 m gap, reached only by an off-mesh link.

#include "engine/nav/nav_mesh.h"

namespace tb::test {

inline NavMeshSource SyntheticBeach() {
    NavMeshSource s;
    s.AddQuad({-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20});
    s.AddBox({0, 1.5f, 0}, {1, 3, 16});
    // The sea floor is one triangle strip so the water line falls inside it.
    s.AddQuad({-20, 0, 20}, {20, 0, 20}, {20, -2, 35}, {-20, -2, 35});
    s.AddQuad({24, 0, -5}, {34, 0, -5}, {34, 0, 5}, {24, 0, 5});
    s.links.push_back({{19, 0, 0}, {25, 0, 0}, 0.6f, true});
    return s;
}

inline NavMeshBakeSettings SyntheticBeachSettings() {
    NavMeshBakeSettings st;
    st.waterLevel = -0.1f;  // the dry plane at 0 must stay ground
    return st;
}

}  // namespace tb::test
