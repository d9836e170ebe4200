// The beach's props (umbrellas, towels, seats, piers, towers), each made to collide.

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "game/scenes/beach_build.h"
#include "game/scenes/scene_models.h"

namespace tb::game {
namespace {

// A collider fitted to each mesh of a prop, in the mesh's own space, on the prop's layer.
void AddPropColliders(GameObject* go, const PropShape& shape) {
    // One collider goes on each mesh's own object, so a prop made of several meshes gets several
    // colliders, each fitted in its part's local space.
    for (MeshFilter* filter : go->GetComponentsInChildren<MeshFilter>(true)) {
        const MeshPtr& mesh = filter->sharedMesh;
        // The bounds below start from the first vertex, so an empty mesh must be skipped before
        // front() is called.
        if (!mesh || mesh->vertices().empty()) continue;
        GameObject* part = filter->gameObject();
        // Starting from a real vertex rather than zero keeps the origin out of the bounds when the
        // mesh lies away from it.
        Vector3 lo = mesh->vertices().front(), hi = lo;
        for (const Vector3& v : mesh->vertices()) lo = Vector3::Min(lo, v), hi = Vector3::Max(hi, v);
        const Vector3 centre = (lo + hi) * 0.5f, size = hi - lo;
        switch (shape.kind) {
            case PropShape::Kind::Box: {
                auto* box = part->AddComponent<BoxCollider>();
                box->SetCenter(centre);
                // Each side is raised to at least 0.1: a towel of 2 x 0.01 x 1 gets a box of 2 x
                // 0.1 x 1.
                box->SetSize(Vector3::Max(size, Vector3(0.1f, 0.1f, 0.1f)));  // towels are only a skin thick
                break;
            }
            case PropShape::Kind::Sphere: {
                auto* ball = part->AddComponent<SphereCollider>();
                ball->SetCenter(centre);
                // Without a given radius the longest side decides: a mesh of 1 x 2 x 0.6 gets
                // radius 1.
                ball->SetRadius(shape.radius > 0 ? shape.radius : 0.5f * std::max({size.x, size.y, size.z}));
                break;
            }
            case PropShape::Kind::Capsule: {
                auto* pole = part->AddComponent<CapsuleCollider>();
                // The narrower horizontal side sets the fitted radius: 0.4 x 3 x 0.6 gives 0.2.
                const float radius = shape.radius > 0 ? shape.radius : 0.5f * std::min(size.x, size.z);
                pole->SetCenter(centre);
                pole->SetDirection(1);
                pole->SetRadius(radius);
                // The height includes both round ends, so it can't be less than twice the radius:
                // a mesh 0.3 tall with radius 0.25 gets 0.5.
                pole->SetHeight(std::max(size.y, 2 * radius));
                break;
            }
            case PropShape::Kind::Convex: {
                auto* collider = part->AddComponent<MeshCollider>();
                collider->SetConvex(true);
                collider->SetMesh(CollisionMeshOf(*mesh));
                break;
            }
        }
    }
}

}  // namespace

bool BuildBeachProps(BeachBuild& b, std::string& error) {
    for (const LayoutPlacement& p : b.layout.props) {
        GameObject* prop = Place(p, error, "Props");
        if (!prop) return false;
        if (!p.colliders.empty()) continue;  // seats, piers and towers collide as meshes
        // A model without an entry falls back to a default PropShape, which is a box.
        auto shape = b.layout.propShapes.find(p.model);
        AddPropColliders(prop, shape != b.layout.propShapes.end() ? shape->second : PropShape{});
    }
    return true;
}

}  // namespace tb::game
