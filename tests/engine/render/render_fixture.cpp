/*
 * Sets up an engine and an offscreen display for each test, builds simple cameras and meshes, and
 * turns a rendered frame into pixels a test can read. RenderFrame must run before Pixel, which
 * reads the bytes it stored.
 */
#include "tests/engine/render/render_fixture.h"

#include <GLES3/gl3.h>

#include "engine/render/display.h"
#include "engine/render/frame.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "tests/support/offscreen.h"

namespace tb::test {

void RenderFixture::SetUp() {
    CoreFixture::SetUp();
    // A failure here keeps the test body from running without a display.
    ASSERT_TRUE(OpenOffscreenDisplay(kWidth, kHeight));
}

void RenderFixture::TearDown() {
    CoreFixture::TearDown();
}

Camera* RenderFixture::MakeCamera(const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({0, 0, -5});
    auto* cam = go->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    return cam;
}

GameObject* RenderFixture::MakeMesh(const char* name, MeshPtr mesh, Color color, Vector3 position,
                                    const char* shader) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    auto material = Material::Create(shader);
    material->SetColor(color);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

void RenderFixture::RenderFrame() {
    // The engine steps first, so the picture shows the objects' state after their update.
    Step(1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Graphics::RenderCameras();
    render::FinishFrame(false);
    int w = 0, h = 0;
    frame = render::ReadFrame(w, h);
    // Pixel computes offsets from the fixed size, so a frame of another size would be read
    // wrongly.
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
}

Rgba RenderFixture::Pixel(int x, int y) const {
    // Four bytes per pixel, row by row: the centre (48, 32) starts at (32 * 96 + 48) * 4 = 12480.
    // The coordinates are not checked against the frame.
    const uint8_t* p = &frame[(static_cast<size_t>(y) * kWidth + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult IsReddish(Rgba p) {
    if (p.r > 150 && p.g < 80 && p.b < 80) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << p.r << ", " << p.g << ", " << p.b << ") is not red";
}

}  // namespace tb::test
