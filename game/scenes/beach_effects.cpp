#include "game/scenes/beach_effects.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/assets.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/model.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/level/effect_parts.h"
#include "game/level/ground_decal.h"
#include "game/level/instance_manager.h"
#include "game/scenes/effects_data.h"
#include "game/scenes/scene_models.h"

namespace tb::game {

namespace {

// A white patch with a soft, wavy rim, for tinting: wet sand is the sand under it darkened, and a
// dark texture would only ever read as a hole or a shadow.
TexturePtr WetPatchTexture() {
    static TexturePtr patch = [] {
        constexpr int n = 64;
        std::vector<uint8_t> px(n * n * 4, 255);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                const float angle = std::atan2(dy, dx);
                const float rim =
                    0.78f + 0.1f * std::sin(3 * angle + 0.6f) + 0.06f * std::sin(5 * angle + 2.1f);
                const float k = Mathf::Clamp01((rim - std::sqrt(dx * dx + dy * dy)) / 0.25f);
                px[(y * n + x) * 4 + 3] = static_cast<uint8_t>(k * k * (3 - 2 * k) * 255);
            }
        return Texture::FromPixels(n, n, px, true, "wet patch");
    }();
    return patch;
}

TexturePtr FxTexture(const std::string& name) {
    if (name == "wet_patch") return WetPatchTexture();
    return RenderAssets::Texture(fmt::format("assets/textures/fx/{}.png", name));
}

MaterialPtr ParticleMaterial(const char* name, const ParticleBurst& s) {
    auto material = Material::Create("Tidebite/Particle", name);
    if (!s.texture.empty())
        if (TexturePtr t = FxTexture(s.texture)) material->SetMainTexture(t);
    return material;
}

Color ColourOf(const std::array<float, 4>& c) {
    return {c[0], c[1], c[2], c[3]};
}

Vector3 VectorOf(const std::array<float, 3>& v) {
    return {v[0], v[1], v[2]};
}

// One burst of particles from a cone pointing up, under 'parent' at the burst's offset.
ParticleSystem* Emitter(GameObject* parent, const char* name, const ParticleBurst& s,
                        const EffectsData& data) {
    GameObject* emitter = GameObject::CreateTemplate(name);
    emitter->transform()->SetParent(parent->transform(), false);
    emitter->transform()->SetLocalPositionAndRotation(
        VectorOf(s.offset), Quaternion::Euler(-90, 0, 0));  // cones emit along +Z: point it up
    auto* p = emitter->AddComponent<ParticleSystem>();
    p->loop = false;
    p->playOnAwake = false;
    p->duration = s.lifetime;
    p->rateOverTime = 0;
    p->bursts = {{0.0f, s.count}};
    p->shape = s.angle > 0 ? ParticleShape::Cone : ParticleShape::Point;
    p->shapeRadius = data.cone_radius;
    p->shapeAngle = s.angle;
    p->startSpeedMin = s.speed_min, p->startSpeedMax = s.speed_max;
    p->startSizeMin = s.size_min, p->startSizeMax = s.size_max;
    p->startLifetimeMin = s.lifetime * data.shortest_life, p->startLifetimeMax = s.lifetime;
    p->startColorA = ColourOf(s.colour_a), p->startColorB = ColourOf(s.colour_b);
    p->startRotationMax = s.texture.empty() ? 0.0f : 360.0f;
    p->gravityModifier = s.gravity;
    p->drag = s.drag;
    p->simulationSpace = ParticleSpace::World;
    p->colorOverLifetime = true;
    p->colorOverLifetimeEnd = Color(1, 1, 1, s.end_alpha);
    if (s.grow != 1) p->sizeOverLifetime = AnimationCurve::EaseInOut(0, 1, 1, s.grow);
    p->maxParticles = s.count;
    p->SetSharedMaterial(ParticleMaterial(name, s));
    return p;
}

// An effect root whose parts the pool starts together and switches off after 'lifetime'.
GameObject* EffectRoot(const char* name, float lifetime, EffectBurst*& burst) {
    GameObject* go = GameObject::CreateTemplate(name);
    burst = go->AddComponent<EffectBurst>();
    go->AddComponent<EffectLifetime>()->_lifetime = lifetime;
    return go;
}

GameObject* ParticleTemplate(const char* name, const ParticleBurst& s, const EffectsData& data) {
    GameObject* go = GameObject::CreateTemplate(name);
    Emitter(go, name, s, data);
    go->AddComponent<EffectLifetime>()->_lifetime = s.lifetime + data.linger;
    return go;
}

// A flat textured quad lying in its parent's x-z plane.
Renderer* FlatQuad(GameObject* parent, const char* name, const std::string& texture, Vector3 offset) {
    GameObject* quad = GameObject::CreateTemplate(name);
    quad->transform()->SetParent(parent->transform(), false);
    quad->transform()->SetLocalPosition(offset);
    quad->AddComponent<MeshFilter>()->sharedMesh = Primitives::Plane(1, 1);
    auto material = Material::Create("Tidebite/Unlit Transparent", name);
    if (TexturePtr t = FxTexture(texture)) material->SetMainTexture(t);
    auto* renderer = quad->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    return renderer;
}

// The pool puts a splash one above the water: the crown stands on the surface, spray and foam
// leave it, and a ring spreads on the water under it.
GameObject* SplashTemplate(const EffectsData& data) {
    const EffectsData::Splash& d = data.splash;
    EffectBurst* burst = nullptr;
    GameObject* go = EffectRoot("WaterSplash", d.lifetime, burst);
    ParticleSystem* crown = Emitter(go, "Crown", d.crown, data);
    crown->startLifetimeMin = crown->startLifetimeMax;  // the flip-book runs over exactly one life
    crown->startRotationMax = 0;
    auto* book = crown->gameObject()->AddComponent<FlipBook>();
    book->_particle = crown;
    ParticleSystem* drops = Emitter(go, "Drops", d.drops, data);
    ParticleSystem* foam = Emitter(go, "Foam", d.foam, data);
    burst->_systems = {crown, drops, foam};
    burst->_ring = FlatQuad(go, "Ring", d.ring_texture, VectorOf(d.ring_offset));
    burst->_ringColor = Color::white();
    burst->_ringEndSize = d.ring_end_size;
    return go;
}

// A bite's hit: a cartoon splat, a spray of drops and a dark red cloud that spreads and thins. A
// bigger hit grows the splat and the cloud, and throws more drops farther.
GameObject* BloodTemplate(const char* name, float scale, float lifetime, const EffectsData& data) {
    EffectBurst* burst = nullptr;
    GameObject* go = EffectRoot(name, lifetime, burst);
    ParticleBurst splat = data.blood.splat, drops = data.blood.drops, cloud = data.blood.cloud;
    for (ParticleBurst* grown : {&splat, &cloud}) grown->size_min *= scale, grown->size_max *= scale;
    drops.count = static_cast<int>(drops.count * scale);
    drops.speed_max *= scale;
    burst->_systems = {Emitter(go, "Splat", splat, data), Emitter(go, "Drops", drops, data),
                       Emitter(go, "Cloud", cloud, data)};
    return go;
}

GameObject* FloorTemplate(const char* name, const EffectsData::Patch& d) {
    GameObject* go = GameObject::CreateTemplate(name);
    go->SetLayer(Layers::NameToLayer("Decal"));
    auto* patch = go->AddComponent<FloorPatch>();
    patch->_patch = FlatQuad(go, "Patch", d.texture, Vector3::zero());
    auto* decal = go->AddComponent<GroundDecal>();
    decal->groundMask = LayerMask::GetMask({"Terrain", "Ground"});
    decal->patch = patch->_patch;
    patch->_color = ColourOf(d.colour);
    patch->_size = d.size;
    patch->_lifetime = d.lifetime;
    go->AddComponent<EffectLifetime>()->_lifetime = patch->_lifetime;
    return go;
}

GameObject* GoreTemplate(const EffectsData& data, std::string& error) {
    const EffectsData::Gore& d = data.gore;
    ModelPtr model = LoadModel(d.model);
    if (!model) {
        error = fmt::format("assets/models/{} does not load", d.model);
        return nullptr;
    }
    GameObject* go = model->CreateTemplate();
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
        t->gameObject()->AddComponent<SphereCollider>()->SetRadius(d.piece_radius);
        t->gameObject()->AddComponent<Rigidbody>()->SetMass(d.piece_mass);
        gore->_joints.emplace_back(t->gameObject());
    }
    GameObject* spray = BloodTemplate("GoreSpray", d.spray_scale, d.spray_lifetime, data);
    spray->transform()->SetParent(go->transform(), false);
    Object::DestroyImmediate(spray->GetComponent<EffectLifetime>());  // the burst hides itself
    gore->_particle = spray->GetComponentInChildren<ParticleSystem>(true);
    return go;
}

}  // namespace

bool BuildEffectTemplates(InstanceManager& effects, const EffectsData& data, std::string& error) {
    effects._WaterSplash._prefab = SplashTemplate(data);
    effects._Blood._prefab = BloodTemplate("Blood", 1, data.blood.lifetime, data);
    effects._sharkPoison._prefab = ParticleTemplate("Poison", data.poison, data);
    effects._BloodFloor._prefab = FloorTemplate("BloodFloor", data.blood_floor);
    effects._WaterFloor._prefab = FloorTemplate("WaterFloor", data.water_floor);
    effects._gore = GoreTemplate(data, error);
    return effects._gore != nullptr;
}

}  // namespace tb::game
