#pragma once
// Render tests: a fresh engine per test drawing into one small offscreen context (Mesa's software GL
// through SDL's offscreen driver), shared by every test of the process.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "tests/support/fixtures.h"

namespace tb::test {

struct Rgba {
    int r, g, b, a;
};

class RenderFixture : public CoreFixture {
protected:
    static constexpr int kWidth = 96, kHeight = 64;
    void SetUp() override;
    void TearDown() override;

    // A camera at (0, 0, -5) looking down +z that clears to black.
    Camera* MakeCamera(const char* name = "Camera");
    // An object with a mesh and a material (unlit colour unless a shader is named).
    GameObject* MakeMesh(const char* name, MeshPtr mesh, Color color, Vector3 position,
                         const char* shader = "Tidebite/Unlit");
    // Steps one frame, renders every camera and reads the screen.
    void RenderFrame();
    Rgba Pixel(int x, int y) const;  // top-left origin
    Rgba Centre() const { return Pixel(kWidth / 2, kHeight / 2); }

    std::vector<uint8_t> frame;
};

::testing::AssertionResult IsReddish(Rgba p);

}  // namespace tb::test
