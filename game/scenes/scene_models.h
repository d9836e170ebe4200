#pragma once
// Models for the scene builders: loaded once per run, placed from layout data, made to collide.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/model.h"

namespace tb {
class Mesh;
struct CollisionMesh;
}  // namespace tb

namespace tb::game {

struct LayoutPlacement;

// The mesh's triangles as a collision shape.
std::shared_ptr<CollisionMesh> CollisionMeshOf(const Mesh& mesh);

// The model below assets/models/, parsed once per run; none when the file does not load.
ModelPtr LoadModel(const std::string& file);
// The model's template (created once); none when the model does not load.
GameObject* TemplateOf(const std::string& file);

// A copy of the placement's model at its position and yaw, on 'layer' when one is given, with
// triangle-mesh colliders on the nodes it names. None, with 'error' saying why, when the model
// does not load or lacks a named node.
GameObject* Place(const LayoutPlacement& p, std::string& error, const char* layer = nullptr);

}  // namespace tb::game
