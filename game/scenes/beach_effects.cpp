#include "game/scenes/beach_effects.h"

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/model.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/audio/clip_library.h"
#include "game/level/instance_manager.h"

namespace tb::game {

void GroundDecal::OnEnable() {
    const Vector3 p = transform()->position();
    RaycastHit hit;
    if (!Physics::Raycast({p.x, p.y + 80, p.z}, Vector3::down(), hit, 200, groundMask, QueryTriggerInteraction::Ignore))
        return;
    const Quaternion lie = Quaternion::FromToRotation(Vector3::up(), hit.normal);
    transform()->SetPositionAndRotation(hit.point + hit.normal * 0.03f,
                                        lie * Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0));
}

namespace {

struct Burst {
    const char* name;
    Color a, b;
    int count;
    float speedMin, speedMax, sizeMin, sizeMax, lifetime, gravity, angle;
    bool additive;
};

GameObject* ParticleTemplate(const Burst& s) {
    GameObject* go = GameObject::CreateTemplate(s.name);
    GameObject* emitter = GameObject::CreateTemplate("Emitter");
    emitter->transform()->SetParent(go->transform(), false);
    emitter->transform()->SetLocalRotation(Quaternion::Euler(-90, 0, 0));  // cones emit along +Z: point it up
    auto* p = emitter->AddComponent<ParticleSystem>();
    p->loop = false;
    p->playOnAwake = false;
    p->duration = s.lifetime;
    p->rateOverTime = 0;
    p->bursts = {{0.0f, s.count}};
    p->shape = ParticleShape::Cone;
    p->shapeRadius = 0.4f;
    p->shapeAngle = s.angle;
    p->startSpeedMin = s.speedMin, p->startSpeedMax = s.speedMax;
    p->startSizeMin = s.sizeMin, p->startSizeMax = s.sizeMax;
    p->startLifetimeMin = s.lifetime * 0.6f, p->startLifetimeMax = s.lifetime;
    p->startColorA = s.a, p->startColorB = s.b;
    p->gravityModifier = s.gravity;
    p->simulationSpace = ParticleSpace::World;
    p->colorOverLifetime = true;
    p->colorOverLifetimeEnd = Color(1, 1, 1, 0);
    p->maxParticles = s.count;
    if (s.additive) p->SetSharedMaterial(Material::Create("Tidebite/Particle Additive", s.name));
    go->AddComponent<EffectLifetime>()->_lifetime = s.lifetime + 0.3f;
    return go;
}

GameObject* FloorTemplate(const char* name, Color colour, float size) {
    GameObject* go = GameObject::CreateTemplate(name);
    go->SetLayer(Layers::NameToLayer("Decal"));
    GameObject* patch = GameObject::CreateTemplate("Patch");
    patch->transform()->SetParent(go->transform(), false);
    patch->transform()->SetLocalScale({size, 1, size});
    patch->AddComponent<MeshFilter>()->sharedMesh = Primitives::Plane(1, 1);
    auto material = Material::Create("Tidebite/Unlit Transparent", name);
    material->SetColor(colour);
    patch->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    go->AddComponent<GroundDecal>()->groundMask = LayerMask::GetMask({"Terrain", "Ground"});
    go->AddComponent<EffectLifetime>()->_lifetime = 12;
    return go;
}

GameObject* GoreTemplate() {
    static ModelPtr model = Model::Load(ClipLibrary::ResolvePath("assets/models/creatures/Gore.glb"));
    GameObject* go = model ? model->CreateTemplate() : GameObject::CreateTemplate("Gore");
    auto* gore = go->AddComponent<GorePrefab>();
    const int debris = Layers::NameToLayer("Debris");
    // Every piece with a mesh flies on its own body; Piece_0..2 are the ones that vary.
    std::vector<Transform*> pieces;
    for (Transform* t : go->GetComponentsInChildren<Transform>(true))
        if (t != go->transform() && t->gameObject()->GetComponent<MeshFilter>()) pieces.push_back(t);
    std::stable_sort(pieces.begin(), pieces.end(), [](Transform* a, Transform* b) {
        auto rank = [](Transform* t) { return t->gameObject()->name().rfind("Piece_", 0) == 0 ? 0 : 1; };
        return rank(a) < rank(b);
    });
    for (Transform* t : pieces) {
        t->gameObject()->SetLayer(debris);
        t->gameObject()->AddComponent<SphereCollider>()->SetRadius(0.15f);
        t->gameObject()->AddComponent<Rigidbody>()->SetMass(4);
        gore->_joints.emplace_back(t->gameObject());
    }
    GameObject* spray = ParticleTemplate({"GoreSpray", {0.75f, 0.02f, 0.04f, 1}, {0.5f, 0, 0.02f, 1}, 40, 2, 6, 0.1f, 0.3f, 1.0f, 1.2f, 40, false});
    spray->transform()->SetParent(go->transform(), false);
    Object::DestroyImmediate(spray->GetComponent<EffectLifetime>());
    gore->_particle = spray->GetComponentInChildren<ParticleSystem>(true);
    return go;
}

}  // namespace

void BuildEffectTemplates(InstanceManager& effects) {
    effects._WaterSplash._prefab = ParticleTemplate(
        {"WaterSplash", {1, 1, 1, 1}, {0.75f, 0.92f, 1, 0.95f}, 60, 3, 7.5f, 0.4f, 1.0f, 1.1f, 1.1f, 30, false});
    effects._Blood._prefab =
        ParticleTemplate({"Blood", {0.8f, 0.02f, 0.05f, 1}, {0.5f, 0, 0.02f, 1}, 35, 1.5f, 4.5f, 0.2f, 0.5f, 0.9f, 0.9f, 45, false});
    effects._sharkPoison._prefab =
        ParticleTemplate({"Poison", {0.45f, 0.9f, 0.2f, 0.7f}, {0.3f, 0.7f, 0.1f, 0.5f}, 30, 0.3f, 1.2f, 0.8f, 1.8f, 3, -0.05f, 60, false});
    effects._BloodFloor._prefab = FloorTemplate("BloodFloor", {0.55f, 0.02f, 0.04f, 0.75f}, 1.6f);
    effects._WaterFloor._prefab = FloorTemplate("WaterFloor", {0.45f, 0.36f, 0.22f, 0.35f}, 2.2f);
    effects._gore = GoreTemplate();
}

}  // namespace tb::game
