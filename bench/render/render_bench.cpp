// Frame cost of a crowded scene: 2,000 meshes with about 500,000 triangles in all, lit by the sun
// with shadows, drawn at 1280 x 720 offscreen. Reports the frame time and the draw calls, which
// instancing keeps far below one per object. The naive baseline draws the same scene with every
// object given its own material, so nothing can be batched.

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "engine/render/model.h"
#include "engine/render/renderer.h"

namespace tb {
namespace {

constexpr int kObjects = 2000;
constexpr int kMeshKinds = 16;
constexpr int kMaterialKinds = 8;

void BuildScene(bool shareMaterials, bool shadows) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(45, -30, 0));
    sun->AddComponent<Light>();
    QualitySettings::shadows = shadows ? ShadowQuality::All : ShadowQuality::Disable;
    QualitySettings::shadowResolution = ShadowResolution::High;
    QualitySettings::shadowDistance = 60;

    // Spheres of 16 x 8 quads: 256 triangles each, 512,000 for the 2,000 objects.
    std::vector<MeshPtr> meshes;
    for (int i = 0; i < kMeshKinds; ++i) meshes.push_back(Primitives::Sphere(16, 8));
    std::vector<MaterialPtr> materials;
    for (int i = 0; i < kMaterialKinds; ++i) {
        auto m = Material::Create("Tidebite/Lit");
        m->SetColor(Color(0.3f + 0.08f * i, 0.8f - 0.05f * i, 0.5f));
        materials.push_back(m);
    }
    auto ground = GameObject::Create("Ground");
    ground->AddComponent<MeshFilter>()->sharedMesh = Primitives::Plane(200, 4);
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(materials[0]);
    for (int i = 0; i < kObjects; ++i) {
        GameObject* go = GameObject::Create("Object");
        float x = static_cast<float>(i % 50) * 2.0f - 50.0f, z = static_cast<float>(i / 50) * 2.0f;
        go->transform()->SetPosition({x, 0.8f, z});
        go->transform()->SetLocalScale(Vector3::one() * 1.4f);
        go->AddComponent<MeshFilter>()->sharedMesh = meshes[static_cast<size_t>(i % kMeshKinds)];
        auto* r = go->AddComponent<MeshRenderer>();
        if (shareMaterials)
            r->SetSharedMaterial(materials[static_cast<size_t>((i / kMeshKinds) % kMaterialKinds)]);
        else
            r->SetSharedMaterial(materials[static_cast<size_t>(i % kMaterialKinds)]->Clone());
    }
    GameObject* camObject = GameObject::Create("Camera");
    camObject->transform()->SetPosition({0, 30, -30});
    camObject->transform()->LookAt({0, 0, 40});
    auto* cam = camObject->AddComponent<Camera>();
    cam->farClipPlane = 300;
}

void RenderFrames(benchmark::State& state, bool shareMaterials, bool shadows) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DisplayConfig config;
    config.offscreen = true;
    config.width = 1280;
    config.height = 720;
    if (!Display::isOpen() && !Display::Open(config)) {
        state.SkipWithError("no offscreen GL ES 3 context");
        return;
    }
    Engine::Init();
    BuildScene(shareMaterials, shadows);
    Engine::Tick(1.0 / 60.0);
    Graphics::RenderCameras();
    glFinish();
    for (auto _ : state) {
        Engine::Tick(1.0 / 60.0);
        Graphics::RenderCameras();
        glFinish();  // count the GPU's work, not just the submission
    }
    const RenderStats& s = Graphics::stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["shadow_draws"] = s.shadowDrawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["visible"] = s.visibleRenderers;
    Engine::Shutdown();
}

void BM_CrowdedFrame(benchmark::State& state) {
    RenderFrames(state, true, true);
}
void BM_CrowdedFrameUnbatched(benchmark::State& state) {
    RenderFrames(state, false, true);
}
// What the sun's shadow map costs on top.
void BM_CrowdedFrameNoShadows(benchmark::State& state) {
    RenderFrames(state, true, false);
}

// CPU skinning of a crowd: the committed person model, every instance deformed once per frame, at
// the full four weights and at the two-weight quality limit.
void BM_SkinCrowd(benchmark::State& state) {
    Engine::Init();
    ModelPtr model = Model::Load("assets/models/people/Male.glb");
    if (!model) {
        state.SkipWithError("assets/models/people/Male.glb is missing (run from the repository root)");
        Engine::Shutdown();
        return;
    }
    QualitySettings::SetSkinWeights(static_cast<int>(state.range(0)));
    GameObject* templ = model->CreateTemplate();
    std::vector<SkinnedMeshRenderer*> skins;
    for (int i = 0; i < 100; ++i) {
        GameObject* person = InstantiateObject(templ, {static_cast<float>(i), 0, 0}, Quaternion::identity());
        for (auto* s : person->GetComponentsInChildren<SkinnedMeshRenderer>()) skins.push_back(s);
    }
    int64_t vertices = 0;
    for (auto _ : state) {
        for (auto* s : skins) s->UpdateSkin();
        vertices += static_cast<int64_t>(skins.size()) * skins[0]->sharedMesh->vertexCount();
    }
    state.counters["renderers"] = static_cast<double>(skins.size());
    state.counters["vertices_per_s"] =
        benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsRate);
    QualitySettings::SetSkinWeights(4);
    Engine::Shutdown();
}

BENCHMARK(BM_SkinCrowd)->Arg(4)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdedFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_CrowdedFrameUnbatched)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_CrowdedFrameNoShadows)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace tb

BENCHMARK_MAIN();
