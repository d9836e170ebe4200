// The lit shader's overlay variant: the two painted-on overlays appear as their amounts rise, and
// the emission map adds light on top of the lighting.

#include <gtest/gtest.h>

#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "tests/engine/render/render_fixture.h"

namespace tb::test {
namespace {

class SurfaceOverlayTest : public RenderFixture {
protected:
    Material* MakeCube() {
        MakeCamera();
        GameObject* cube =
            MakeMesh("Cube", Primitives::Cube(), Color::white(), {0, 0, -3.2f}, "Tidebite/Lit");
        cube->transform()->SetRotation(Quaternion::Euler(30, 40, 0));
        Material* m = cube->GetComponent<MeshRenderer>()->sharedMaterial().get();
        m->EnableKeyword("_SURFACE_OVERLAY_ON");
        m->SetTexture("_EmissionMap", Texture::White());
        m->SetFloat("_EmissionStrength", 0);
        return m;
    }
    // Pixels of the frame that read as the blood colour and as the sand colour.
    std::pair<int, int> Count() const {
        int blood = 0, sand = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgba p = Pixel(x, y);
                if (p.r > 40 && p.r > 2 * p.g && p.r > 2 * p.b) ++blood;
                if (p.r > 30 && p.r * 10 > p.b * 13 && p.g * 10 > p.b * 12 && p.r * 10 < p.g * 15) ++sand;
            }
        return {blood, sand};
    }
};

TEST_F(SurfaceOverlayTest, OverlaysGrowWithTheirAmountsAndEmissionAddsLight) {
    Material* m = MakeCube();
    struct Case {
        float blood, sand;
        bool bloody, sandy;
    };
    for (const Case& c : {Case{0, 1, false, false}, Case{1, 1, true, false}, Case{0, 0, false, true}}) {
        m->SetFloat("_BloodDissolve", c.blood);
        m->SetFloat("_SandDissolve", c.sand);
        RenderFrame();
        const auto [blood, sand] = Count();
        EXPECT_EQ(blood > 20, c.bloody) << c.blood << " " << blood;
        EXPECT_EQ(sand > 20, c.sandy) << c.sand << " " << sand;
    }
    m->SetFloat("_SandDissolve", 1);
    m->SetColor(Color(0.2f, 0.2f, 0.2f, 1));
    RenderFrame();
    const int dark = Centre().g;
    m->SetFloat("_EmissionStrength", 0.6f);
    RenderFrame();
    EXPECT_GT(Centre().g, dark + 80);
}

}  // namespace
}  // namespace tb::test
