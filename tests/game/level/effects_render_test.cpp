/*
 * Draws the beach effects into a small offscreen picture and checks them by counting pixels of a
 * given colour. Setup lays out plain coloured ground and sea, a fixed camera and a matching water
 * volume. The test then spawns an effect, lets time pass, renders, and counts. Counting reads the
 * picture kept by the latest render, so a render must come between a change in the scene and the
 * count that judges it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/display.h"
#include "engine/render/frame.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "game/level/instance_manager.h"
#include "game/scenes/beach_effects.h"
#include "tests/game/level/level_fixture.h"
#include "tests/support/offscreen.h"

namespace tb::game::test {
namespace {

// The beach's effects drawn offscreen over a strip of sea (top at height 2) beside dry sand,
// seen from where the follow camera sits behind the shark.
class EffectsRenderTest : public LevelFixture {
protected:
    static constexpr int kWidth = 320, kHeight = 180;
    void SetUp() override {
        LevelFixture::SetUp();
        Engine::AddService(CreatePhysicsService());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is drawn
        // without a display.
        ASSERT_TRUE(tb::test::OpenOffscreenDisplay(kWidth, kHeight));
        Flat("Sand", {0.93f, 0.84f, 0.62f, 1}, {0, 0, 0}, 60, "Terrain");
        Flat("Sea", {0.2f, 0.65f, 0.75f, 1}, {-20, 2, 0}, 40, "Water");
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPositionAndRotation(
            {-2, 6, -9}, Quaternion::LookRotation(Vector3(0, 1.5f, 0) - Vector3(-2, 6, -9)));
        auto* camera = cam->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.55f, 0.75f, 0.95f, 1};
        camera->fieldOfView = 55;
        effects = MakeBeachEffects();
        MakeSeaLevel();
        level->_waterVolumes[0].transform->SetPosition({-20, 0, 0});
        // With the centre at height 0, a half height of 2 puts the volume's top level with the Sea
        // plane.
        level->_waterVolumes[0].size = {20, 2, 60};  // half extents: the sea ends at x = 0
        Step();
    }
    void Flat(const char* name, Color colour, Vector3 at, float size, const char* layer) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(Layers::NameToLayer(layer));
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale({size, 1, size});
        go->AddComponent<MeshFilter>()->sharedMesh = Primitives::Plane(1, 1);
        auto material = Material::Create("Tidebite/Unlit", name);
        material->SetColor(colour);
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        auto* box = go->AddComponent<BoxCollider>();
        // The box is 0.1 thick and centred 0.05 down, so its top lies flush with the drawn plane.
        box->SetCenter({0, -0.05f, 0});
        box->SetSize({1, 0.1f, 1});
    }
    void Render(const char* shot) {
        Step();
        Graphics::RenderCameras();
        render::FinishFrame(false);
        int w = 0, h = 0;
        frame = render::ReadFrame(w, h);
        // A failed ASSERT leaves only this function; the calling test still goes on to its next
        // line.
        ASSERT_EQ(w, kWidth);
        // TIDEBITE_FX_SHOTS=<folder> keeps the frames, to look at the effects while tuning them.
        if (const char* dir = std::getenv("TIDEBITE_FX_SHOTS")) {
            std::string error;
            render::WritePNG(std::string(dir) + "/" + shot + ".png", w, h, frame, error);
        }
    }
    // Pixels of the frame that pass 'test'.
    template <class F>
    int Count(F test) const {
        int n = 0;
        // Four bytes make a pixel and the fourth is ignored. An empty frame counts 0.
        for (size_t i = 0; i + 3 < frame.size(); i += 4) n += test(frame[i], frame[i + 1], frame[i + 2]);
        return n;
    }

    InstanceManager* effects = nullptr;
    std::vector<uint8_t> frame;
};

TEST_F(EffectsRenderTest, SplashBloodAndPatchesShow) {
    // In bytes the sand is about (237, 214, 158) and the sky (140, 191, 242), so each fails at
    // least one of the three limits.
    auto white = [](int r, int g, int b) {
        return r > 190 && g > 215 && b > 225;
    };  // brighter than sea, sand and sky
    auto red = [](int r, int g, int b) { return r > 120 && g < 60 && b < 60; };
    Render("empty");
    EXPECT_EQ(Count(white), 0);
    // x = -3 lies in the sea, which ends at x = 0; the blood below lands at x = 2, on the sand.
    effects->InstantiateWaterSplash({-3, 0, 0}, 0);
    Simulate(0.15f);
    Render("splash_015");
    Simulate(0.2f);
    Render("splash_035");
    EXPECT_GT(Count(white), 200);
    Simulate(0.4f);
    Render("splash_075");
    Simulate(2);
    effects->InstantiateBlood({2, 1, 0});
    Simulate(0.1f);
    Render("blood_01");
    Simulate(0.3f);
    Render("blood_04");
    EXPECT_GT(Count(red), 100);
    Simulate(1.5f);
    effects->InstantiateWaterPuddle({0.8f, 0, -3});
    Simulate(0.5f);
    Render("patches");
    EXPECT_GT(Count(red), 50);  // the blood left on the sand
    // No count follows, so this only shows that gore can be spawned and drawn.
    effects->InstantiateGore({1, 0, 0}, 0);
    Simulate(0.2f);
    Render("gore");
}

}  // namespace
}  // namespace tb::game::test
