#pragma once
// Keeps the follow camera out of walls: a sphere swept from the shark towards where the camera
// wants to be stops at the first obstacle.

#include <cstdint>

#include "engine/core/object.h"

namespace tb::game {

struct CameraCollision {
    float _sphereRadius = 0.2f;
    uint32_t mask = 0;
    bool debug = false;      // kept for a debug-draw overlay; the engine has none yet
    bool colliding = false;  // the last check was blocked

    Vector3 CheckCollision(Vector3 from, Vector3 to, Transform* mainCam);
};

}  // namespace tb::game
