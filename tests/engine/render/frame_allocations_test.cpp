// Drawing a frame in steady play allocates nothing on the heap: no hitch from the allocator and no
// growth. The scene has what the beach's frames have: the sun's shadow map, batched and single
// opaque draws, a transparent draw, the sky, a second camera and an image effect.

#include <gtest/gtest.h>

#include "engine/core/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "tests/engine/render/render_fixture.h"

namespace tb::test {
namespace {

class FrameAllocationsTest : public RenderFixture {};

TEST_F(FrameAllocationsTest, ASteadyFrameAllocatesNothing) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));
    RenderSettings::sun = sun->AddComponent<Light>();
    QualitySettings::shadows = ShadowQuality::All;

    Camera* main = MakeCamera("Main");
    main->clearFlags = CameraClearFlags::Skybox;
    main->AddImageEffect(
        [](RenderTexture& source, RenderTexture* destination) { Graphics::Blit(&source, destination); });
    Camera* second = MakeCamera("Second");
    second->depth = 1;
    second->clearFlags = CameraClearFlags::Depth;

    MeshPtr cube = Primitives::Cube();
    for (int i = 0; i < 4; ++i)
        MakeMesh("Box", cube, Color(1, 0, 0), {static_cast<float>(i) - 1.5f, 0, 0}, "Tidebite/Lit");
    MakeMesh("Glass", cube, Color(0, 0, 1, 0.5f), {0, 0, -2}, "Tidebite/Transparent");

    auto frame = [] {
        Engine::Tick(1.0 / 60.0);
        Graphics::RenderCameras();
    };
    for (int i = 0; i < 3; ++i) frame();  // first frames compile, upload and size the lists
    if (!alloc::Counting()) GTEST_SKIP() << "a sanitizer build keeps its own allocator and counts nothing";
    alloc::Scope scope;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(scope.count(), 0);
    EXPECT_GT(Graphics::stats().shadowDrawCalls, 0) << "the scene should draw the shadow map";
    EXPECT_EQ(Graphics::stats().cameras, 2);
}

}  // namespace
}  // namespace tb::test
