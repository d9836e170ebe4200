/*
 * Turns layout placements into scene objects. A placement's file name leads to a cached template,
 * which is copied at the given position and yaw, put on a layer if one is named, and then given
 * mesh colliders on the nodes the layout lists. The template cache lives for the whole run and is
 * shared by all callers, so changing a template changes later copies.
 */
#include "game/scenes/scene_models.h"

#include <fmt/format.h>

#include <map>
#include <memory>

#include "engine/physics/physics.h"
#include "engine/render/assets.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "game/scenes/beach_layout.h"

namespace tb::game {
// Joins the triangles of all submeshes into one list. The indices are appended without an offset
// because they all point into the one vertex array copied above them.
std::shared_ptr<CollisionMesh> CollisionMeshOf(const Mesh& mesh) {
    auto shape = std::make_shared<CollisionMesh>();
    shape->vertices = mesh.vertices();
    for (int s = 0; s < mesh.subMeshCount(); ++s)
        for (uint32_t i : mesh.GetTriangles(s)) shape->triangles.push_back(static_cast<int>(i));
    return shape;
}

namespace {

bool AddMeshColliders(GameObject* go, const std::vector<std::string>& nodes, std::string& error) {
    const int terrain = Layers::NameToLayer("Terrain");
    for (const std::string& name : nodes) {
        // The name "*" stands for the whole model; any other name is searched for below the root.
        Transform* node = name == "*" ? go->transform() : go->transform()->FindDeep(name);
        if (!node) {
            error =
                fmt::format("{}: the layout asks for a collider on node '{}', which the model does not have",
                            go->name(), name);
            return false;
        }
        for (MeshFilter* filter : node->gameObject()->GetComponentsInChildren<MeshFilter>(true)) {
            const MeshPtr& mesh = filter->sharedMesh;
            if (!mesh) continue;
            filter->gameObject()->AddComponent<MeshCollider>()->SetMesh(CollisionMeshOf(*mesh));
            filter->gameObject()->SetLayer(terrain);
        }
    }
    return true;
}

}  // namespace

ModelPtr LoadModel(const std::string& file) {
    return RenderAssets::Model("assets/models/" + file);
}

GameObject* TemplateOf(const std::string& file) {
    static std::map<std::string, Ref<GameObject>> templates;
    // An entry counts only while its object still exists. A null left by a failed load fails the
    // same test, so the next call tries the file again.
    if (auto it = templates.find(file); it != templates.end() && it->second) return it->second;
    ModelPtr model = LoadModel(file);
    GameObject* proto = model ? model->CreateTemplate() : nullptr;
    templates[file] = proto;
    return proto;
}

GameObject* Place(const LayoutPlacement& p, std::string& error, const char* layer) {
    GameObject* proto = TemplateOf(p.model);
    if (!proto) {
        error = fmt::format("assets/models/{} does not load", p.model);
        return nullptr;
    }
    GameObject* go = InstantiateObject(proto, p.position, Quaternion::Euler(0, p.yaw, 0));
    // The layer goes on before the colliders: AddMeshColliders then moves the collider objects to
    // "Terrain", and the reverse order would overwrite that.
    if (layer) {
        const int l = Layers::NameToLayer(layer);
        for (Transform* t : go->GetComponentsInChildren<Transform>(true)) t->gameObject()->SetLayer(l);
    }
    return AddMeshColliders(go, p.colliders, error) ? go : nullptr;
}

}  // namespace tb::game
