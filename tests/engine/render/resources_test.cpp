// Textures, meshes, materials and overlay passes.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/render/frame.h"
#include "engine/render/lighting.h"
#include "engine/render/overlay.h"
#include "engine/render/texture.h"
#include "tests/engine/render/render_fixture.h"

namespace tb::test {
namespace {

using ResourcesTest = RenderFixture;

// Each size is paired with a byte count. A refusal must give a null texture and also log an error.
TEST_F(ResourcesTest, TexturesRefuseBadPixelsAndUnreadableFiles) {
    const uint8_t px[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    struct Case {
        int w, h;
        size_t bytes;
        bool ok;
    };
    // The cases fit four bytes per pixel: 2 x 1 and 1 x 2 need exactly 8 bytes, while 2 x 2 would
    // need 16. Zero and negative widths are refused although bytes are there.
    for (Case c : {Case{2, 1, 8, true}, Case{1, 2, 8, true}, Case{2, 2, 8, false}, Case{0, 1, 8, false},
                   Case{-1, 1, 8, false}}) {
        // Cleared for each case, so an error from an earlier refusal cannot count against a later
        // success.
        Log::ClearErrors();
        auto t = Texture::FromPixels(c.w, c.h, std::span<const uint8_t>(px, c.bytes));
        EXPECT_EQ(t != nullptr, c.ok) << c.w << "x" << c.h;
        EXPECT_EQ(Log::Errors().empty(), c.ok);
    }
    Log::ClearErrors();
    EXPECT_FALSE(Texture::LoadPNG("/nonexistent/picture.png"));
    ASSERT_EQ(Log::Errors().size(), 1u);
    EXPECT_NE(Log::Errors()[0].find("/nonexistent/picture.png"), std::string::npos);
    const uint8_t garbage[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(Texture::LoadPNGFromMemory(garbage, "garbage"));
}

TEST_F(ResourcesTest, APngWrittenAndReadBackKeepsItsPixelsTheRightWayUp) {
    // Top row red, bottom row blue; drawn on a quad, uv (0, 1) must show the top row.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    auto path = (std::filesystem::temp_directory_path() / "tidebite_render_test.png").string();
    std::string error;
    ASSERT_TRUE(render::WritePNG(path, 2, 2, rgba, error)) << error;
    auto texture = Texture::LoadPNG(path, false);
    // Deleted before the assertion below, which leaves the test on failure, so a PNG that fails to
    // load does not stay in the temp folder.
    std::remove(path.c_str());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 2);
    // Linear filtering would blend the red and blue rows across the middle of the quad, near where
    // the samples are taken.
    texture->SetFilterMode(FilterMode::Point);

    MakeCamera();
    GameObject* quad = MakeMesh("Quad", Primitives::Quad(), Color::white(), {0, 0, 0});
    quad->transform()->SetLocalScale({6, 6, 1});
    quad->GetComponent<MeshRenderer>()->sharedMaterial()->SetMainTexture(texture);
    RenderFrame();
    // Pixel counts y downwards, so subtracting 12 samples above the centre and adding 12 samples
    // below it.
    EXPECT_GT(Pixel(kWidth / 2, kHeight / 2 - 12).r, 200) << "upper half red";
    EXPECT_GT(Pixel(kWidth / 2, kHeight / 2 + 12).b, 200) << "lower half blue";

    EXPECT_FALSE(render::WritePNG("/nonexistent/dir/x.png", 2, 2, rgba, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(ResourcesTest, MeshesCheckIndicesAndRecalculateNormals) {
    Mesh mesh("tri");
    std::vector<Vector3> v = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    mesh.SetVertices(v);
    Log::ClearErrors();
    // Three vertices allow indices 0 to 2, so 3 is out of range; the next call fails because two
    // indices do not make a triangle. Each refusal logs one error, hence the 2 below.
    EXPECT_FALSE(mesh.SetTriangles(std::vector<uint32_t>{0, 1, 3}));
    EXPECT_FALSE(mesh.SetTriangles(std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(Log::Errors().size(), 2u);
    // The second argument picks the submesh. Filling number 1 makes the count 2, although no
    // triangles were accepted for number 0.
    ASSERT_TRUE(mesh.SetTriangles(std::vector<uint32_t>{0, 1, 2}, 1));
    EXPECT_EQ(mesh.subMeshCount(), 2);
    // The edges from vertex 0 are (0, 0, 1) and (1, 0, 0); their cross product in that order is
    // (0, 1, 0).
    mesh.RecalculateNormals();
    // Clockwise seen from above, so the face points up.
    for (auto& n : mesh.normals()) EXPECT_VEC3_NEAR(n, Vector3::up(), 1e-6f);
    EXPECT_VEC3_NEAR(mesh.bounds().max(), Vector3(1, 0, 1), 1e-6f);
}

TEST_F(ResourcesTest, AMeshWithMismatchedStreamsIsSkippedWithOneError) {
    MakeCamera();
    GameObject* cube = MakeMesh("Cube", Primitives::Cube(), Color::red(), {0, 0, 0});
    auto mesh = cube->GetComponent<MeshFilter>()->mesh();
    // Three colours are fewer than a cube's vertices, so the colour stream no longer matches the
    // positions.
    mesh->SetColors(std::vector<Color>(3, Color::white()));
    Log::ClearErrors();
    RenderFrame();
    // The second frame meets the same bad mesh again; the count of one below shows that the error
    // is not repeated per frame.
    RenderFrame();
    EXPECT_LT(Centre().r, 30);
    EXPECT_EQ(Log::Errors().size(), 1u);
}

TEST_F(ResourcesTest, SharedMaterialsChangeEveryUserAndOwnCopiesOnlyOne) {
    auto shared = Material::Create("Tidebite/Unlit");
    GameObject* a = MakeMesh("A", Primitives::Cube(), Color::red(), {0, 0, 0});
    GameObject* b = MakeMesh("B", Primitives::Cube(), Color::red(), {0, 0, 0});
    // Both renderers now point at one Material object, so a change made through any of the
    // pointers shows on both.
    a->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    b->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    shared->SetColor(Color::green());
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial()->color(), Color::green());
    // material() gives this renderer a copy of its own and puts it in the shared one's place. That
    // is why a's sharedMaterial() reads blue afterwards while shared stays green.
    a->GetComponent<MeshRenderer>()->material()->SetColor(Color::blue());
    EXPECT_EQ(shared->color(), Color::green());
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->sharedMaterial()->color(), Color::blue());

    // Main texture offset and scale, keywords the shader knows and ones it does not.
    shared->SetMainTextureOffset({0.25f, 0.5f});
    shared->SetMainTextureScale({2, 3});
    // Scale is packed into x and y, offset into z and w.
    EXPECT_EQ(shared->GetVector("_MainTex_ST"), Vector4(2, 3, 0.25f, 0.5f));
    shared->EnableKeyword("_ALPHATEST_ON");
    shared->EnableKeyword("NOT_A_KEYWORD");
    // Only the keyword the shader declares gets a bit, here bit 0. The unknown one is remembered
    // by name and does not affect which variant is chosen.
    EXPECT_EQ(shared->keywordBits(), 1u);
    EXPECT_TRUE(shared->IsKeywordEnabled("NOT_A_KEYWORD"));
}

TEST_F(ResourcesTest, AlphaTestKeywordSelectsAVariant) {
    MakeCamera();
    GameObject* cube = MakeMesh("Cube", Primitives::Cube(), Color(1, 0, 0, 0.2f), {0, 0, 0});
    auto& mat = cube->GetComponent<MeshRenderer>()->sharedMaterial();
    // This frame shows that the cube covers the centre and that low alpha alone hides nothing, so
    // the dark centre later must come from the keyword.
    RenderFrame();
    EXPECT_TRUE(IsReddish(Centre()));
    mat->EnableKeyword("_ALPHATEST_ON");
    RenderFrame();
    EXPECT_LT(Centre().r, 30) << "alpha 0.2 is below the 0.5 cut-off";
}

TEST_F(ResourcesTest, GlobalValuesReachShadersUnlessAMaterialOverrides) {
    // The #version line has to come first in the source, so each raw string starts without a line
    // break. A mat4 attribute takes four locations, here 6 to 9. The test sets neither i_model nor
    // tb_ViewProj; the renderer has to supply both.
    auto shader = Shader::Create("Test/Global", R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 6) in mat4 i_model;
uniform mat4 tb_ViewProj;
void main() { gl_Position = tb_ViewProj * (i_model * vec4(a_position, 1.0)); }
)",
                                 R"(#version 300 es
precision mediump float;
uniform vec4 _Paint;
out vec4 o;
void main() { o = _Paint; }
)");
    MakeCamera();
    GameObject* cube = MakeMesh("Cube", Primitives::Cube(), Color::white(), {0, 0, 0});
    auto mat = std::make_shared<Material>(shader);
    cube->GetComponent<MeshRenderer>()->SetSharedMaterial(mat);
    // The material has no _Paint of its own yet, so the green can only come from the global value.
    Shader::SetGlobalColor("_Paint", Color::green());
    RenderFrame();
    EXPECT_GT(Centre().g, 200);
    mat->SetColor("_Paint", Color::blue());
    RenderFrame();
    EXPECT_GT(Centre().b, 200);
    // The material's blue wins for its own draws but leaves the global green in place.
    EXPECT_EQ(Shader::GetGlobalVector("_Paint"), Vector4(0, 1, 0, 1));
}

TEST_F(ResourcesTest, EveryBuiltInShaderVariantCompiles) {
    for (const char* name :
         {"Tidebite/Lit", "Tidebite/Transparent", "Tidebite/Unlit", "Tidebite/Unlit Transparent",
          "Tidebite/Water", "Tidebite/Particle", "Tidebite/Particle Additive", "Tidebite/Sky", "Hidden/Blit",
          "Hidden/ColorAdjust", "Hidden/Vignette", "Hidden/Grayscale", "Hidden/AmbientOcclusion",
          "Hidden/DepthOfField", "Hidden/FXAA", "Hidden/BRINE Utilities/GE", "Hidden/Mobile Bloom Shrink",
          "Hidden/Mobile Blur", "Hidden/Mobile Bloom Blend"}) {
        auto shader = Shader::Find(name);
        ASSERT_TRUE(shader) << name;
        // Each keyword is one bit: two keywords give 4 variants, bits 0 to 3, and a shader without
        // keywords still has one.
        const uint32_t variants = 1u << shader->keywords().size();
        for (uint32_t bits = 0; bits < variants; ++bits)
            EXPECT_TRUE(shader->ProgramFor(bits)) << name << " variant " << bits;
    }
    Log::ClearErrors();
    EXPECT_FALSE(Shader::Find("No/Such Shader"));
    EXPECT_EQ(Log::Errors().size(), 1u);
    // Creating a material never yields null here, even for an unknown name. It comes after the
    // error count so that anything it logs is not included.
    EXPECT_EQ(Material::Create("No/Such Shader")->shader()->name(), "Tidebite/Unlit")
        << "falls back, visibly";
}

TEST_F(ResourcesTest, DynamicMeshesUploadTheirNewVerticesEachFrame) {
    MakeCamera();
    GameObject* quad = MakeMesh("Quad", Primitives::Quad(), Color::red(), {0, 0, 0});
    auto mesh = quad->GetComponent<MeshFilter>()->mesh();
    mesh->MarkDynamic();
    // Uploads the original vertices first, so the next frame has to replace data that was already
    // in use.
    RenderFrame();
    EXPECT_TRUE(IsReddish(Centre()));
    std::vector<Vector3> moved = mesh->vertices();
    // Ten units to the side is out of view; a stale vertex buffer would still show red at the
    // centre.
    for (auto& v : moved) v.x += 10;
    mesh->SetVertices(moved);
    RenderFrame();
    EXPECT_LT(Centre().r, 30);
}

TEST_F(ResourcesTest, RenderScaleDrawsSmallerAndFillsTheScreen) {
    Camera* cam = MakeCamera();
    MakeMesh("Cube", Primitives::Cube(), Color::red(), {0, 0, 0});
    Screen::SetRenderScale(0.5f);
    EXPECT_EQ(cam->pixelWidth(), kWidth / 2);
    RenderFrame();
    Screen::SetRenderScale(1.0f);
    // A half-size image left unstretched in a corner would not have its middle at the display's
    // centre.
    EXPECT_TRUE(IsReddish(Centre()));
    Rgba corner = Pixel(1, 1);
    EXPECT_LT(corner.r + corner.g + corner.b, 30);
    // The comma expression sets the scale and then reads it back: 0.01 is raised to the lower
    // limit of 0.25.
    EXPECT_FLOAT_EQ((Screen::SetRenderScale(0.01f), Screen::renderScale()), 0.25f);
    // Changes the size the cameras draw at, as the render scale does, so setting the scale to 1
    // afterwards undoes it.
    Screen::SetResolution(kWidth * 3 / 4, kHeight * 3 / 4, true);
    EXPECT_EQ(Screen::width(), kWidth) << "the display keeps its size";
    EXPECT_EQ(cam->pixelWidth(), kWidth * 3 / 4);
    Screen::SetRenderScale(1.0f);
}

TEST_F(ResourcesTest, OverlayPassesRunInOrderAfterTheCamerasUntilTheirHandleGoes) {
    MakeCamera()->backgroundColor = Color::blue();
    // Declared before the handles, so it outlives the passes that write to it by reference.
    std::vector<std::string> ran;
    // The pass stays registered only as long as its handle. Lower numbers run first: -5 goes
    // before 10 although it is added later.
    auto late = render::AddOverlayPass(10, [&](int w, int h) {
        ran.push_back("late");
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        glClearColor(1, 0, 0, 1);  // stands in for a canvas drawn over the frame
        glClear(GL_COLOR_BUFFER_BIT);
    });
    // Has to exist before the lambda that captures it. It receives that same pass's handle below,
    // which lets the pass unregister itself while running.
    render::OverlayHandle selfRemoving;
    auto early = render::AddOverlayPass(-5, [&](int, int) {
        ran.push_back("early");
        selfRemoving.Reset();  // removing from inside a pass is safe
    });
    // Moving the handle keeps the registration; "early" still runs in the next frame.
    selfRemoving = std::move(early);
    RenderFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "late"}));
    EXPECT_TRUE(IsReddish(Centre())) << "overlays draw over the cameras' image before it is read";
    ran.clear();
    late.Reset();
    RenderFrame();
    EXPECT_TRUE(ran.empty());
    EXPECT_GT(Centre().b, 200);
    // One pass removed itself and the other was reset from outside, so none may remain.
    EXPECT_EQ(render::overlayPassCount(), 0);
}

}  // namespace
}  // namespace tb::test
