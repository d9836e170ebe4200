// The look on the level shark: the equipped items worn, the skin extras by material name, the
// overlays with the sea washing them off, contacts, and the blood a landed bite leaves.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "engine/render/assets.h"
#include "game/foundation/stored_keys.h"
#include "game/menu/all_customization_list.h"
#include "game/shark/shark_skin.h"
#include "game/shark/shark_skin_animate.h"
#include "game/shark/shark_template.h"
#include "game/world/population.h"
#include "tests/game/shark/shark_fixture.h"

namespace tb::game::test {
namespace {

// Some tests dress the full shark or run it in the pool, while others attach the skin component to
// a bare object and feed it by hand. Materials come from the shipped list and are shared, so a
// value written by one test stays on the material.
class SharkSkinLevelTest : public SharkFixture {
protected:
    // Hands out a reference into the shipped list, so no skin is copied. An unknown name throws,
    // which makes a misspelled skin fail the test with its name in the message.
    static const SkinInfo& Skin(const std::string& name) {
        for (const SkinInfo& s : AllCustomizationList::Shipped()->_skins)
            if (s.name == name) return s;
        throw std::runtime_error("no skin " + name);
    }
};

TEST_F(SharkSkinLevelTest, BuiltSharkWearsTheEquippedSkinAndAccessories) {
    // The three choices are stored first because EquipedLook is asked for them while the shark is
    // being dressed.
    StoredSettings::SetString(StoredKeys::EquipedSkin, "Tiger");
    StoredSettings::SetString(StoredKeys::EquipedHead, "Crown");
    StoredSettings::SetString(StoredKeys::EquipedCollar, "Spike collar");
    GameObject* sharkGo = BuildShark({});
    SharkSkin* skin = WearLook(sharkGo, sharkGo->GetComponent<SharkControl>(),
                               AllCustomizationList::Shipped()->EquipedLook());
    // Switched on after the look is worn, so the components start with their skin and accessories
    // in place.
    sharkGo->SetActive(true);
    Step(1);
    ASSERT_TRUE(skin->_skinRenderer);
    EXPECT_EQ(skin->_skinRenderer->sharedMaterial()->name(), "Tiger");
    // The skin component and the renderer hold the same material, so overlay values written
    // through one show on the other.
    EXPECT_EQ(skin->_skinMaterial, skin->_skinRenderer->sharedMaterial());
    EXPECT_EQ(skin->_skinRenderer->GetBlendShapeWeight(SharkSkinAnimate::kTigerShape), 100.0f);
    // On the physics bones, which the body follows, not on the animated copy.
    Transform* head = sharkGo->transform()->Find("Pivot/Armature")->FindDeep("b_Head");
    Transform* neck = sharkGo->transform()->Find("Pivot/Armature")->FindDeep("b_Neck_00");
    EXPECT_TRUE(head->Find("Crown"));
    EXPECT_TRUE(neck->Find("Spike collar"));
}

TEST_F(SharkSkinLevelTest, SkinExtrasFollowTheMaterialName) {
    GameObject* proto = RenderAssets::Model("assets/models/shark/Shark.glb")->CreateTemplate();
    GameObject* model = InstantiateObject(proto);
    // The template has served its purpose once the copy exists; the test works on the copy alone.
    Object::DestroyImmediate(proto);
    Transform* bodyT = model->transform()->Find("Body");
    ASSERT_TRUE(bodyT);
    auto* body = bodyT->gameObject()->GetComponent<SkinnedMeshRenderer>();
    auto* animate = bodyT->gameObject()->AddComponent<SharkSkinAnimate>();
    // The extras are children of the model and are looked up by the same names as the skins that
    // show them.
    auto shown = [&](const char* extra) {
        return model->transform()->Find(extra)->gameObject()->activeSelf();
    };
    struct Case {
        const char* skin;
        bool topus, chained, blocky;
        float tiger;
        int animateType;
    };
    // The order of the rows matters. One model runs through all of them, so each row also checks
    // that the previous extras were put away, and the plain skin after Glow expects the pulse type
    // 1 that Glow left behind.
    const Case cases[] = {
        {"SharkTopus", true, false, false, 0, 0},
        {"Chained", false, true, false, 0, 0},
        {"PSOne", false, false, true, 0, 0},
        {"Tiger", false, false, false, 100, 0},
        {"Glow", false, false, false, 0, 1},
        {"WhiteShark", false, false, false, 0, 1},  // a plain skin keeps the last pulse
        {"Lava", false, false, false, 0, 2},
        {"Zappy", false, false, false, 0, 3},
    };
    for (const Case& c : cases) {
        body->SetSharedMaterial(Skin(c.skin)._skin);
        animate->UpdateSkinChanges();
        EXPECT_EQ(shown("SharkTopus"), c.topus) << c.skin;
        EXPECT_EQ(shown("Chained"), c.chained) << c.skin;
        EXPECT_EQ(shown("PSOne"), c.blocky) << c.skin;
        // The blocky skin has a mesh of its own, so the normal body is hidden while it shows.
        EXPECT_EQ(body->enabled(), !c.blocky) << c.skin;
        EXPECT_EQ(body->GetBlendShapeWeight(SharkSkinAnimate::kTigerShape), c.tiger) << c.skin;
        EXPECT_EQ(body->GetBlendShapeWeight(SharkSkinAnimate::kSharkTopusShape), c.topus ? 100.0f : 0.0f);
        EXPECT_EQ(animate->_animateType, c.animateType) << c.skin;
    }
    EXPECT_EQ(model->transform()
                  ->Find("PSOne")
                  ->gameObject()
                  ->GetComponent<SkinnedMeshRenderer>()
                  ->sharedMaterial()
                  ->name(),
              "PSOne");

    // Back to Glow, because the last row left the model on Zappy.
    body->SetSharedMaterial(Skin("Glow")._skin);
    animate->UpdateSkinChanges();
    for (int frame = 0; frame < 60; ++frame) {
        Step(1);
        // Read from the listed material itself, which shows that the pulse is written to the
        // shared material. Over 60 frames (1.2 s) it has to stay between 1.3 and 2.5.
        const float strength = Skin("Glow")._skin->GetFloat("_EmissionStrength");
        EXPECT_GE(strength, 1.3f - 1e-4f);
        EXPECT_LE(strength, 2.5f + 1e-4f);
    }
    EXPECT_GT(body->GetBlendShapeWeight(SharkSkinAnimate::kGillsShape), 0.0f);  // the gills breathe
}

TEST_F(SharkSkinLevelTest, TheSeaWashesTheSharkAndTheMaterialFollows) {
    MakePool();
    Step(5);
    ASSERT_TRUE(shark->_inWater);
    auto* skin = GameObject::Create("Skin")->AddComponent<SharkSkin>();
    // Linked by hand, as this skin is on an object of its own; the shark tells it when it is in
    // the water.
    skin->_shark = shark;
    skin->_skinMaterial = Skin("Gold")._skin;
    Step(1);
    // The material and the component start from the same dirty values, so the first movement seen
    // on the material is due to the washing.
    skin->_skinMaterial->SetFloat("_BloodDissolve", 0.8f);
    skin->_skinMaterial->SetFloat("_SandDissolve", 0.2f);
    skin->UpdateBloodDissolve(0.8f);
    skin->UpdateSandDissolve(0.2f);
    Step(1);
    // The two overlays run in opposite directions: clean means 0 for blood but 1 for sand. The
    // component's own values jump there in one frame, while the material follows at a limited
    // rate.
    EXPECT_EQ(skin->_BloodDissolve, 0.0f);
    EXPECT_EQ(skin->_SandDissolve, 1.0f);
    Step(1);  // the material sets off towards the clean look the frame after
    const float moved = SharkSkin::kOverlayRate * Time::deltaTime();
    EXPECT_NEAR(skin->_skinMaterial->GetFloat("_BloodDissolve"), 0.8f - moved, 1e-4f);
    // Long enough for the material to cover the remaining distance of just under 0.8 on both
    // overlays.
    Simulate(0.5f);
    EXPECT_EQ(skin->_skinMaterial->GetFloat("_BloodDissolve"), 0.0f);
    EXPECT_EQ(skin->_skinMaterial->GetFloat("_SandDissolve"), 1.0f);
}

TEST_F(SharkSkinLevelTest, FastContactsSandOrCleanTheBody) {
    auto* skin = GameObject::Create("Skin")->AddComponent<SharkSkin>();
    GameObject* sand = GameObject::Create("Beach");
    sand->SetTag("Sand");
    GameObject* rock = GameObject::Create("Rock");
    struct Case {
        GameObject* other;
        float speed;
        float sandAfter;
    };
    // The rows build on each other from a clean 1.0. A sand hit faster than 2 takes off 0.2 and a
    // rock hit gives back 0.1: 0.8, unchanged at speed 2, 0.6, then 0.7 after the rock. Near the
    // end 0.1 - 0.2 stops at 0, and the last rock hit brings 0.1.
    const Case cases[] = {
        {sand, 3, 0.8f}, {sand, 2, 0.8f},  // 2 is not above 2
        {sand, 5, 0.6f}, {rock, 5, 0.7f}, {sand, 9, 0.5f}, {sand, 9, 0.3f},
        {sand, 9, 0.1f}, {sand, 9, 0.0f}, {rock, 9, 0.1f},
    };
    for (const Case& c : cases) {
        // The contact is filled in by hand and passed straight to the handler, so speed and
        // surface are exact and no physics is involved.
        Collision hit;
        hit.gameObject = c.other;
        hit.relativeVelocity = {0, 0, c.speed};
        skin->OnCollisionEnter(hit);
        EXPECT_NEAR(skin->_SandDissolve, c.sandAfter, 1e-5f) << c.other->name() << " at " << c.speed;
    }
    // An amount far above the range is held at 1.
    skin->UpdateBloodDissolve(7);
    EXPECT_EQ(skin->_BloodDissolve, 1.0f);
}

TEST_F(SharkSkinLevelTest, ALandedBiteBloodiesTheSkin) {
    MakePool();
    SharkCombat::AddJawSpring(*shark);
    // No sea washing in this test: the skin hears of no shark.
    auto* skin = shark->_rigidbody->gameObject()->AddComponent<SharkSkin>();
    // An empty callback takes the place of the blood effect, so the bite can call it without
    // anything being spawned.
    shark->_combat.blood = [](Vector3) {};
    auto* people = GameObject::Create("Population")->AddComponent<NPCManager>();
    // The population needs the shark before the frames below are stepped.
    people->SetShark(shark);
    Step(3);
    shark->_combat._startSpring = 0;
    shark->_combat._spring = 10;
    people->Spawner._NPCPrefabs.emplace_back(GameObject::CreateTemplate("Person")->AddComponent<NPC>());
    auto* point = GameObject::Create("Point")->AddComponent<NPCPoint>();
    // One unit below the jaw, so the person stands within reach of the bite.
    point->transform()->SetPosition(shark->_combat._jawSpring->transform()->position() - Vector3(0, 1, 0));
    // Entered in the list of spawned people by hand, since the spawner is called directly here.
    people->SpawnedNPC.emplace_back(people->Spawner.SpawnNPC(point));
    // Shows that the blood seen at the end comes from the bite and not from the setup.
    EXPECT_EQ(skin->_BloodDissolve, 0.0f);
    Tap(KeyCode::E);
    // Gives the bite a full second to land after the key press; one landed bite raises the blood
    // to 0.8.
    Simulate(1.0f);
    EXPECT_NEAR(skin->_BloodDissolve, 0.8f, 1e-6f);
}

}  // namespace
}  // namespace tb::game::test
