/*
 * Renders small scenes with full-screen effects attached to a camera and checks the resulting
 * pixels against colours that can be worked out beforehand. An effect is either a callback given
 * to AddImageEffect or a component on the camera's object, and RenderFrame runs it. RenderFrame
 * also replaces the stored frame, so a value from an earlier frame has to be copied into a local
 * before the next render. The thresholds leave room for rounding.
 */
#include <gtest/gtest.h>

#include "engine/render/graphics.h"
#include "engine/render/image_effects.h"
#include "tests/engine/render/render_fixture.h"

namespace tb::test {
namespace {

class EffectsTest : public RenderFixture {
protected:
    // Runs from 0 to 765 with alpha left out, so a difference of 30 means about 10 steps in each
    // channel of a grey.
    int Brightness(Rgba p) const { return p.r + p.g + p.b; }
    long Total() const {
        long sum = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) sum += Brightness(Pixel(x, y));
        return sum;
    }
};

TEST_F(EffectsTest, GradingStagesFollowTheirKeywords) {
    Camera* cam = MakeCamera();
    cam->backgroundColor = Color(0.9f, 0.2f, 0.2f);
    auto grade = Material::Find("GE");
    ASSERT_TRUE(grade);
    EXPECT_EQ(grade->shader()->name(), "Hidden/BRINE Utilities/GE");
    cam->AddImageEffect([&](RenderTexture& s, RenderTexture* d) { Graphics::Blit(&s, d, grade.get()); });
    // Both values are extreme while their stages are off, so an unchanged picture shows that the
    // keyword decides and not the number. Written unchanged, the background is about 230 red and
    // 51 green, a gap well over the 100 asked for.
    grade->SetFloat("_Saturation", 0);
    grade->SetFloat("_VignetteIntensity", 0.9f);
    grade->EnableKeyword("Saturation_OFF");
    grade->EnableKeyword("Vignette_OFF");
    RenderFrame();
    EXPECT_GT(Centre().r, Centre().g + 100) << "saturation stage off: colours stay";
    EXPECT_NEAR(Pixel(0, 0).r, Centre().r, 3) << "vignette stage off";

    // Each stage swaps its pair of keywords, so that OFF and ON are not set together.
    grade->DisableKeyword("Saturation_OFF"), grade->EnableKeyword("Saturation_ON");
    grade->DisableKeyword("Vignette_OFF"), grade->EnableKeyword("Vignette_ON");
    RenderFrame();
    EXPECT_NEAR(Centre().r, Centre().g, 3) << "saturation 0 gives grey";
    EXPECT_LT(Brightness(Pixel(0, 0)) + 60, Brightness(Centre())) << "the vignette darkens the corners";
    // Emptied first, so the one error counted below can only come from the failed lookup.
    Log::ClearErrors();
    EXPECT_FALSE(Material::Find("NoSuchMaterial"));
    EXPECT_EQ(Log::Errors().size(), 1u);
}

TEST_F(EffectsTest, AmbientOcclusionDarkensWhereSurfacesMeet) {
    Camera* cam = MakeCamera();
    cam->transform()->SetPosition({0, 2.5f, -3.5f});
    cam->transform()->LookAt({0, 0.3f, 0});
    MakeMesh("Ground", Primitives::Plane(20, 2), Color(0.8f, 0.8f, 0.8f), {0, 0, 0});
    MakeMesh("Box", Primitives::Cube(), Color(0.8f, 0.8f, 0.8f), {0, 0.5f, 0});
    RenderFrame();
    Vector3 contact = cam->WorldToScreenPoint({0, 0.02f, -0.55f});
    Vector3 open = cam->WorldToScreenPoint({2.5f, 0, -0.55f});
    // Screen points count y from the bottom and Pixel from the top, hence the flip: y = 0 becomes
    // row 63 of 64.
    auto at = [&](Vector3 s) {
        return Brightness(Pixel(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)));
    };
    int contactBefore = at(contact), openBefore = at(open);
    auto* ao = cam->gameObject()->AddComponent<AmbientOcclusionEffect>();
    ao->intensity = 1.0f;
    RenderFrame();
    EXPECT_LT(at(contact), contactBefore - 30) << "the foot of the box";
    EXPECT_NEAR(at(open), openBefore, 12) << "open ground stays";
    // With the effect disabled the first picture must return.
    ao->SetEnabled(false);
    RenderFrame();
    EXPECT_NEAR(at(contact), contactBefore, 3);
}

TEST_F(EffectsTest, DepthOfFieldBlursWhatIsOutOfFocusOnly) {
    Camera* cam = MakeCamera();
    MakeMesh("Cube", Primitives::Cube(), Color::red(), {0, 0, 0});
    auto* dof = cam->gameObject()->AddComponent<DepthOfFieldEffect>();
    dof->maxBlur = 100;  // this test's frame is only 64 lines tall
    // The pixel just outside the cube's right edge: black when sharp.
    Vector3 edge = cam->WorldToScreenPoint({0.62f, 0, -0.5f});
    auto outside = [&] { return Pixel(static_cast<int>(edge.x) + 1, kHeight / 2).r; };
    dof->aperture = 1.4f;
    // The camera stands at z = -5 and the cube's front is at z = -0.5, so 4.5 focuses on that
    // face. The 0.5 set later leaves it 4 units behind the focus.
    dof->focusDistance = 4.5f;
    RenderFrame();
    EXPECT_LT(outside(), 40) << "in focus";
    dof->focusDistance = 0.5f;
    RenderFrame();

    EXPECT_GT(outside(), 40) << "out of focus, the red spreads";
    dof->aperture = 0;
    RenderFrame();
    EXPECT_LT(outside(), 40) << "aperture 0 switches it off";
}

TEST_F(EffectsTest, AntiAliasingSoftensEdgesAndLeavesFlatAreas) {
    Camera* cam = MakeCamera();
    GameObject* cube = MakeMesh("Cube", Primitives::Cube(), Color::white(), {0, 0, 0});
    // The tilt makes the edges cross the pixel grid, which gives the effect steps to soften.
    cube->transform()->SetRotation(Quaternion::Euler(0, 0, 17));
    RenderFrame();
    // On a white cube over black, in-between reds appear only along edges, so this count measures
    // softening.
    auto countGreys = [&] {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += Pixel(x, y).r > 20 && Pixel(x, y).r < 235;
        return n;
    };
    int before = countGreys();
    Rgba flat = Centre();
    cam->gameObject()->AddComponent<AntiAliasingEffect>();
    RenderFrame();
    EXPECT_GT(countGreys(), before + 10);
    EXPECT_EQ(Centre().r, flat.r);
}

TEST_F(EffectsTest, MobileBloomSpreadsABrightSpotAtAQuarterSize) {
    // The chain a game's bloom component runs: shrink to a quarter, blur both ways, add over the source.
    Camera* cam = MakeCamera();
    GameObject* spot = MakeMesh("Spot", Primitives::Cube(), Color::white(), {0, 0, 0});
    spot->transform()->SetLocalScale({0.8f, 0.8f, 0.8f});
    auto shrink = Material::Create("Hidden/Mobile Bloom Shrink"),
         blur = Material::Create("Hidden/Mobile Blur"), blend = Material::Create("Hidden/Mobile Bloom Blend");
    cam->AddImageEffect([&](RenderTexture& src, RenderTexture* dst) {
        RenderTexture* a = RenderTexture::GetTemporary(src.width() / 4, src.height() / 4);
        RenderTexture* b = RenderTexture::GetTemporary(src.width() / 4, src.height() / 4);
        Graphics::Blit(&src, a, shrink.get());
        blur->SetVector("offset", {0, 0.08f, 0, 0});
        // The blur goes from a to b and back because a pass cannot read the texture it writes.
        // Here the quarter size is 24 by 16.
        Graphics::Blit(a, b, blur.get());
        blur->SetVector("offset", {0.08f, 0, 0, 0});
        Graphics::Blit(b, a, blur.get());
        blend->SetTexture("_ColorBuffer", &src);
        Graphics::Blit(a, dst, blend.get());
        // Released only after the last Blit, which still reads a.
        RenderTexture::ReleaseTemporary(a);
        RenderTexture::ReleaseTemporary(b);
    });
    Vector3 near = cam->WorldToScreenPoint({0.75f, 0, -0.4f});
    auto beside = [&] { return Pixel(static_cast<int>(near.x), kHeight / 2).r; };
    RenderFrame();
    EXPECT_GT(beside(), 15) << "glow around the spot";
    EXPECT_GT(Centre().r, 250);
    EXPECT_LT(Pixel(1, 1).r, 10) << "dark corners stay dark";
}

}  // namespace
}  // namespace tb::test
