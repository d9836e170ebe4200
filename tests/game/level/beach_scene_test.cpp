#include <gtest/gtest.h>

#include "engine/anim/animation_service.h"
#include "engine/anim/gltf_document.h"
#include "engine/core/report.h"
#include "engine/physics/physics.h"
#include "engine/render/assets.h"
#include "engine/render/renderer.h"
#include "game/level/instance_manager.h"
#include "game/scenes/beach.h"
#include "game/scenes/beach_layout.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_physics.h"
#include "tests/game/level/level_fixture.h"

namespace tb::game::test {
namespace {

// The services the beach needs on the null backends, free mode, introductions skipped.
class BeachFixture : public LevelFixture {
protected:
    void SetUp() override {
        frameTime = 0.02;
        LevelFixture::SetUp();
        Engine::AddService(CreatePhysicsService());
        Engine::AddService(std::make_unique<AnimationService>());
        StoredArrays::SetBool(StoredKeys::SkipIntro, true);
        StoredSettings::SetInt(StoredKeys::PlayLevels, -2);
    }
};

// The shark alone is wanted for its meshes, its node extras (colliders), its intro clip and its
// intro double; the people for their meshes and clips. All of it comes from one parse per file.
TEST_F(BeachFixture, BuildingTheBeachParsesEachModelFileOnce) {
    RenderAssets::Clear();
    gltf::ResetParseCounts();
    ASSERT_TRUE(BuildBeach());
    const auto counts = gltf::ParseCounts();
    bool shark = false, people = false;
    for (const auto& [file, times] : counts) {
        EXPECT_EQ(times, 1) << file;
        shark |= file.ends_with("assets/models/shark/Shark.glb");
        people |= file.ends_with("assets/models/people/Male.glb");
    }
    EXPECT_TRUE(shark);
    EXPECT_TRUE(people);
}

// The whole beach, built from its layout.
class BeachSceneTest : public BeachFixture {
protected:
    void SetUp() override {
        BeachFixture::SetUp();
        ASSERT_TRUE(BuildBeach());
        level = LevelManager::_instance;
        ASSERT_TRUE(level);
        shark = level->_sharkControl;
        ASSERT_TRUE(shark);
    }
    SharkControl* shark = nullptr;
};

TEST_F(BeachSceneTest, SharkStartsInTheSeaAndControlIsHandedOver) {
    EXPECT_TRUE(level->_busy);
    auto* jolt = level->_camControl->GetComponent<AnimationController>();
    ASSERT_TRUE(jolt);
    bool jolted = false, doubled = false;
    for (float t = 0; level->_busy && t < 15; t += static_cast<float>(frameTime)) {
        Step();
        jolted |= jolt->IsInState(0, "CamHit");
        doubled |= level->_sharkIntro->gameObject()->activeInHierarchy();
    }
    EXPECT_FALSE(level->_busy);
    EXPECT_TRUE(jolted);   // the hit jolt as the shark bursts out
    EXPECT_TRUE(doubled);  // the scripted shark played, then went
    EXPECT_FALSE(level->_sharkIntro->gameObject()->activeInHierarchy());
    for (Renderer* r : shark->gameObject()->GetComponentsInChildren<Renderer>()) EXPECT_TRUE(r->enabled());
    EXPECT_TRUE(shark->_inWater);
    EXPECT_FALSE(shark->_static);
    const Vector3 p = shark->_rigidbody->position();
    EXPECT_NEAR(p.x, 71.35f, 1.5f);
    EXPECT_NEAR(p.z, 985.91f, 1.5f);
    EXPECT_TRUE(level->IsNPCInWater(p));
    bool reported = false;
    for (auto& s : RunReport::Collect())
        reported |= s.key == "level" && s.json == R"({"busy": false, "_fail": false})";
    EXPECT_TRUE(reported);
}

// Every prop stops a ray dropped onto it on the "Props" layer, which the shark's sensors see; an
// umbrella collides along its pole, not under its whole canopy.
TEST_F(BeachSceneTest, EveryPropCollidesOnThePropsLayer) {
    Step();
    std::string error;
    auto layout = LoadBeachLayout("content/data/beach.json", error);
    ASSERT_TRUE(layout) << error;
    const uint32_t props = LayerMask::GetMask({"Props"}),
                   structures = LayerMask::GetMask({"Props", "Terrain"});
    const int propsLayer = Layers::NameToLayer("Props");
    int umbrellas = 0;
    for (const LayoutPlacement& p : layout->props) {
        SCOPED_TRACE(p.model);
        RaycastHit hit;
        const uint32_t mask = p.colliders.empty() ? props : structures;
        ASSERT_TRUE(Physics::Raycast(p.position + Vector3(0, 20, 0), Vector3::down(), hit, 30, mask,
                                     QueryTriggerInteraction::Ignore));
        if (p.colliders.empty()) {  // the shaped ones; seats, piers and towers keep their meshes
            EXPECT_EQ(hit.collider->gameObject()->layer(), propsLayer);
            EXPECT_NEAR(hit.point.x, p.position.x, 3.5f);
            EXPECT_NEAR(hit.point.z, p.position.z, 3.5f);
        }
        if (p.model.find("Umbrella") == std::string::npos) continue;
        ++umbrellas;
        const Vector3 side = p.position + Vector3(-3, 0.8f, 0);
        EXPECT_TRUE(Physics::Raycast(side, Vector3::right(), hit, 6, props, QueryTriggerInteraction::Ignore));
        EXPECT_NEAR(hit.distance, 3, 0.3f);
        EXPECT_FALSE(Physics::Raycast(side + Vector3(2.5f, 0, 0.8f), Vector3::down(), hit, 1, props,
                                      QueryTriggerInteraction::Ignore));
    }
    EXPECT_GT(umbrellas, 0);
}

// The level's floor patches lie on the sand where they were asked for, facing up out of it, and
// none shows under the sea.
TEST_F(BeachSceneTest, WetAndBloodPatchesLieOnTheSand) {
    Step();
    InstanceManager* effects = InstanceManager::_instance;
    ASSERT_TRUE(effects);
    const Vector3 sand{40, 0, 975};
    RaycastHit ground;
    ASSERT_TRUE(Physics::Raycast(sand + Vector3(0, 50, 0), Vector3::down(), ground, 100,
                                 LayerMask::GetMask({"Terrain"})));
    effects->InstantiateWaterPuddle(sand);
    effects->InstantiateBlood(sand + Vector3(0, 1, 0));
    for (GameObject* patch : {effects->_WaterFloor._pool[1].get(), effects->_BloodFloor._pool[1].get()}) {
        SCOPED_TRACE(patch->name());
        ASSERT_TRUE(patch->activeSelf());
        const Vector3 at = patch->transform()->position();
        EXPECT_NEAR(at.x, sand.x, 0.01f);
        EXPECT_NEAR(at.y, ground.point.y, 0.1f);
        EXPECT_GT(Vector3::Dot(patch->transform()->up(), ground.normal), 0.99f);
        EXPECT_TRUE(patch->GetComponentInChildren<Renderer>()->enabled());
    }
    // Bitten at sea: the blood stays a cloud in the water, with no splat on the seabed.
    effects->InstantiateBlood(shark->_rigidbody->position());
    EXPECT_FALSE(effects->_BloodFloor._pool[2]->GetComponentInChildren<Renderer>(true)->enabled());
}

TEST_F(BeachSceneTest, LeavingTheBoundaryPutsTheSharkBackBehindABlackFlash) {
    RunUntilPlaying(15);
    shark->ForceMovePos({300, 0.2f, 985.91f}, 0);  // far out to sea, past the boundary
    Simulate(0.5f);
    const Vector3 p = shark->_rigidbody->position();
    EXPECT_NEAR(p.x, 71.35f, 1.5f);
    EXPECT_NEAR(p.z, 985.91f, 1.5f);
    UIFader* flash = HUDManager::_instance->_fader;
    EXPECT_GT(flash->alpha(), 0.2f);  // fading from black
    EXPECT_TRUE(flash->fade);
}

}  // namespace
}  // namespace tb::game::test
