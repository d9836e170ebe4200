// Development scene "showcase": the renderer's features together on a small stretch of beach. The
// skinned shark leaps from the sea snapping its jaw and flaring its gills (a blend shape) in the
// sun's soft shadows, spray around it, beachgoers and props from the committed models, a buoy line
// on the water, a lookout camera's picture on a screen by the beach, and ambient occlusion,
// anti-aliasing and a colour grade with a vignette over the frame.

#include <cmath>
#include <memory>
#include <vector>

#include "app/dev_scene.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/image_effects.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"

namespace tb::app {
namespace {

// ---------------------------------------------------------------------------------------------
// Shapes

float Hash(int x, int z) {
    // Unsigned arithmetic wraps on overflow and takes negative coordinates in a defined way, so
    // the same x and z give the same value on each run.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps the low 16 bits, so the result runs from 0 to 1 with both ends possible.
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// Terrain and Sea both read this, which is what keeps the foam on the shoreline. The two slopes
// meet at z = 3, where 0.35 - 3 * 0.04 = 0.23; from there the ground falls 0.22 a unit, passes sea
// level near z = 4.05 and levels out at -3.5 near z = 20.
float SandHeight(float x, float z) {
    // A gentle beach that runs into the sea past z = 3, with a few dunes behind.
    float slope = z < 3 ? 0.35f - z * 0.04f : 0.23f - (z - 3) * 0.22f;
    // The product of sines lies between -1 and 1, so the dunes add between -0.1 and 0.9.
    float dunes = z < -4 ? 0.5f * std::sin(x * 0.35f) * std::sin(z * 0.4f) + 0.4f : 0.0f;
    return std::max(slope + dunes, -3.5f);
}

// Three bands by height: sand under water, a wet strip from -0.15 to 0.12, and dry sand above.
// Under water the colour shifts with depth; at y = -1 the blend is 1 / 2.5 = 0.4.
Color SandColor(float y) {
    if (y < -0.15f) return Color::Lerp(Color(0.78f, 0.74f, 0.56f), Color(0.45f, 0.62f, 0.60f), -y / 2.5f);
    if (y < 0.12f) return Color(0.86f, 0.74f, 0.52f);
    return Color(0.98f, 0.88f, 0.64f);
}

// Flat-shaded terrain: every triangle has its own corners, so facets read clearly at phone size.
MeshPtr Terrain(float size, int cells) {
    std::vector<Vector3> v, n;
    std::vector<Color> c;
    std::vector<uint32_t> idx;
    const float step = size / static_cast<float>(cells);
    // Corners are worked out afresh for each cell, so neighbouring cells meet only because Hash
    // gives the same i and j the same offset, at most 0.06 up or down. A random source here would
    // open cracks.
    auto corner = [&](int i, int j) {
        // For a size of 90, x runs from -45 to 45 and z from -31.5 to 58.5, so more of the ground
        // lies on the sea side.
        float x = -size * 0.5f + static_cast<float>(i) * step,
              z = -size * 0.35f + static_cast<float>(j) * step;
        return Vector3(x, SandHeight(x, z) + (Hash(i, j) - 0.5f) * 0.12f, z);
    };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            Vector3 a = corner(i, j), b = corner(i, j + 1), cc = corner(i + 1, j + 1), d = corner(i + 1, j);
            // Both triangles share the diagonal from a to cc and wind the same way, so the cross
            // product below points up for each of them.
            for (auto tri : {std::array<Vector3, 3>{a, b, cc}, std::array<Vector3, 3>{a, cc, d}}) {
                Vector3 face = Vector3::Cross(tri[1] - tri[0], tri[2] - tri[0]).normalized();
                float y = (tri[0].y + tri[1].y + tri[2].y) / 3;
                // Varies the brightness from 0.96 to 1.04. The seed is the cell, so its two
                // triangles get the same factor.
                Color col = SandColor(y) * (0.96f + Hash(i * 7 + j, j * 3) * 0.08f);
                for (auto& p : tri) {
                    // The index is taken before the push, so it is the slot the vertex is about to
                    // fill. With 70 cells a side this comes to 70 * 70 * 6 = 29,400 vertices.
                    idx.push_back(static_cast<uint32_t>(v.size()));
                    v.push_back(p), n.push_back(face), c.push_back(col);
                }
            }
        }
    auto m = std::make_shared<Mesh>("Terrain");
    m->SetVertices(v), m->SetNormals(n), m->SetColors(c), m->SetTriangles(idx);
    return m;
}

// The sea: vertex colour r = shallowness, g = shore foam, a = wave strength (calm at the shore).
MeshPtr Sea(float width, float depth, int cells) {
    // A plane of size 1 has coordinates from -0.5 to 0.5, which the loop stretches to the wanted
    // width and depth.
    auto m = Primitives::Plane(1, cells);
    std::vector<Vector3> v = m->vertices();
    std::vector<Color> c(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // Adding 0.5 makes the sheet start at its own z = 0 and run out to depth, while x stays
        // centred.
        v[i] = {v[i].x * width, 0, (v[i].z + 0.5f) * depth};
        // The 2 is the z at which BuildShowcase places the sea, and turns the vertex's local z
        // into the terrain's. Move the object and this must change too, or the foam leaves the
        // shore.
        float ground = SandHeight(v[i].x, v[i].z + 2.0f);
        // Ground at sea level or above gives 1 and ground 2 or more below gives 0. Foam fades out
        // within 0.25 of sea level, so ground at -0.1 has shallowness 0.95 and foam 0.6.
        float shallow = Mathf::Clamp01(1.0f + ground / 2.0f);
        float foam = Mathf::Clamp01(1.0f - std::fabs(ground) * 4.0f);
        // Wave strength is 0.25 at the shore and reaches 1 once shallowness drops to 0.25, where
        // the ground is 1.5 down.
        c[i] = {shallow, foam, 0, Mathf::Clamp01(0.25f + (1.0f - shallow))};
    }
    m->SetVertices(v);
    m->SetColors(c);
    m->SetName("Sea");
    return m;
}

// ---------------------------------------------------------------------------------------------
// Motion

// Swings the shark's tail in a travelling wave, snaps its jaw and flares its gills (a blend shape).
class ShowcaseSwim final : public Component {
    TB_COMPONENT(ShowcaseSwim)
public:
    std::vector<Ref<Transform>> tail;
    // Holds the rest pose of the tail bone with the same index, so the two lists must be filled
    // together. The swing is applied to this pose each frame and so never adds up.
    std::vector<Quaternion> rest;
    Ref<Transform> jaw;
    Quaternion jawRest;
    Ref<SkinnedMeshRenderer> skin;
    // Below zero means there is no shape to drive, and Update then leaves the skin alone.
    int gills = -1;
    void Update() override {
        float t = Time::time();
        // Each bone lags the one before by 0.8 radian, so the bend runs down the tail instead of
        // swinging it as one piece.
        for (size_t i = 0; i < tail.size(); ++i)
            if (Transform* bone = tail[i].get())
                bone->SetLocalRotation(
                    rest[i] *
                    Quaternion::Euler(0, 9.0f * std::sin(t * 5.0f - static_cast<float>(i) * 0.8f), 0));
        // The jaw moves between 12 and 32 degrees from its rest pose, so it snaps without going
        // back to rest.
        if (Transform* j = jaw.get())
            j->SetLocalRotation(jawRest * Quaternion::Euler(22.0f + 10.0f * std::sin(t * 3.0f), 0, 0));
        if (skin && gills >= 0) skin->SetBlendShapeWeight(gills, 75.0f + 25.0f * std::sin(t * 4.0f));
    }
};

// Bobs an object on the waves.
class ShowcaseBob final : public Component {
    TB_COMPONENT(ShowcaseBob)
public:
    float phase = 0;
    // Taken once in Start, after the builder has placed the object. Each frame's height is worked
    // out from it and not from the last one, so the bobbing can't drift.
    float baseY = 0;
    void Start() override { baseY = transform()->position().y; }
    void Update() override {
        Vector3 p = transform()->position();
        p.y = baseY + 0.08f * std::sin(Time::time() * 2.2f + phase);
        transform()->SetPosition(p);
    }
};

// ---------------------------------------------------------------------------------------------
// Building

MaterialPtr Lit(Color c, float gloss = 0.15f) {
    auto m = Material::Create("Tidebite/Lit");
    m->SetColor(c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// The placement is local: with a parent the part follows it, and without one the values are world
// ones.
GameObject* Solid(const char* name, MeshPtr mesh, MaterialPtr material, Vector3 position,
                  Vector3 scale = Vector3::one(), Quaternion rotation = Quaternion::identity(),
                  Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalRotation(rotation);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

// Stacks six trunk pieces, each tilted further than the last, with p as the running top, then
// rings the final p with leaves. The size of lean sets the bend, its sign the side, and it also
// turns the whole tree, so palms with different leans face different ways. The parts are children
// of the root, so p is local to it.
void Palm(Vector3 at, float lean, const MeshPtr& cube, const MaterialPtr& bark, const MaterialPtr& leaf) {
    GameObject* root = GameObject::Create("Palm");
    root->transform()->SetPosition(at);
    root->transform()->SetRotation(Quaternion::Euler(0, lean * 40.0f, 0));
    Vector3 p(0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        // With a lean of 1 the pieces tilt 6, 9, 12 and so on up to 21 degrees.
        float tilt = lean * (6.0f + static_cast<float>(i) * 3.0f);
        // Each piece is 0.72 tall while p climbs 0.7, so neighbours overlap a little and leave no
        // gap.
        Solid("Trunk", cube, bark, p + Vector3(0, 0.35f, 0), {0.32f - i * 0.02f, 0.72f, 0.32f - i * 0.02f},
              Quaternion::Euler(0, 0, -tilt), root->transform());
        p += Quaternion::Euler(0, 0, -tilt) * Vector3(0, 0.7f, 0);
    }
    for (int k = 0; k < 7; ++k) {
        // Seven leaves 51.4 degrees apart fill the circle. The droop of 24 degrees is multiplied
        // on the right, so each leaf dips along its own direction.
        Quaternion dir = Quaternion::Euler(0, static_cast<float>(k) * 51.4f, 0) * Quaternion::Euler(24, 0, 0);
        // The centre is 1.1 out and half the length is 1.15, so the inner end reaches just past
        // the middle of the trunk.
        Solid("Leaf", cube, leaf, p + dir * Vector3(0, 0.0f, 1.1f), {0.55f, 0.06f, 2.3f}, dir,
              root->transform());
    }
}

void BuildShowcase() {
    // These settings are static, not part of an object in the scene, so they apply beyond it until
    // something else sets them.
    QualitySettings::shadows = ShadowQuality::All;
    QualitySettings::shadowResolution = ShadowResolution::High;
    QualitySettings::shadowDistance = 45.0f;
    RenderSettings::fog = true;
    RenderSettings::fogStart = 30, RenderSettings::fogEnd = 140;
    // Comes after the fog fields, so that the finished values are what gets published.
    RenderSettings::PublishFog();

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(42, -38, 0));
    Light* light = sun->AddComponent<Light>();
    light->intensity = 1.05f;
    light->shadowStrength = 0.7f;

    MeshPtr cube = Primitives::Cube();
    MeshPtr ball = Primitives::Sphere(10, 7);
    Solid("Sand", Terrain(90, 70), Lit(Color::white(), 0.05f), {0, 0, 0});
    auto water = Material::Create("Tidebite/Water", "Sea");
    GameObject* sea = Solid("Sea", Sea(120, 90, 90), water, {0, 0, 2});
    sea->SetLayer(4);

    auto bark = Lit(Color(0.62f, 0.45f, 0.30f));
    auto leaf = Lit(Color(0.30f, 0.72f, 0.30f), 0.25f);
    Palm({-6.5f, 0.3f, 4.5f}, 1.0f, cube, bark, leaf);
    Palm({-10.5f, 0.5f, -5.5f}, -0.7f, cube, bark, leaf);
    Palm({8.5f, 0.4f, -4.5f}, 0.6f, cube, bark, leaf);
    Palm({7.6f, 0.3f, 3.2f}, -0.8f, cube, bark, leaf);
    // A model that can't be had gives null and leaves a gap in the scene; the shark's block is the
    // one caller that uses the result, and it tests it.
    auto place = [](const char* path, Vector3 at, float yaw, float scale = 1.0f) -> GameObject* {
        ModelPtr model = RenderAssets::Model(path);
        if (!model) return nullptr;
        GameObject* go = InstantiateObject(model->CreateTemplate(), at, Quaternion::Euler(0, yaw, 0));
        go->transform()->SetLocalScale(Vector3::one() * scale);
        return go;
    };
    place("assets/models/beach/Umbrella_Red.glb", {-3.2f, 0.3f, -1.2f}, 20);
    place("assets/models/beach/Umbrella_Blue.glb", {4.6f, 0.3f, -2.4f}, -10);
    place("assets/models/beach/Umbrella_Yellow.glb", {9.5f, 0.3f, -6.0f}, 0);
    place("assets/models/beach/Towel_Pink.glb", {-2.2f, 0.33f, -0.6f}, 15);
    place("assets/models/beach/Towel_Teal.glb", {5.6f, 0.35f, -1.9f}, -20);
    place("assets/models/beach/Lounger.glb", {3.2f, 0.36f, -2.0f}, 160);
    place("assets/models/beach/LifeguardTower.glb", {-9.0f, 0.5f, 1.0f}, 30);
    place("assets/models/beach/JetSki.glb", {-4.5f, 0.05f, 12.0f}, 70);
    place("assets/models/people/Male.glb", {-1.9f, 0.3f, 1.4f}, 160);
    place("assets/models/people/Female.glb", {0.4f, 0.28f, 1.9f}, 200);
    Solid("Ball", ball, Lit(Color(1.0f, 0.85f, 0.2f), 0.5f), {-1.2f, 0.55f, 0.6f}, Vector3::one() * 0.5f);
    // Hash scatters the rocks the same way on each run. Their size factor lies between 0.6 and
    // 1.6.
    for (int i = 0; i < 5; ++i)
        Solid("Rock", ball, Lit(Color(0.55f, 0.55f, 0.58f)), {11.0f + i * 1.3f, 0.1f, 1.5f + Hash(i, 3) * 3},
              Vector3(1.4f, 0.8f, 1.1f) * (0.6f + Hash(i, 9)), Quaternion::Euler(0, i * 40.0f, 0));

    // The shark, leaping out of the sea, with spray where it broke the surface.
    if (GameObject* shark = place("assets/models/shark/Shark.glb", {2.2f, 1.5f, 6.8f}, -115, 0.62f)) {
        // Replaces the plain yaw that place gave. Pitch and roll are multiplied on the right, so
        // they act about the shark's own axes: nose up by 16 degrees, rolled by 8.
        shark->transform()->SetRotation(Quaternion::Euler(0, -115, 0) * Quaternion::Euler(-16, 0, 8));
        auto* swim = shark->AddComponent<ShowcaseSwim>();
        for (const char* bone :
             {"b_Tail_00", "b_Tail_01", "b_Tail_02", "b_Tail_03", "b_Tail_04", "b_Tail_05"})
            if (Transform* t = shark->transform()->FindDeep(bone))
                swim->tail.emplace_back(t), swim->rest.push_back(t->localRotation());
        if (Transform* jaw = shark->transform()->FindDeep("b_Jaw_Lower"))
            swim->jaw = jaw, swim->jawRest = jaw->localRotation();
        if (auto* skin = shark->GetComponentInChildren<SkinnedMeshRenderer>()) {
            swim->skin = skin;
            swim->gills = skin->sharedMesh->GetBlendShapeIndex("gills");
        }
    }

    GameObject* sprayObject = GameObject::Create("Spray");
    sprayObject->transform()->SetPosition({2.4f, 0.05f, 7.2f});
    // The cone sprays along the object's forward axis, which this turns to point straight up.
    sprayObject->transform()->SetRotation(Quaternion::Euler(-90, 0, 0));
    auto* spray = sprayObject->AddComponent<ParticleSystem>();
    spray->shape = ParticleShape::Cone;
    spray->shapeRadius = 1.1f, spray->shapeAngle = 35;
    spray->rateOverTime = 140;
    spray->startSpeedMin = 2.5f, spray->startSpeedMax = 5.5f;
    spray->startLifetimeMin = 0.6f, spray->startLifetimeMax = 1.3f;
    spray->startSizeMin = 0.15f, spray->startSizeMax = 0.45f;
    spray->gravityModifier = 0.9f;
    spray->simulationSpace = ParticleSpace::World;
    spray->colorOverLifetime = true;
    spray->colorOverLifetimeEnd = Color(1, 1, 1, 0);
    // Sixty particles at time zero, so the spray is there at once and doesn't have to build up
    // from the steady rate.
    spray->bursts = {{0.0f, 60}};

    // Buoys on a rope, bobbing.
    auto* rope = GameObject::Create("Rope")->AddComponent<LineRenderer>();
    rope->startWidth = rope->endWidth = 0.06f;
    rope->startColor = rope->endColor = Color(1.0f, 0.95f, 0.8f);
    for (int i = 0; i < 7; ++i) {
        Vector3 p(-12.0f + i * 3.2f, 0.12f, 14.0f + std::sin(i * 0.8f) * 0.6f);
        GameObject* buoy = Solid("Buoy", ball, Lit(i % 2 ? Color(1, 0.45f, 0.1f) : Color::white(), 0.5f), p,
                                 Vector3::one() * 0.45f);
        // The index as phase, in radians, keeps neighbouring buoys out of step.
        buoy->AddComponent<ShowcaseBob>()->phase = static_cast<float>(i);
        rope->positions.push_back(p + Vector3(0, 0.05f, 0));
    }

    // A lookout camera above the sea; its picture shows on a screen on the beach.
    auto feed = std::make_shared<RenderTexture>(256, 256, 24, "lookout");
    GameObject* lookoutObject = GameObject::Create("Lookout");
    lookoutObject->transform()->SetPosition({1.5f, 14, 8});
    lookoutObject->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    auto* lookout = lookoutObject->AddComponent<Camera>();
    lookout->fieldOfView = 40;
    // The low depth is meant to put this camera ahead of the main one, so that its picture is
    // ready when the screen on the beach is drawn.
    lookout->depth = -1;
    lookout->targetTexture = feed;
    GameObject* board = GameObject::Create("Screen");
    board->transform()->SetPosition({-5.5f, 0.3f, 1.8f});
    board->transform()->SetRotation(Quaternion::Euler(0, -25, 0));
    Solid("Post", cube, Lit(Color(0.5f, 0.36f, 0.25f)), {0, 1.2f, 0.06f}, {0.15f, 2.4f, 0.1f},
          Quaternion::identity(), board->transform());
    Solid("Frame", cube, Lit(Color(0.2f, 0.22f, 0.25f)), {0, 2.5f, 0.04f}, {2.3f, 2.3f, 0.08f},
          Quaternion::identity(), board->transform());
    auto shown = Material::Create("Tidebite/Unlit", "lookout screen");
    // Passed as a raw pointer, and feed itself goes out of scope with this function, so the
    // lookout camera's targetTexture has to keep the texture alive.
    shown->SetTexture("_MainTex", feed.get());
    // The frame's front face is at 0.04 - 0.04 = 0, so the picture stands 0.01 in front of it and
    // the two don't flicker through each other.
    Solid("Picture", Primitives::Quad(), shown, {0, 2.5f, -0.01f}, {2.1f, 2.1f, 1}, Quaternion::identity(),
          board->transform());

    // The main camera with a colour grade and a vignette.
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetPosition({-1.5f, 4.2f, -9.5f});
    camObject->transform()->LookAt({0.5f, 1.2f, 5.0f});
    auto* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 55;
    cam->farClipPlane = 400;
    // Ambient occlusion grounds the props, anti-aliasing smooths the low-poly edges, and the
    // colour grade warms the frame and adds a soft vignette.
    camObject->AddComponent<AmbientOcclusionEffect>()->intensity = 0.7f;
    camObject->AddComponent<AntiAliasingEffect>();
    // A copy, so that the values set here don't change the material that Find hands to others.
    auto grade = Material::Find("GE")->Clone();
    grade->SetFloat("_Saturation", 1.15f);
    grade->SetFloat("_Contrast", 1.05f);
    grade->SetFloat("_Exposure", 1.02f);
    grade->SetColor("_Color", Color(0.012f, 0.004f, -0.01f));
    grade->SetFloat("_VignetteIntensity", 0.35f);
    grade->EnableKeyword("Saturation_ON");
    grade->EnableKeyword("Vignette_ON");
    // The lambda captures the pointer by value, which keeps the material alive for as long as the
    // effect is registered.
    cam->AddImageEffect([grade](RenderTexture& s, RenderTexture* d) { Graphics::Blit(&s, d, grade.get()); },
                        nullptr, ImageEffectOrder::ColorGrading);
}

TB_DEV_SCENE("showcase",
             "the renderer's features together: skinned shark, shadows, particles, render texture, effects",
             BuildShowcase);

}  // namespace
}  // namespace tb::app
