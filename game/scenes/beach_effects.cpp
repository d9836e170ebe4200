/*
 * Makes the templates for the beach's splash, blood, poison, ground patches and gore, and stores
 * them in the InstanceManager's slots. A Burst holds one emitter's numbers; Emitter turns it into
 * a one-shot particle system, and the template functions combine emitters, flat quads and a
 * lifetime under one root. GroundDecal is the part that works during play: whenever a patch is
 * enabled it finds the ground below, lies down on it, and hides itself if there is no ground or
 * the spot is under water.
 */
#include "game/scenes/beach_effects.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/render/assets.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/model.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/level/effect_parts.h"
#include "game/level/instance_manager.h"
#include "game/level/level_manager.h"

namespace tb::game {

// Runs on enabling, so a patch reused from a pool settles afresh at its new place. The ray starts
// 80 above the patch and is 200 long: from a height of 5 it searches from 85 down to -115.
void GroundDecal::OnEnable() {
    const Vector3 p = transform()->position();
    RaycastHit hit;
    const bool grounded = Physics::Raycast({p.x, p.y + 80, p.z}, Vector3::down(), hit, 200, groundMask,
                                           QueryTriggerInteraction::Ignore);
    const LevelManager* level = LevelManager::_instance;
    // The point tested is 0.05 above the ground, so sand barely covered by water still counts as
    // dry. With no level there is no water to ask about, and the patch shows.
    const bool underWater = grounded && level && level->IsInWater(hit.point + Vector3::up() * 0.05f);
    // Set both ways, because an earlier use may have left the renderer hidden. It comes before the
    // return below so that a patch with no ground under it is hidden too.
    if (Renderer* r = patch) r->SetEnabled(grounded && !underWater);
    if (!grounded) return;
    // The random turn is applied first, about the patch's own up axis, and the tilt to the slope
    // after it; the other order would swing the patch off the slope. The 0.03 lift along the
    // normal keeps it from flickering against the ground.
    const Quaternion lie = Quaternion::FromToRotation(Vector3::up(), hit.normal);
    transform()->SetPositionAndRotation(hit.point + hit.normal * 0.03f,
                                        lie * Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0));
}

namespace {

// A white patch with a soft, wavy rim, for tinting: wet sand is the sand under it darkened, and a
// dark texture would only ever read as a hole or a shadow.
TexturePtr WetPatchTexture() {
    // Drawn on the first call and kept, so later calls share one texture.
    static TexturePtr patch = [] {
        constexpr int n = 64;
        // All four channels start at 255; the loop rewrites just the alpha, which leaves the
        // colour white for tinting.
        std::vector<uint8_t> px(n * n * 4, 255);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel centres mapped to the range -1 to 1: column 0 gives about -0.984 and
                // column 63 about 0.984.
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                const float angle = std::atan2(dy, dx);
                // The two waves move the rim between 0.62 and 0.94 from the centre, so the patch
                // fades out before the texture's edge and shows no square border.
                const float rim =
                    0.78f + 0.1f * std::sin(3 * angle + 0.6f) + 0.06f * std::sin(5 * angle + 2.1f);
                // Zero at the rim and one from 0.25 inside it, then smoothed by the next line:
                // 0.125 inside the rim k is 0.5 and the alpha is 127.
                const float k = Mathf::Clamp01((rim - std::sqrt(dx * dx + dy * dy)) / 0.25f);
                px[(y * n + x) * 4 + 3] = static_cast<uint8_t>(k * k * (3 - 2 * k) * 255);
            }
        return Texture::FromPixels(n, n, px, true, "wet patch");
    }();
    return patch;
}

// The name must not be null; ParticleMaterial tests for that before calling.
TexturePtr FxTexture(const char* name) {
    if (std::string_view(name) == "wet_patch") return WetPatchTexture();
    return RenderAssets::Texture(fmt::format("assets/textures/fx/{}.png", name));
}

// Filled by position in the templates below, so a field added or moved in the middle shifts the
// meaning of the numbers after it. New fields belong at the end, with a default.
struct Burst {
    const char* name;
    Color a, b;
    int count;
    float speedMin, speedMax, sizeMin, sizeMax, lifetime, gravity, angle;
    const char* texture = nullptr;  // below assets/textures/fx/; none draws the engine's soft dot
    float grow = 1;                 // size at the end of a particle's life, times its start size
    float drag = 0;
};

// A texture that does not load leaves the material as created, and the emitter still works.
MaterialPtr ParticleMaterial(const Burst& s) {
    auto material = Material::Create("Tidebite/Particle", s.name);
    if (s.texture)
        if (TexturePtr t = FxTexture(s.texture)) material->SetMainTexture(t);
    return material;
}

// One burst of particles from a cone pointing up, under 'parent' at 'offset'.
ParticleSystem* Emitter(GameObject* parent, const Burst& s, Vector3 offset = Vector3::zero()) {
    GameObject* emitter = GameObject::CreateTemplate(s.name);
    emitter->transform()->SetParent(parent->transform(), false);
    emitter->transform()->SetLocalPositionAndRotation(
        offset, Quaternion::Euler(-90, 0, 0));  // cones emit along +Z: point it up
    auto* p = emitter->AddComponent<ParticleSystem>();
    p->loop = false;
    p->playOnAwake = false;
    p->duration = s.lifetime;
    // Nothing is emitted over time: the whole count leaves at time zero, and the same count is the
    // particle limit set below.
    p->rateOverTime = 0;
    p->bursts = {{0.0f, s.count}};
    // An angle of zero means a point, which suits the crown and the splat: they appear in place
    // instead of spraying.
    p->shape = s.angle > 0 ? ParticleShape::Cone : ParticleShape::Point;
    p->shapeRadius = 0.4f;
    p->shapeAngle = s.angle;
    p->startSpeedMin = s.speedMin, p->startSpeedMax = s.speedMax;
    p->startSizeMin = s.sizeMin, p->startSizeMax = s.sizeMax;
    // Lives vary from 60 percent of the lifetime up to all of it, so particles die out gradually:
    // a lifetime of 3 gives 1.8 to 3 seconds.
    p->startLifetimeMin = s.lifetime * 0.6f, p->startLifetimeMax = s.lifetime;
    p->startColorA = s.a, p->startColorB = s.b;
    // Textured particles get a random turn so that copies of one picture do not look alike; the
    // round soft dot would look the same turned.
    p->startRotationMax = s.texture ? 360.0f : 0.0f;
    p->gravityModifier = s.gravity;
    p->drag = s.drag;
    // Particles already in flight stay on their own course if the effect's object moves.
    p->simulationSpace = ParticleSpace::World;
    p->colorOverLifetime = true;
    p->colorOverLifetimeEnd = Color(1, 1, 1, 0);
    if (s.grow != 1) p->sizeOverLifetime = AnimationCurve::EaseInOut(0, 1, 1, s.grow);
    p->maxParticles = s.count;
    p->SetSharedMaterial(ParticleMaterial(s));
    return p;
}

// An effect root whose parts the pool starts together and switches off after 'lifetime'.
GameObject* EffectRoot(const char* name, float lifetime, EffectBurst*& burst) {
    GameObject* go = GameObject::CreateTemplate(name);
    burst = go->AddComponent<EffectBurst>();
    go->AddComponent<EffectLifetime>()->_lifetime = lifetime;
    return go;
}

GameObject* ParticleTemplate(const Burst& s) {
    GameObject* go = GameObject::CreateTemplate(s.name);
    Emitter(go, s);
    // The extra 0.3 seconds lets the longest-lived particle finish: the poison cloud lives 3
    // seconds and its object 3.3.
    go->AddComponent<EffectLifetime>()->_lifetime = s.lifetime + 0.3f;
    return go;
}

// A flat textured quad lying in its parent's x-z plane.
Renderer* FlatQuad(GameObject* parent, const char* name, const char* texture, Vector3 offset) {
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
GameObject* SplashTemplate() {
    // Offsets are from the root, one above the water: -0.96 puts the ring 0.04 over the surface,
    // clear of flickering, and -0.8 starts the drops 0.2 over it.
    EffectBurst* burst = nullptr;
    GameObject* go = EffectRoot("WaterSplash", 1.8f, burst);
    ParticleSystem* crown = Emitter(
        go, {"Crown", {1, 1, 1, 1}, {0.9f, 0.97f, 1, 1}, 1, 0, 0, 5.5f, 5.5f, 0.8f, 0, 0, "splash_sheet"},
        {0, 1.3f, 0});
    crown->startLifetimeMin = crown->startLifetimeMax;  // the flip-book runs over exactly one life
    // Undoes the random turn Emitter gives textured particles, as the crown has to stand upright.
    crown->startRotationMax = 0;
    crown->colorOverLifetimeEnd = Color(1, 1, 1, 0.6f);
    auto* book = crown->gameObject()->AddComponent<FlipBook>();
    book->_particle = crown;
    ParticleSystem* drops = Emitter(
        go, {"Drops", {1, 1, 1, 1}, {0.8f, 0.94f, 1, 1}, 50, 4, 9, 0.3f, 0.6f, 1.1f, 1.2f, 28, "splash_drop"},
        {0, -0.8f, 0});
    ParticleSystem* foam = Emitter(go,
                                   {"Foam",
                                    {1, 1, 1, 0.9f},
                                    {0.9f, 0.97f, 1, 0.75f},
                                    10,
                                    1,
                                    2.5f,
                                    1.4f,
                                    2.4f,
                                    1.0f,
                                    0.1f,
                                    75,
                                    "smoke_puff",
                                    2.0f,
                                    1.5f},
                                   {0, -0.7f, 0});
    burst->_systems = {crown, drops, foam};
    burst->_ring = FlatQuad(go, "Ring", "ripple_ring", {0, -0.96f, 0});
    burst->_ringColor = Color::white();
    burst->_ringEndSize = 7;
    return go;
}

// A bite's hit: a cartoon splat, a spray of drops and a dark red cloud that spreads and thins.
GameObject* BloodTemplate(const char* name, float scale, float lifetime) {
    EffectBurst* burst = nullptr;
    GameObject* go = EffectRoot(name, lifetime, burst);
    const Color red{0.85f, 0.03f, 0.05f, 1}, dark{0.5f, 0, 0.02f, 1};
    ParticleSystem* splat = Emitter(
        go, {"Splat", red, dark, 2, 0, 0.3f, 1.6f * scale, 2.2f * scale, 0.5f, 0, 0, "blood_splat", 1.5f});
    ParticleSystem* drops = Emitter(go, {"Drops", red, dark, static_cast<int>(36 * scale), 2.5f, 6 * scale,
                                         0.2f, 0.45f, 0.9f, 1.2f, 45, "splash_drop"});
    ParticleSystem* cloud = Emitter(go, {"Cloud",
                                         {0.7f, 0.02f, 0.04f, 0.9f},
                                         {0.45f, 0, 0.02f, 0.8f},
                                         5,
                                         0.3f,
                                         1.0f,
                                         1.2f * scale,
                                         2.0f * scale,
                                         1.6f,
                                         0.05f,
                                         60,
                                         "blood_cloud",
                                         1.8f,
                                         1.0f});
    burst->_systems = {splat, drops, cloud};
    return go;
}

// FloorPatch and GroundDecal share one quad renderer: the first carries its colour, size and
// lifetime, the second places it and decides whether it shows. The root's EffectLifetime takes the
// patch's own value so the two end together.
GameObject* FloorTemplate(const char* name, const char* texture, Color colour, float size) {
    GameObject* go = GameObject::CreateTemplate(name);
    go->SetLayer(Layers::NameToLayer("Decal"));
    auto* patch = go->AddComponent<FloorPatch>();
    patch->_patch = FlatQuad(go, "Patch", texture, Vector3::zero());
    auto* decal = go->AddComponent<GroundDecal>();
    decal->groundMask = LayerMask::GetMask({"Terrain", "Ground"});
    decal->patch = patch->_patch;
    patch->_color = colour;
    patch->_size = size;
    patch->_lifetime = 12;
    go->AddComponent<EffectLifetime>()->_lifetime = patch->_lifetime;
    return go;
}

GameObject* GoreTemplate() {
    ModelPtr model = RenderAssets::Model("assets/models/creatures/Gore.glb");
    GameObject* go = model ? model->CreateTemplate() : GameObject::CreateTemplate("Gore");
    auto* gore = go->AddComponent<GorePrefab>();
    const int debris = Layers::NameToLayer("Debris");
    // Every piece with a mesh flies on its own body; Piece_0..2 are the ones that vary.
    std::vector<Transform*> pieces;
    for (Transform* t : go->GetComponentsInChildren<Transform>(true))
        if (t != go->transform() && t->gameObject()->GetComponent<MeshFilter>()) pieces.push_back(t);
    // Moves the Piece_ names to the front and keeps the model's order otherwise, so _joints starts
    // with the varying pieces: Bone, Piece_1, Piece_0 becomes Piece_1, Piece_0, Bone.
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
    GameObject* spray = BloodTemplate("GoreSpray", 1.4f, 3);
    spray->transform()->SetParent(go->transform(), false);
    // Removed at once, so the template is already without it when this function returns.
    Object::DestroyImmediate(spray->GetComponent<EffectLifetime>());  // the burst hides itself
    gore->_particle = spray->GetComponentInChildren<ParticleSystem>(true);
    return go;
}

}  // namespace

void BuildEffectTemplates(InstanceManager& effects) {
    effects._WaterSplash._prefab = SplashTemplate();
    effects._Blood._prefab = BloodTemplate("Blood", 1, 2);
    // The slightly negative gravity makes the cloud drift upward.
    effects._sharkPoison._prefab = ParticleTemplate({"Poison",
                                                     {0.45f, 0.9f, 0.2f, 0.8f},
                                                     {0.3f, 0.7f, 0.1f, 0.6f},
                                                     24,
                                                     0.3f,
                                                     1.2f,
                                                     1.2f,
                                                     2.4f,
                                                     3,
                                                     -0.05f,
                                                     60,
                                                     "poison_cloud",
                                                     1.6f});
    effects._BloodFloor._prefab =
        FloorTemplate("BloodFloor", "blood_splat", {0.7f, 0.04f, 0.05f, 0.9f}, 2.6f);
    effects._WaterFloor._prefab =
        FloorTemplate("WaterFloor", "wet_patch", {0.55f, 0.42f, 0.24f, 0.45f}, 2.8f);
    effects._gore = GoreTemplate();
}

}  // namespace tb::game
