#pragma once
// A small test pool for the shark: one water box (its top above height 0) on a sand floor, with a
// slope out of the water onto a dry beach. It supplies what the shark needs of a level (water
// queries, skill levels, effects, sounds) before the real beach exists.

#include "engine/core/object.h"

namespace tb::game {

class SharkControl;

struct SharkPool {
    Ref<SharkControl> shark;  // none when the pool could not be built (the scene manager says why)
    float waterTop = 0.5f;
};

// Builds the pool into the current scene, stage by stage. withView adds the sun, the sky and a
// following camera.
SharkPool BuildSharkPool(bool withView);

}  // namespace tb::game
