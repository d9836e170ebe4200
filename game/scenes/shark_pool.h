#pragma once
// A small test pool for the shark: one water box (its top above height 0) on a sand floor, with a
// slope out of the water onto a dry beach. It supplies what the shark needs of a level (water
// queries, skill levels, effects, sounds) before the real beach exists.

#include "engine/core/object.h"

namespace tb::game {

class SharkControl;

struct SharkPool {
    SharkControl* shark = nullptr;
    float waterTop = 0.5f;
};

// Builds the pool into the current scene. withView adds the sun, the sky and a following camera.
SharkPool BuildSharkPool(bool withView);

// The shark's part of the run report: position, oxygen and its medium flags.
void ReportShark(SharkControl* shark);

}  // namespace tb::game
