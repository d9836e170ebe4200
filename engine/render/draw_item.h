#pragma once
// Renderer-internal: one sub-mesh to draw with one material.

#include "engine/core/math.h"

namespace tb {

class Mesh;
class Material;
class Renderer;

struct DrawItem {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    Material* material = nullptr;
    Matrix4x4 model;
    Renderer* renderer = nullptr;
    bool castShadows = true;
    float depth = 0;   // distance along the view, for sorting transparent draws
    uint64_t key = 0;  // sort and batch key for opaque draws
};

}  // namespace tb
