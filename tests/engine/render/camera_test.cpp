/*
 * Renders small scenes and reads pixels back to check cameras: projection, culling, draw order,
 * render textures, image effects, callbacks, fog and shadows. A typical test builds a camera and
 * meshes with the fixture's helpers, calls RenderFrame, then looks at the centre or a chosen
 * pixel. Many tests change one setting and render again, so the second image is judged against the
 * first. Colour checks use wide limits rather than exact values, while the projection tests
 * compare matrices and points directly without drawing.
 */
#include <gtest/gtest.h>

#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "engine/render/render_texture.h"
#include "tests/engine/render/render_fixture.h"

namespace tb::test {
namespace {

using CameraTest = RenderFixture;

TEST_F(CameraTest, RedCubeInFrontCoversTheCentreOnly) {
    Camera* cam = MakeCamera();
    MakeMesh("Cube", Primitives::Cube(), Color::red(), {0, 0, 0});
    // The same scene must pass under both projections; the message says which one failed.
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        cam->orthographicSize = 2;
        RenderFrame();
        EXPECT_TRUE(IsReddish(Centre())) << (ortho ? "orthographic" : "perspective");
        Rgba corner = Pixel(1, 1);
        EXPECT_LT(corner.r + corner.g + corner.b, 30);
    }
    // Orthographic size does not shrink with distance.
    cam->transform()->SetPosition({0, 0, -50});
    // The cube is now 50 units away, so the far plane is set beyond it; otherwise clipping could
    // hide it.
    cam->farClipPlane = 100;
    RenderFrame();
    EXPECT_TRUE(IsReddish(Centre()));
}

TEST_F(CameraTest, BackFacesAreCulledSoTheCubeIsSeenFromOutsideOnly) {
    // From inside the cube every face points away from the camera.
    Camera* cam = MakeCamera();
    cam->transform()->SetPosition({0, 0, 0});
    MakeMesh("Cube", Primitives::Cube(), Color::red(), {0, 0, 0});
    RenderFrame();
    // A dark centre means the background shows, not the red inside of the cube.
    EXPECT_LT(Centre().r, 30);
}

TEST_F(CameraTest, CullingMaskHidesALayer) {
    Camera* cam = MakeCamera();
    GameObject* cube = MakeMesh("Cube", Primitives::Cube(), Color::red(), {0, 0, 0});
    cube->SetLayer(8);
    // Layer n is bit n of the mask, so this draws everything except layer 8. The second mask draws
    // layer 8 alone.
    cam->cullingMask = ~(1u << 8);
    RenderFrame();
    EXPECT_LT(Centre().r, 30);
    cam->cullingMask = 1u << 8;
    RenderFrame();
    EXPECT_TRUE(IsReddish(Centre()));
}

TEST_F(CameraTest, CamerasDrawByDepthAndTheLaterOneWins) {
    Camera* back = MakeCamera("Back");
    back->depth = 0;
    Camera* front = MakeCamera("Front");
    // Lies behind the camera, so it is culled and its callback must not run.
    front->depth = 1;
    front->clearFlags = CameraClearFlags::SolidColor;
    front->backgroundColor = Color::green();
    back->backgroundColor = Color::blue();
    // Front, at depth 1, draws after Back and its solid clear replaces the blue with green. At -1
    // it draws first, and Back covers it.
    RenderFrame();
    EXPECT_GT(Centre().g, 200);
    front->depth = -1;
    RenderFrame();
    EXPECT_GT(Centre().b, 200);
}

TEST_F(CameraTest, RenderTextureReceivesTheImageAndFollowsASizeChange) {
    Camera* cam = MakeCamera();
    auto target = std::make_shared<RenderTexture>(32, 32, 24, "target");
    cam->targetTexture = target;
    MakeMesh("Cube", Primitives::Cube(), Color::red(), {0, 0, 0});
    RenderFrame();
    // The only camera draws into the texture, so nothing reaches the screen.
    EXPECT_LT(Centre().r, 30) << "the screen must stay untouched";
    auto pixels = target->ReadPixels();
    // Pixels are rows of 4-byte RGBA, so a pixel starts at (row * width + column) * 4. For row 16,
    // column 16 that is byte 2112.
    const uint8_t* mid = &pixels[(16 * 32 + 16) * 4];
    EXPECT_TRUE(IsReddish({mid[0], mid[1], mid[2], mid[3]}));

    TexturePtr sampled = target->colorTexture();
    target->SetSize(16, 8);
    // The resized texture needs a new frame before it is read. It then holds 16 * 8 * 4 = 512
    // bytes, and the middle is row 4, column 8, at byte 288.
    RenderFrame();
    EXPECT_EQ(target->colorTexture(), sampled) << "materials keep the same texture across a rebuild";
    EXPECT_EQ(sampled->width(), 16);
    pixels = target->ReadPixels();
    ASSERT_EQ(pixels.size(), 16u * 8 * 4);
    EXPECT_TRUE(IsReddish(
        {pixels[(4 * 16 + 8) * 4], pixels[(4 * 16 + 8) * 4 + 1], pixels[(4 * 16 + 8) * 4 + 2], 255}));
}

TEST_F(CameraTest, ARenderTextureShowsOnAQuad) {
    // One camera sees a red cube into a texture; the main camera sees a quad showing that texture.
    Camera* eye = MakeCamera("Eye");
    // The eye and its cube stand 100 units to the side, so the main camera can see red only
    // through the quad.
    eye->transform()->SetPosition({100, 0, -5});
    eye->targetTexture = std::make_shared<RenderTexture>(32, 32, 24, "eye");
    // Cameras draw from low depth to high, and the texture has to be filled before the quad
    // samples it.
    eye->depth = -1;
    MakeMesh("Cube", Primitives::Cube(), Color::red(), {100, 0, 0});
    MakeCamera("Main");
    GameObject* screen = MakeMesh("Screen", Primitives::Quad(), Color::white(), {0, 0, 0});
    screen->transform()->SetLocalScale({3, 3, 1});
    screen->GetComponent<MeshRenderer>()->sharedMaterial()->SetTexture("_MainTex", eye->targetTexture.get());
    RenderFrame();
    EXPECT_TRUE(IsReddish(Centre()));
}

TEST_F(CameraTest, AnImageEffectChangesTheWholeFrame) {
    Camera* cam = MakeCamera();
    cam->backgroundColor = Color(0.8f, 0.8f, 0.8f);
    MakeMesh("Cube", Primitives::Cube(), Color::red(), {0, 0, 0});
    auto tint = Material::Create("Hidden/ColorAdjust");
    tint->SetColor("_Tint", Color(0, 1, 0));  // drop red and blue everywhere
    // The callback holds tint by reference, so it has to be removed before tint goes away. The
    // returned id is what RemoveCallback takes.
    int id = cam->AddImageEffect(
        [&](RenderTexture& src, RenderTexture* dst) { Graphics::Blit(&src, dst, tint.get()); });
    RenderFrame();
    // Samples every seventh pixel both ways, enough to catch an effect that covers only part of
    // the frame.
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 7) {
            ASSERT_LT(Pixel(x, y).r, 10) << x << "," << y;
            ASSERT_LT(Pixel(x, y).b, 10) << x << "," << y;
        }
    EXPECT_GT(Pixel(2, 2).g, 150) << "the background went through the effect too";

    cam->RemoveCallback(id);
    RenderFrame();
    // Red is the channel the tint dropped, so seeing it again shows that the effect is gone.
    EXPECT_TRUE(IsReddish(Centre()));
}

TEST_F(CameraTest, ImageEffectsChainInOrderAndSkipDisabledOwners) {
    Camera* cam = MakeCamera();
    cam->backgroundColor = Color(1, 1, 1);
    auto gray = Material::Create("Hidden/ColorAdjust");
    gray->SetColor("_Tint", Color(0, 0, 1));
    auto dim = Material::Create("Hidden/ColorAdjust");
    dim->SetFloat("_Brightness", -0.5f);
    std::vector<int> ran;
    GameObject* ownerObject = GameObject::Create("Owner");
    // Any component can own an effect; this one is here only to be switched off later.
    auto* owner = ownerObject->AddComponent<MeshFilter>();
    // The effect with the higher order number is added first, so the expected {1, 2} shows that
    // the number decides and not the order of adding.
    cam->AddImageEffect(
        [&](RenderTexture& s, RenderTexture* d) { ran.push_back(2), Graphics::Blit(&s, d, dim.get()); },
        nullptr, 2);
    cam->AddImageEffect(
        [&](RenderTexture& s, RenderTexture* d) { ran.push_back(1), Graphics::Blit(&s, d, gray.get()); },
        owner, 1);
    RenderFrame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // The white background becomes (0, 0, 1) after the tint, and a brightness of -0.5 brings blue
    // to about 0.5, or 128 of 255.
    Rgba p = Centre();
    EXPECT_LT(p.r, 10);
    EXPECT_NEAR(p.b, 128, 20);

    ran.clear();
    // Disabling the owner silences its effect, while the one added with a null owner keeps
    // running.
    owner->SetEnabled(false);
    RenderFrame();
    EXPECT_EQ(ran, (std::vector<int>{2}));
}

TEST_F(CameraTest, PreRenderAndWillRenderCallbacksSeeTheCamera) {
    Camera* cam = MakeCamera();
    GameObject* cube = MakeMesh("Cube", Primitives::Cube(), Color::red(), {0, 0, 0});
    GameObject* hidden = MakeMesh("Behind", Primitives::Cube(), Color::red(), {0, 0, -20});
    std::vector<std::string> log;
    cam->AddPreRenderCallback([&](Camera& c) { log.push_back("pre " + c.name()); });
    // The callback may change the object right before it is drawn.
    cube->GetComponent<MeshRenderer>()->AddWillRenderObject([&](Camera& c) {
        log.push_back("will " + c.name());
        EXPECT_EQ(Camera::current(), &c);
        // Setting the colour here, just before the draw, must already count in this frame, so the
        // cube comes out blue.
        cube->GetComponent<MeshRenderer>()->sharedMaterial()->SetColor(Color::blue());
    });
    hidden->GetComponent<MeshRenderer>()->AddWillRenderObject(
        [&](Camera&) { log.push_back("culled one called"); });
    RenderFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"pre Camera", "will Camera"}));
    EXPECT_GT(Centre().b, 200);
    // The current camera is set only while rendering is under way.
    EXPECT_EQ(Camera::current(), nullptr);
}

TEST_F(CameraTest, DisabledCamerasRenderOnlyOnDemand) {
    Camera* cam = MakeCamera();
    cam->targetTexture = std::make_shared<RenderTexture>(8, 8, 24);
    cam->backgroundColor = Color::green();
    cam->SetEnabled(false);
    RenderFrame();
    // Byte 1 is the green of the first pixel. It is still 0 because RenderFrame skips a disabled
    // camera.
    EXPECT_EQ(cam->targetTexture->ReadPixels()[1], 0);
    // A direct call draws even though the camera stays disabled.
    cam->Render();
    EXPECT_GT(cam->targetTexture->ReadPixels()[1], 200);
}

TEST_F(CameraTest, WaterSamplesItsRefractionTexture) {
    // A camera drawing a red floor into a texture stands in for the refraction render.
    Camera* below = MakeCamera("Refraction");
    // Far off to the side, so the red floor can reach the main view only through the texture.
    below->transform()->SetPosition({200, 0, -5});
    below->targetTexture = std::make_shared<RenderTexture>(32, 32, 24, "refraction");
    below->depth = -1;
    MakeMesh("Floor", Primitives::Cube(), Color::red(), {200, 0, 0})->transform()->SetLocalScale({20, 20, 1});
    // Looking straight down on a level sea, so the surface shows what lies below rather than the sky.
    Camera* main = MakeCamera("Main");
    main->transform()->SetPosition({0, 5, 0});
    main->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    GameObject* water =
        MakeMesh("Water", Primitives::Plane(10, 4), Color::white(), {0, 0, 0}, "Tidebite/Water");
    auto& mat = water->GetComponent<MeshRenderer>()->sharedMaterial();
    mat->SetTexture("_RefractionTex", below->targetTexture.get());
    mat->SetColor("_Color", Color(1, 1, 1, 1));
    mat->SetColor("_FoamColor", Color(1, 1, 1, 0));
    RenderFrame();
    // Red minus blue measures the tint. The texture is already bound in this first render, so the
    // keyword is the only change before the second one.
    int plain = Centre().r - Centre().b;
    mat->EnableKeyword("_REFRACTION");
    RenderFrame();
    EXPECT_GT(Centre().r - Centre().b, plain + 40) << "the red seen through the water";
}

TEST_F(CameraTest, DistanceAndHeightFogTintTowardsTheFogColour) {
    Camera* cam = MakeCamera();
    cam->farClipPlane = 500;
    GameObject* cube = MakeMesh("Cube", Primitives::Cube(), Color::red(), {0, 0, 0}, "Tidebite/Lit");
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color::blue();
    // Distance fog runs from 20 to 60 units. The near cube is about 5 units from the camera, so it
    // stays clear; the one at z = 200 is far past the end but inside the far plane of 500.
    RenderSettings::fogStart = 20, RenderSettings::fogEnd = 60;
    struct Case {
        const char* what;
        float z, y, scale;
        float heightStart, heightEnd;
        bool foggy;
    };
    // With both height limits at -20 the cubes lie above the height fog. The last row puts a near
    // cube at the bottom of a 0 to 10 range, so only height can fog it. The far cube is scaled by
    // 40 so that it still covers the centre.
    for (Case c :
         {Case{"near", 0, 0, 1, -20, -20, false}, Case{"past the fog end", 200, 0, 40, -20, -20, true},
          Case{"near but low in height fog", 0, 0, 1, 0, 10, true}}) {
        cube->transform()->SetPosition({0, c.y, c.z});
        cube->transform()->SetLocalScale(Vector3::one() * c.scale);
        RenderSettings::heightFogStart = c.heightStart, RenderSettings::heightFogEnd = c.heightEnd;
        // The settings change on each pass and have to be published before the frame that should
        // use them.
        RenderSettings::PublishFog();
        RenderFrame();
        Rgba p = Centre();
        // The cube is red and the fog blue, so more blue than red means that fog dominates.
        EXPECT_EQ(p.b > p.r, c.foggy) << c.what << ": " << p.r << "," << p.g << "," << p.b;
    }
}

TEST_F(CameraTest, ObliqueProjectionPutsTheClipPlaneOnTheNearPlane) {
    Camera* cam = MakeCamera();
    cam->transform()->SetPosition({0, 2, -10});
    // The water plane y = 0 in camera space, keeping what lies below (side -1).
    Matrix4x4 view = cam->worldToCameraMatrix();
    Vector3 p = view.MultiplyPoint3x4({0, 0, 0});
    // The normal is flipped to point down, so the side being kept is below the water.
    Vector3 n = view.MultiplyVector({0, 1, 0}).normalized() * -1.0f;
    // The fourth number makes the plane equation zero on the plane. From a level camera at height
    // 2, p.y is -2 and n is (0, -1, 0), giving -2. A point at y = 0 then yields 2 - 2 = 0, one at
    // y = -1 yields 1 and is kept, and one at y = 1 yields -1.
    Vector4 plane(n.x, n.y, n.z, -Vector3::Dot(p, n));
    Matrix4x4 oblique = cam->CalculateObliqueMatrix(plane);
    for (Vector3 world : {Vector3(0, 0, 5), Vector3(3, 0, 20), Vector3(-4, 0, 8)}) {
        Vector4 clip = oblique * (view * Vector4(world, 1));
        // Dividing by w gives normalized depth, where -1 is the near plane; smaller values are
        // clipped.
        EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-3f) << "points on the plane sit on the near plane";
    }
    Vector4 below = oblique * (view * Vector4(0, -1, 10, 1));
    Vector4 above = oblique * (view * Vector4(0, 1, 10, 1));
    EXPECT_GT(below.z / below.w, -1.0f);
    EXPECT_LT(above.z / above.w, -1.0f) << "what lies above the water is clipped";
}

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
    Camera* cam = MakeCamera();
    Vector3 world(1.0f, -0.5f, 3.0f);
    Vector3 screen = cam->WorldToScreenPoint(world);
    // The z of a screen point is the distance along the view: from the camera at z = -5 to z = 3
    // is 8. ScreenToWorldPoint needs that depth to find the way back.
    EXPECT_NEAR(screen.z, 8.0f, 1e-4f);
    EXPECT_VEC3_NEAR(cam->ScreenToWorldPoint(screen), world, 1e-3f);
    Vector3 centre = cam->WorldToViewportPoint({0, 0, 0});
    // Viewport coordinates run from 0 to 1, so a point straight ahead is at 0.5 in both.
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
}

TEST_F(CameraTest, SunShadowsDarkenTheGroundUnderABox) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(90, 0, 0));  // straight down
    sun->AddComponent<Light>()->shadows = LightShadows::Soft;
    Camera* cam = MakeCamera();
    cam->transform()->SetPosition({0, 6, -6});
    cam->transform()->LookAt({0, 0, 0});
    MakeMesh("Ground", Primitives::Plane(20, 4), Color::white(), {0, 0, 0}, "Tidebite/Lit");
    GameObject* box = MakeMesh("Box", Primitives::Cube(), Color::white(), {-2.5f, 2.5f, 0}, "Tidebite/Lit");
    // The box floats above the ground well left of the centre; its shadow falls straight below it.
    Vector3 under = cam->WorldToScreenPoint({-2.5f, 0, 0});
    // Mirrors the shaded point about the camera's centre line, so the two spots differ only in the
    // shadow.
    Vector3 open = cam->WorldToScreenPoint({2.5f, 0, 0});
    RenderFrame();
    // Screen points count y from the bottom while Pixel counts rows from the top, so y is flipped.
    auto at = [&](Vector3 s) { return Pixel(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)); };
    int shaded = at(under).g, lit = at(open).g;
    EXPECT_LT(shaded + 40, lit) << "shadow " << shaded << " vs lit " << lit;

    // The box is still drawn but casts no shadow. If the two spots now match, the darkness came
    // from the shadow and not from the box covering the ground.
    box->GetComponent<MeshRenderer>()->castShadows = false;
    RenderFrame();
    EXPECT_NEAR(at(under).g, at(open).g, 12);
}

}  // namespace
}  // namespace tb::test
