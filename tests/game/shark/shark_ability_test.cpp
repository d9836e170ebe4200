/*
 * Drives the shark's gadgets with real key presses and reads back the charge, the deployment timer
 * and the shark's own flags. Apart from the rocket flight test, which builds its own rockets, the
 * tests begin with Fit: it makes the pool, gives the shared HUD instance its widgets and sets the
 * gadget. From then on state moves as frames are stepped: the timer climbs from -0.6 (stowed) past
 * 0.9 (deployed), the gadget acts, the charge falls from 100 and the timer runs back down. A press
 * lasts one frame and a frame is 0.02 s unless a test changes it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "game/foundation/stored_keys.h"
#include "game/level/hud_manager.h"
#include "game/level/quest_manager.h"
#include "game/shark/rocket_instance.h"
#include "game/shark/shark_ability.h"
#include "tests/game/shark/shark_fixture.h"

namespace tb::game {
namespace {

using Abilities = SharkAbility::Abilities;

// The shark in its pool with the display's gadget button, its four icons and its charge ring, and
// a camera looking out over the empty sea.
class SharkAbilityTest : public test::SharkFixture {
protected:
    // MakePool has to come first because it sets the shark that the ability is taken from. The
    // widgets are attached before SetAbility so that its effect on the button, icons and ring can
    // be read, and the closing Step gives the gadget one frame before the test acts.
    SharkAbility* Fit(Abilities gadget) {
        MakePool();
        HUDManager* hud = HUDManager::_instance;
        GameObject* button = GameObject::Create("Ability");
        hud->_abilityButton = button->AddComponent<ui::Button>();
        // Icons are found by position: the tests expect index 1 for the pogo and index 2 for the
        // rocket launcher, so the order of this list matters.
        for (int i = 0; i < 4; ++i)
            hud->_abilityIcons.emplace_back(
                GameObject::Create("Icon", button->transform())->AddComponent<ui::Image>());
        hud->_abiltyFill = GameObject::Create("Charge", button->transform())->AddComponent<ui::Image>();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPositionAndRotation({0, 8, -20}, Quaternion::Euler(-30, 0, 0));
        camera = cam->AddComponent<Camera>();
        ability = shark->GetComponent<SharkAbility>();
        ability->SetAbility(gadget);
        Step();
        return ability;
    }
    // Waits up to 200 frames (4 s) for the shark to be both on land and grounded, since the
    // teleport alone does not settle it. The helper returns void because the fatal assert at its
    // end requires that.
    void Strand() {
        shark->ForceMovePos({0, 2.2f, 62}, 0);
        for (int i = 0; i < 200 && !(shark->_inLand && shark->_grounded); ++i) Step();
        ASSERT_TRUE(shark->_inLand && shark->_grounded);
    }
    void Hold(bool down) { Key(KeyCode::Q, down); }
    void Press() { Tap(KeyCode::Q); }
    bool buttonOn() const { return HUDManager::_instance->_abilityButton->interactable(); }
    // Steps until the gadget is back to fully stowed (at most 'seconds').
    void UntilStowed(float seconds = 3) {
        // Three seconds at 0.02 s give at most 150 frames. The loop ends without complaint when
        // they run out, so a test that depends on the stowed state checks the timer or the charge
        // afterwards.
        for (int i = 0; i < int(seconds / frameTime) && ability->_timer > -0.6f; ++i) Step();
    }

    SharkAbility* ability = nullptr;
    Camera* camera = nullptr;
};

TEST_F(SharkAbilityTest, FittingShowsTheGadgetIconAndAFullCharge) {
    Fit(Abilities::Pogo);
    HUDManager* hud = HUDManager::_instance;
    EXPECT_TRUE(hud->_abilityButton->gameObject()->activeSelf());
    EXPECT_TRUE(hud->_abilityIcons[1]->gameObject()->activeSelf());
    EXPECT_FALSE(hud->_abilityIcons[0]->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(hud->_abiltyFill->fillAmount(), 1.0f);
    ability->SetAbility(Abilities::None);
    EXPECT_FALSE(hud->_abilityButton->gameObject()->activeSelf());
}

// The level's missions fit the gadget the menu stored, once: the order is spent as the level starts.
TEST_F(SharkAbilityTest, LevelStartFitsTheStoredGadgetAndSpendsTheOrder) {
    Fit(Abilities::None);
    StoredSettings::SetInt(StoredKeys::PlayGadget, 3);
    auto book = std::make_shared<MissionBook>();
    book->missions.assign(MissionBook::_questLength, QuestInfo{});
    GameObject* go = GameObject::Create("Quest");
    // Kept inactive while the book and the shark are assigned, so that the manager's start-up code
    // finds both when the object is switched on.
    go->SetActive(false);
    auto* quest = go->AddComponent<QuestManager>();
    quest->_book = book;
    quest->_shark = shark;
    go->SetActive(true);
    Step();
    EXPECT_EQ(ability->_currentAbility, Abilities::RocketLauncher);
    EXPECT_FLOAT_EQ(ability->_abilityValue, 100);
    EXPECT_TRUE(HUDManager::_instance->_abilityIcons[2]->gameObject()->activeSelf());
    // The order is overwritten with 0. The default of -1 tells that apart from a key that was
    // removed.
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::PlayGadget, -1), 0);
}

TEST_F(SharkAbilityTest, HeldBoosterThrustsAndSpendsTwentyASecondThenStows) {
    Fit(Abilities::Booster);
    Simulate(1);
    const Vector3 before = armature()->position();
    Hold(true);
    Simulate(0.4f);  // deployment: from stowed past 0.9
    EXPECT_TRUE(shark->_usingBooster);
    // Sampled once the booster is already thrusting, so the deployment does not blur the rate: 2 s
    // at 20 per second is 40. The tolerance of 1 covers about two frames at 0.4 each.
    const float charge = ability->_abilityValue;
    Simulate(2);
    EXPECT_NEAR(charge - ability->_abilityValue, 40, 1);
    EXPECT_NEAR(HUDManager::_instance->_abiltyFill->fillAmount(), ability->_abilityValue / 100, 1e-4f);
    Vector3 moved = armature()->position() - before;
    // Bobbing at the surface is dropped, leaving the horizontal distance travelled.
    moved.y = 0;
    EXPECT_GT(moved.magnitude(), 10);
    Hold(false);
    UntilStowed();
    EXPECT_FALSE(shark->_usingBooster);
    EXPECT_FLOAT_EQ(ability->_timer, -0.6f);
}

TEST_F(SharkAbilityTest, BoosterTapShorterThanTheDeploymentDeploysThenStopsWithoutFiring) {
    Fit(Abilities::Booster);
    Simulate(0.5f);
    Press();
    // The timer is back at -0.6 when the loop ends, so its peak and any moment of thrust have to
    // be recorded along the way.
    float furthest = ability->_timer;
    bool fired = false;
    for (int i = 0; i < 100; ++i) {
        Step();
        furthest = std::max(furthest, ability->_timer);
        fired = fired || shark->_usingBooster;
    }
    EXPECT_GT(furthest, 0.9f);
    EXPECT_FALSE(fired);
    EXPECT_FALSE(ability->_activateAbility);
    EXPECT_FLOAT_EQ(ability->_timer, -0.6f);
    EXPECT_GT(ability->_abilityValue, 99);
}

// A hitch right after the button is let go carries the timer from out to stowed in one frame.
TEST_F(SharkAbilityTest, BoosterStopsAfterALongFrame) {
    Fit(Abilities::Booster);
    Simulate(0.5f);
    Hold(true);
    for (int i = 0; i < 100 && !shark->_usingBooster; ++i) Step();
    ASSERT_TRUE(shark->_usingBooster);
    Hold(false);
    // The release is seen in a frame of normal length first; the long frame then falls in the
    // middle of the retraction.
    Step();
    frameTime = 0.3;
    Step();
    frameTime = 0.02;
    // Confirms that the single 0.3 s frame, worth fifteen normal ones, really carried the timer
    // below zero. Without that the test would not cover the jump it is about.
    ASSERT_LT(ability->_timer, 0);
    Step(5);
    EXPECT_FALSE(shark->_usingBooster);
}

TEST_F(SharkAbilityTest, PogoPressInTheWaterDoesNothing) {
    Fit(Abilities::Pogo);
    Simulate(1);
    ASSERT_TRUE(shark->_inWater);
    EXPECT_FALSE(buttonOn());
    // The key does not go through the on-screen button, so the refusal is checked here separately
    // from the disabled button above.
    Press();
    Simulate(1);
    EXPECT_FALSE(ability->_activateAbility);
    EXPECT_FLOAT_EQ(ability->_timer, -0.6f);
    EXPECT_FLOAT_EQ(ability->_abilityValue, 100);
}

// Held still (the opening tour, the end of a level) the shark cannot use any gadget.
TEST_F(SharkAbilityTest, HeldStillSharkCannotUseItsGadget) {
    Fit(Abilities::Booster);
    shark->_static = true;
    // The pogo is left out because it already refuses to work in the water, which would hide the
    // effect of holding the shark still.
    for (Abilities gadget : {Abilities::Booster, Abilities::RocketLauncher, Abilities::OxygenTank}) {
        ability->SetAbility(gadget);
        Hold(true);
        Simulate(1);
        // Letting go between gadgets makes the next Hold a fresh press.
        Hold(false);
        Step();
        EXPECT_FALSE(buttonOn()) << int(gadget);
        EXPECT_FALSE(ability->_activateAbility) << int(gadget);
        EXPECT_FLOAT_EQ(ability->_abilityValue, 100) << int(gadget);
    }
}

TEST_F(SharkAbilityTest, PogoJumpsTwicePerChargeFromTheSand) {
    Fit(Abilities::Pogo);
    // A burst over well before the legs are back in, so a jump's cost cannot hang on its length.
    for (ParticleSystem* burst : ability->PogoParticles) {
        burst->duration = 0.05f;
        burst->startLifetimeMin = burst->startLifetimeMax = 0.05f;
    }
    Strand();
    // The charge left after each jump: 100 - 50 = 50, then 50 - 50 = 0.
    for (float expected : {50.0f, 0.0f}) {
        // The second jump has to wait until the shark has landed and the button is enabled again,
        // for up to 2 s.
        for (int i = 0; i < 100 && !(shark->_grounded && buttonOn()); ++i) Step();
        ASSERT_TRUE(buttonOn());
        const float ground = armature()->position().y;
        Press();
        float highest = ground;
        for (int i = 0; i < 60; ++i) {
            Step();
            highest = std::max(highest, armature()->position().y);
        }
        EXPECT_GT(highest - ground, 2) << "charge before: " << expected + 50;
        UntilStowed();
        // One jump costs 50 however long the legs stay out and retract.
        EXPECT_FLOAT_EQ(ability->_abilityValue, expected);
    }
    // Two seconds let the shark come to rest on the sand, so the disabled button is due to the
    // empty charge and not to being airborne.
    Simulate(2);
    EXPECT_FALSE(buttonOn());
    Press();
    Step(10);
    EXPECT_FALSE(ability->_activateAbility);
}

TEST_F(SharkAbilityTest, RocketWithNothingUnderTheCrosshairGoesTwoHundredAhead) {
    Fit(Abilities::RocketLauncher);
    Simulate(0.5f);
    Press();  // deploys and mounts a rocket; this press never fires
    Step();
    // Fetched before firing, because the ability lets go of its rocket once it is launched.
    GameObject* rocketGo = ability->_currentRocket;
    ASSERT_TRUE(rocketGo);
    RocketInstance* rocket = rocketGo->GetComponent<RocketInstance>();
    EXPECT_FALSE(rocket->flying());
    Simulate(0.5f);
    EXPECT_FLOAT_EQ(ability->_timer, 1.01f);  // held out until fired
    Press();
    ASSERT_TRUE(rocket->flying());
    const Transform* cam = camera->transform();
    const Vector3 expected = cam->position() + cam->forward() * 200;
    EXPECT_LT(Vector3::Distance(rocket->_e, expected), 1e-3f);
    EXPECT_EQ(rocket->_n, Vector3::up());
    UntilStowed();
    // One shot costs the whole charge of 100.
    EXPECT_FLOAT_EQ(ability->_abilityValue, 0);
    EXPECT_FALSE(ability->_currentRocket);
}

// The flight lasts distance / speed, however far; a target at the rocket itself still lands (next
// frame) instead of dividing by a zero distance.
TEST_F(SharkAbilityTest, RocketFlightTakesDistanceOverSpeed) {
    MakePool();
    // At 100 units per second these take 1.5 s (75 frames), 0.4 s (20 frames) and, for the zero
    // distance, a single frame.
    for (float distance : {150.0f, 40.0f, 0.0f}) {
        GameObject* go = GameObject::Create("Rocket");
        go->transform()->SetPosition({0, 30, 0});
        GameObject* blast = GameObject::Create("Explosion", go->transform());
        blast->SetActive(false);
        auto* rocket = go->AddComponent<RocketInstance>();
        rocket->_explosion = blast->transform();
        // Turns false once the rocket is destroyed, which ends the loop below; the raw pointer is
        // read only while this still holds.
        Ref<GameObject> alive = go;
        rocket->Initiate({0, 30, distance}, Vector3::up());
        int frames = 0;
        while (alive && frames < 1000) {
            Step();
            ++frames;
            if (alive) {
                EXPECT_TRUE(std::isfinite(go->transform()->position().z)) << distance;
            }
        }
        EXPECT_NEAR(frames * frameTime, std::max(distance / 100.0f, 0.02f), 0.021f) << distance;
        // The blast began as a child of the rocket and is still readable here, so it must have
        // been detached before the rocket was destroyed. It ends up 0.03 above the target point.
        EXPECT_TRUE(blast->activeSelf());
        EXPECT_LT(Vector3::Distance(blast->transform()->position(), {0, 30.03f, distance}), 1e-3f);
    }
}

TEST_F(SharkAbilityTest, OxygenTankSpendsNothingInTheWaterAndClosesWhenEmpty) {
    Fit(Abilities::OxygenTank);
    Simulate(1);
    Press();
    Simulate(2);
    ASSERT_TRUE(shark->_inWater);
    EXPECT_TRUE(shark->_usingOxygenTank);
    EXPECT_FLOAT_EQ(ability->_abilityValue, 100);
    Strand();
    Simulate(1);
    // The tank spends 8 per second on land. The tolerance leaves room for land time that passes
    // while Strand waits for the shark to settle.
    EXPECT_NEAR(ability->_abilityValue, 100 - 8 * 1.0f, 1.5f);
    EXPECT_FLOAT_EQ(shark->o2Health, 100);  // the tank holds the oxygen on land
    // A frame that spends exactly the last of the charge closes the tank there and then.
    frameTime = 1.0 / 32;
    // With a frame of 1/32 s this is 0.25, which a float holds exactly, so the subtraction gives a
    // true zero and the exact comparison below can be used.
    ability->_abilityValue = 8 * float(frameTime);
    Step();
    EXPECT_EQ(ability->_abilityValue, 0);
    EXPECT_FALSE(shark->_usingOxygenTank);
    EXPECT_FALSE(ability->_activateAbility);
}

TEST_F(SharkAbilityTest, TankPressedAgainCloses) {
    Fit(Abilities::OxygenTank);
    Press();
    Simulate(1);
    ASSERT_TRUE(shark->_usingOxygenTank);
    Press();
    // Closing takes effect in the frame of the press, while the retraction still has to run.
    EXPECT_FALSE(shark->_usingOxygenTank);
    UntilStowed();
    EXPECT_FLOAT_EQ(ability->_timer, -0.6f);
}

}  // namespace
}  // namespace tb::game
