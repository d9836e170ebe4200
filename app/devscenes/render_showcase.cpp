// Development scene "showcase": the renderer's features together on a small stretch of beach. A
// skinned shark with a jaw blend shape leaps from the sea in the sun's soft shadows, spray around
// it, a buoy line on the water, a lookout camera's picture on a screen by the beach, and a colour
// grade with a vignette over the frame.

#include <cmath>
#include <memory>
#include <vector>

#include "app/dev_scene.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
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
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

float SandHeight(float x, float z) {
    // A gentle beach that runs into the sea past z = 3, with a few dunes behind.
    float slope = z < 3 ? 0.35f - z * 0.04f : 0.23f - (z - 3) * 0.22f;
    float dunes = z < -4 ? 0.5f * std::sin(x * 0.35f) * std::sin(z * 0.4f) + 0.4f : 0.0f;
    return std::max(slope + dunes, -3.5f);
}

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
    auto corner = [&](int i, int j) {
        float x = -size * 0.5f + static_cast<float>(i) * step, z = -size * 0.35f + static_cast<float>(j) * step;
        return Vector3(x, SandHeight(x, z) + (Hash(i, j) - 0.5f) * 0.12f, z);
    };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            Vector3 a = corner(i, j), b = corner(i, j + 1), cc = corner(i + 1, j + 1), d = corner(i + 1, j);
            for (auto tri : {std::array<Vector3, 3>{a, b, cc}, std::array<Vector3, 3>{a, cc, d}}) {
                Vector3 face = Vector3::Cross(tri[1] - tri[0], tri[2] - tri[0]).normalized();
                float y = (tri[0].y + tri[1].y + tri[2].y) / 3;
                Color col = SandColor(y) * (0.96f + Hash(i * 7 + j, j * 3) * 0.08f);
                for (auto& p : tri) {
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
    auto m = Primitives::Plane(1, cells);
    std::vector<Vector3> v = m->vertices();
    std::vector<Color> c(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        v[i] = {v[i].x * width, 0, (v[i].z + 0.5f) * depth};
        float ground = SandHeight(v[i].x, v[i].z + 2.0f);
        float shallow = Mathf::Clamp01(1.0f + ground / 2.0f);
        float foam = Mathf::Clamp01(1.0f - std::fabs(ground) * 4.0f);
        c[i] = {shallow, foam, 0, Mathf::Clamp01(0.25f + (1.0f - shallow))};
    }
    m->SetVertices(v);
    m->SetColors(c);
    m->SetName("Sea");
    return m;
}

// A shark: a tapered body along +z (nose) with dorsal and tail fins, four bones along the spine and
// a "Jaw" blend shape that drops the front of the belly.
MeshPtr SharkMesh() {
    std::vector<Vector3> v, n;
    std::vector<Color> c;
    std::vector<BoneWeight> w;
    std::vector<uint32_t> idx;
    const int rings = 14, sides = 10;
    const float length = 3.2f;
    auto radius = [](float t) { return 0.48f * std::pow(std::sin(Mathf::PI * std::pow(t, 0.8f)), 0.75f) + 0.02f; };
    auto weigh = [&](float z) {
        // Bones at z = -1.2, -0.4, 0.4, 1.2: blend the two nearest.
        float f = Mathf::Clamp((z + 1.2f) / 0.8f, 0.0f, 2.999f);
        int b = static_cast<int>(f);
        float t = f - static_cast<float>(b);
        BoneWeight bw;
        bw.boneIndex = {b, b + 1, 0, 0};
        bw.weight = {1 - t, t, 0, 0};
        if (bw.weight[1] > bw.weight[0]) std::swap(bw.boneIndex[0], bw.boneIndex[1]), std::swap(bw.weight[0], bw.weight[1]);
        return bw;
    };
    for (int r = 0; r <= rings; ++r) {
        float t = static_cast<float>(r) / rings;
        float z = -length * 0.5f + t * length;
        for (int s = 0; s < sides; ++s) {
            float a = 2 * Mathf::PI * static_cast<float>(s) / sides;
            Vector3 dir(std::cos(a), std::sin(a) * 0.85f, 0);
            v.push_back(Vector3(dir.x * radius(t), dir.y * radius(t), z));
            n.push_back(dir.normalized());
            float belly = Mathf::Clamp01(-dir.y * 1.6f + 0.3f);
            c.push_back(Color::Lerp(Color(0.36f, 0.47f, 0.58f), Color(0.95f, 0.95f, 0.92f), belly));
            w.push_back(weigh(z));
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            uint32_t a = static_cast<uint32_t>(r * sides + s), b = static_cast<uint32_t>(r * sides + (s + 1) % sides);
            uint32_t a2 = a + sides, b2 = b + sides;
            idx.insert(idx.end(), {a, a2, b2, a, b2, b});
        }
    auto fin = [&](Vector3 p0, Vector3 p1, Vector3 p2) {
        Vector3 face = Vector3::Cross(p1 - p0, p2 - p0).normalized();
        for (Vector3 f : {face, -face}) {
            uint32_t base = static_cast<uint32_t>(v.size());
            for (Vector3 p : {p0, p1, p2}) v.push_back(p), n.push_back(f), c.push_back(Color(0.32f, 0.42f, 0.53f)), w.push_back(weigh(p.z));
            if (f == face)
                idx.insert(idx.end(), {base, base + 1, base + 2});
            else
                idx.insert(idx.end(), {base, base + 2, base + 1});
        }
    };
    fin({0, 0.38f, 0.3f}, {0, 1.05f, -0.25f}, {0, 0.36f, -0.45f});    // dorsal
    fin({0, 0, -1.45f}, {0, 0.85f, -2.0f}, {0, 0.05f, -1.75f});       // tail, upper lobe
    fin({0, 0, -1.45f}, {0, -0.05f, -1.75f}, {0, -0.6f, -1.9f});      // tail, lower lobe
    fin({0.3f, -0.2f, 0.5f}, {0.95f, -0.45f, -0.05f}, {0.3f, -0.2f, 0.05f});    // pectorals
    fin({-0.3f, -0.2f, 0.5f}, {-0.3f, -0.2f, 0.05f}, {-0.95f, -0.45f, -0.05f});
    // Eyes: small dark triangles either side of the nose.
    for (float sx : {1.0f, -1.0f}) {
        Vector3 e(sx * 0.26f, 0.1f, 1.15f);
        uint32_t base = static_cast<uint32_t>(v.size());
        for (Vector3 p : {e + Vector3(0, 0.06f, 0.06f), e + Vector3(sx * 0.01f, -0.05f, 0.08f), e + Vector3(0, 0.0f, -0.06f)})
            v.push_back(p), n.push_back({sx, 0, 0}), c.push_back(Color(0.05f, 0.05f, 0.08f)), w.push_back(weigh(p.z));
        if (sx > 0)
            idx.insert(idx.end(), {base, base + 1, base + 2});
        else
            idx.insert(idx.end(), {base, base + 2, base + 1});
    }
    auto m = std::make_shared<Mesh>("Shark");
    m->SetVertices(v), m->SetNormals(n), m->SetColors(c), m->SetTriangles(idx);
    m->boneWeights = w;
    for (float z : {-1.2f, -0.4f, 0.4f, 1.2f}) m->bindposes.push_back(Matrix4x4::Translate({0, 0, -z}));
    BlendShape jaw{"Jaw", std::vector<Vector3>(v.size()), {}};
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].z > 0.75f && v[i].y < 0.02f) jaw.deltaVertices[i] = {0, -0.32f * Mathf::Clamp01((v[i].z - 0.75f) / 0.8f), -0.05f};
    m->blendShapes.push_back(jaw);
    return m;
}

// ---------------------------------------------------------------------------------------------
// Motion

// Swims the shark's spine in a travelling wave and snaps its jaw open and shut.
class ShowcaseSwim final : public Component {
    TB_COMPONENT(ShowcaseSwim)
public:
    std::vector<Ref<Transform>> spine;
    Ref<SkinnedMeshRenderer> skin;
    void Update() override {
        float t = Time::time();
        for (size_t i = 0; i < spine.size(); ++i)
            if (Transform* bone = spine[i].get())
                bone->SetLocalRotation(Quaternion::Euler(0, 14.0f * std::sin(t * 5.0f - static_cast<float>(i) * 0.9f), 0));
        if (skin) skin->SetBlendShapeWeight(0, 50.0f + 50.0f * std::sin(t * 3.0f));
    }
};

// Bobs an object on the waves.
class ShowcaseBob final : public Component {
    TB_COMPONENT(ShowcaseBob)
public:
    float phase = 0;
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

GameObject* Solid(const char* name, MeshPtr mesh, MaterialPtr material, Vector3 position, Vector3 scale = Vector3::one(),
                  Quaternion rotation = Quaternion::identity(), Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalRotation(rotation);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

void Palm(Vector3 at, float lean, const MeshPtr& cube, const MaterialPtr& bark, const MaterialPtr& leaf) {
    GameObject* root = GameObject::Create("Palm");
    root->transform()->SetPosition(at);
    root->transform()->SetRotation(Quaternion::Euler(0, lean * 40.0f, 0));
    Vector3 p(0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        float tilt = lean * (6.0f + static_cast<float>(i) * 3.0f);
        Solid("Trunk", cube, bark, p + Vector3(0, 0.35f, 0), {0.32f - i * 0.02f, 0.72f, 0.32f - i * 0.02f},
              Quaternion::Euler(0, 0, -tilt), root->transform());
        p += Quaternion::Euler(0, 0, -tilt) * Vector3(0, 0.7f, 0);
    }
    for (int k = 0; k < 7; ++k) {
        Quaternion dir = Quaternion::Euler(0, static_cast<float>(k) * 51.4f, 0) * Quaternion::Euler(24, 0, 0);
        Solid("Leaf", cube, leaf, p + dir * Vector3(0, 0.0f, 1.1f), {0.55f, 0.06f, 2.3f}, dir, root->transform());
    }
}

void Umbrella(Vector3 at, Color stripe, const MeshPtr& cube, const MeshPtr& cone) {
    GameObject* root = GameObject::Create("Umbrella");
    root->transform()->SetPosition(at);
    Solid("Pole", cube, Lit(Color(0.9f, 0.9f, 0.88f)), {0, 1.1f, 0}, {0.07f, 2.2f, 0.07f}, Quaternion::Euler(0, 0, 8), root->transform());
    Solid("Canopy", cone, Lit(stripe, 0.3f), {-0.3f, 2.15f, 0}, {2.4f, 0.7f, 2.4f}, Quaternion::Euler(0, 0, 8), root->transform());
    Solid("Towel", cube, Lit(Color::Lerp(stripe, Color::white(), 0.4f)), {0.9f, 0.02f, 0.4f}, {0.9f, 0.04f, 1.9f},
          Quaternion::Euler(0, 12, 0), root->transform());
}

// A low cone (umbrella canopy), flat-shaded, apex up.
MeshPtr Cone(int sides) {
    std::vector<Vector3> v, n;
    std::vector<Color> c;
    std::vector<uint32_t> idx;
    for (int s = 0; s < sides; ++s) {
        float a0 = 2 * Mathf::PI * static_cast<float>(s) / sides, a1 = 2 * Mathf::PI * static_cast<float>(s + 1) / sides;
        Vector3 apex(0, 0.5f, 0), p0(0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)), p1(0.5f * std::cos(a1), 0, 0.5f * std::sin(a1));
        Vector3 face = Vector3::Cross(p0 - apex, p1 - apex).normalized();
        bool up = face.y > 0;
        Color col = s % 2 ? Color::white() : Color(1, 1, 1) * 0.999f;
        (void)col;
        uint32_t base = static_cast<uint32_t>(v.size());
        for (Vector3 p : {apex, p0, p1}) v.push_back(p), n.push_back(up ? face : -face), c.push_back(s % 2 ? Color::white() : Color(1, 1, 1, 1) * 1.0f);
        if (up)
            idx.insert(idx.end(), {base, base + 1, base + 2});
        else
            idx.insert(idx.end(), {base, base + 2, base + 1});
        if (s % 2) c[base] = c[base + 1] = c[base + 2] = Color(1, 1, 1) * 1.0f;
        else c[base] = c[base + 1] = c[base + 2] = Color(0.98f, 0.98f, 0.98f);
    }
    auto m = std::make_shared<Mesh>("Cone");
    m->SetVertices(v), m->SetNormals(n), m->SetColors(c), m->SetTriangles(idx);
    return m;
}

void BuildShowcase() {
    QualitySettings::shadows = ShadowQuality::All;
    QualitySettings::shadowResolution = ShadowResolution::High;
    QualitySettings::shadowDistance = 45.0f;
    RenderSettings::fog = true;
    RenderSettings::fogStart = 30, RenderSettings::fogEnd = 140;
    RenderSettings::PublishFog();

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(42, -38, 0));
    Light* light = sun->AddComponent<Light>();
    light->intensity = 1.05f;
    light->shadowStrength = 0.7f;

    MeshPtr cube = Primitives::Cube();
    MeshPtr ball = Primitives::Sphere(10, 7);
    MeshPtr cone = Cone(12);
    Solid("Sand", Terrain(90, 70), Lit(Color::white(), 0.05f), {0, 0, 0});
    auto water = Material::Create("Tidebite/Water", "Sea");
    GameObject* sea = Solid("Sea", Sea(120, 90, 90), water, {0, 0, 2});
    sea->SetLayer(4);

    auto bark = Lit(Color(0.62f, 0.45f, 0.30f));
    auto leaf = Lit(Color(0.30f, 0.72f, 0.30f), 0.25f);
    Palm({-7, 0.3f, -3}, 1.0f, cube, bark, leaf);
    Palm({-10.5f, 0.5f, -5.5f}, -0.7f, cube, bark, leaf);
    Palm({8.5f, 0.4f, -4.5f}, 0.6f, cube, bark, leaf);
    Umbrella({-3.2f, 0.3f, -1.2f}, Color(0.95f, 0.30f, 0.30f), cube, cone);
    Umbrella({4.6f, 0.35f, -2.4f}, Color(0.25f, 0.55f, 0.95f), cube, cone);
    Solid("Ball", ball, Lit(Color(1.0f, 0.85f, 0.2f), 0.5f), {-1.2f, 0.55f, 0.6f}, Vector3::one() * 0.5f);
    for (int i = 0; i < 5; ++i)
        Solid("Rock", ball, Lit(Color(0.55f, 0.55f, 0.58f)), {11.0f + i * 1.3f, 0.1f, 1.5f + Hash(i, 3) * 3},
              Vector3(1.4f, 0.8f, 1.1f) * (0.6f + Hash(i, 9)), Quaternion::Euler(0, i * 40.0f, 0));

    // The shark, leaping out of the sea, with spray where it broke the surface.
    GameObject* shark = GameObject::Create("Shark");
    shark->transform()->SetPosition({1.5f, 1.1f, 8.0f});
    shark->transform()->SetRotation(Quaternion::Euler(-18, -140, 0));
    shark->transform()->SetLocalScale(Vector3::one() * 1.3f);
    auto* swim = shark->AddComponent<ShowcaseSwim>();
    Transform* parent = shark->transform();
    std::vector<Transform*> bones;
    float previous = 0;
    for (float z : {-1.2f, -0.4f, 0.4f, 1.2f}) {
        GameObject* bone = GameObject::Create("Spine", parent);
        bone->transform()->SetLocalPosition({0, 0, bones.empty() ? z : z - previous});
        previous = z;
        bones.push_back(bone->transform());
        parent = bone->transform();
    }
    // Bones run nose to tail from the body's centre so the wave travels towards the tail.
    auto* skin = shark->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = SharkMesh();
    for (Transform* b : bones) skin->bones.emplace_back(b);
    skin->rootBone = bones[0];
    skin->SetSharedMaterial(Lit(Color::white(), 0.45f));
    swim->spine.assign(bones.begin(), bones.end());
    swim->skin = skin;

    GameObject* sprayObject = GameObject::Create("Spray");
    sprayObject->transform()->SetPosition({1.8f, 0.05f, 8.6f});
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
    spray->bursts = {{0.0f, 60}};

    // Buoys on a rope, bobbing.
    auto* rope = GameObject::Create("Rope")->AddComponent<LineRenderer>();
    rope->startWidth = rope->endWidth = 0.06f;
    rope->startColor = rope->endColor = Color(1.0f, 0.95f, 0.8f);
    for (int i = 0; i < 7; ++i) {
        Vector3 p(-12.0f + i * 3.2f, 0.12f, 14.0f + std::sin(i * 0.8f) * 0.6f);
        GameObject* buoy = Solid("Buoy", ball, Lit(i % 2 ? Color(1, 0.45f, 0.1f) : Color::white(), 0.5f), p, Vector3::one() * 0.45f);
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
    lookout->depth = -1;
    lookout->targetTexture = feed;
    GameObject* board = GameObject::Create("Screen");
    board->transform()->SetPosition({-5.5f, 0.3f, 1.8f});
    board->transform()->SetRotation(Quaternion::Euler(0, -25, 0));
    Solid("Post", cube, Lit(Color(0.5f, 0.36f, 0.25f)), {0, 1.2f, 0.06f}, {0.15f, 2.4f, 0.1f}, Quaternion::identity(), board->transform());
    Solid("Frame", cube, Lit(Color(0.2f, 0.22f, 0.25f)), {0, 2.5f, 0.04f}, {2.3f, 2.3f, 0.08f}, Quaternion::identity(), board->transform());
    auto shown = Material::Create("Tidebite/Unlit", "lookout screen");
    shown->SetTexture("_MainTex", feed.get());
    Solid("Picture", Primitives::Quad(), shown, {0, 2.5f, -0.01f}, {2.1f, 2.1f, 1}, Quaternion::identity(), board->transform());

    // The main camera with a colour grade and a vignette.
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetPosition({-1.5f, 4.2f, -9.5f});
    camObject->transform()->LookAt({0.5f, 1.2f, 5.0f});
    auto* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 55;
    cam->farClipPlane = 400;
    auto grade = Material::Create("Hidden/ColorAdjust", "grade");
    grade->SetFloat("_Saturation", 1.18f);
    grade->SetFloat("_Contrast", 1.06f);
    grade->SetColor("_Tint", Color(1.03f, 1.0f, 0.96f));
    auto vignette = Material::Create("Hidden/Vignette", "vignette");
    vignette->SetFloat("_Intensity", 0.45f);
    vignette->SetColor("_Color", Color(0.05f, 0.12f, 0.2f));
    cam->AddImageEffect([grade](RenderTexture& s, RenderTexture* d) { Graphics::Blit(&s, d, grade.get()); }, nullptr, 0);
    cam->AddImageEffect([vignette](RenderTexture& s, RenderTexture* d) { Graphics::Blit(&s, d, vignette.get()); }, nullptr, 1);
}

TB_DEV_SCENE("showcase", "the renderer's features together: skinned shark, shadows, particles, render texture, effects",
             BuildShowcase);

}  // namespace
}  // namespace tb::app
