/*
 * Runs a two-layer controller on the hips bone and judges it by the hips' x once simulated time
 * has passed. SetUp gives the clips clearly different x levels (Idle 0, Walk 0 to 4, Hit 8, Shake
 * 20), so a single number shows which state is playing and how far a blend has come. The tests ask
 * for a state or a weight, advance with Step or Simulate, and then read the pose.
 */
#include "engine/anim/animation_controller.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/anim/anim_test_rig.h"

namespace tb::test {
namespace {

class ControllerTest : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        auto desc = std::make_shared<AnimatorControllerDesc>();
        // Idle is named as the start state although Walk is pushed first, so the opening check
        // shows that the name decides and not the order.
        AnimatorLayerDesc base{"Base", 1, {}, "Idle"};
        base.states.push_back({"Walk", Slide("Walk", 0, 4, 2), 1, true, "", 0.1f});
        base.states.push_back({"Idle", Hold("Idle", 0), 1, true, "", 0.1f});
        // Hit is the state with a follow-up: 0.5 s at x 8, then a 0.2 s fade to Idle.
        base.states.push_back({"Hit", Hold("Hit", 8, 0.5f, WrapMode::Once), 1, false, "Idle", 0.2f});
        // This layer names no start state, yet at full weight the hips reach 20, so its single
        // state plays without being asked for.
        AnimatorLayerDesc shake{"Shake", 0, {}, ""};
        shake.states.push_back({"Shake", Hold("Shake", 20), 1, true, "", 0.1f});
        desc->layers = {base, shake};
        controller = person->AddComponent<AnimationController>();
        controller->SetController(desc);
    }
    float HipsX() const { return hips->localPosition().x; }
    AnimationController* controller = nullptr;
};

TEST_F(ControllerTest, LayerWeightsOverrideTheLayersBelow) {
    EXPECT_EQ(controller->layerCount(), 2);
    EXPECT_EQ(controller->GetLayerIndex("Shake"), 1);
    EXPECT_EQ(controller->GetLayerIndex("Nope"), -1);
    EXPECT_TRUE(controller->IsInState(0, "Idle"));
    Step();
    EXPECT_NEAR(HipsX(), 0.0f, 1e-4f);  // the shake layer starts at weight 0

    struct Case {
        float set, expectedWeight, expectedX;
    };
    // Idle gives 0 and Shake 20, so weight 0.25 yields 0.75 * 0 + 0.25 * 20 = 5. Weights outside
    // 0..1 are clamped: 1.7 reads back as 1 and -1 as 0.
    const Case cases[] = {{0.25f, 0.25f, 5.0f}, {1.0f, 1.0f, 20.0f}, {1.7f, 1.0f, 20.0f}, {-1, 0, 0}};
    for (const Case& c : cases) {
        controller->SetLayerWeight(1, c.set);
        Step();
        EXPECT_FLOAT_EQ(controller->GetLayerWeight(1), c.expectedWeight) << c.set;
        EXPECT_NEAR(HipsX(), c.expectedX, 1e-3f) << c.set;
    }
    controller->SetLayerWeight(0, 0.2f);
    EXPECT_FLOAT_EQ(controller->GetLayerWeight(0), 1.0f);  // the base layer always counts fully
}

TEST_F(ControllerTest, CrossFadeInFixedAndNormalisedTime) {
    controller->Play("Walk");
    Simulate(0.5f);  // hips at 1 of 0..4 over 2 s
    controller->CrossFadeInFixedTime("Idle", 0.5f);
    EXPECT_TRUE(controller->IsInTransition(0));
    Simulate(0.25f);
    // Halfway: walk at 0.75 s (x 1.5) half and half with idle (x 0).
    EXPECT_NEAR(HipsX(), 0.75f, 0.1f);
    Simulate(0.3f);
    EXPECT_FALSE(controller->IsInTransition(0));
    EXPECT_TRUE(controller->IsInState(0, "Idle"));

    // Normalised: a quarter of the current state's length (Idle lasts 1 s).
    controller->CrossFade("Walk", 0.25f);
    Simulate(0.2f);
    EXPECT_TRUE(controller->IsInTransition(0));
    // 0.3 s in total is past 0.25 * 1 s. Measured against Walk's 2 s, the fade would last 0.5 s
    // and still be running here.
    Simulate(0.1f);
    EXPECT_FALSE(controller->IsInTransition(0));
    EXPECT_TRUE(controller->IsInState(0, "Walk"));
    // Walk's clock starts with the fade, not after it: 0.3 s of its 2 s is 0.15.
    EXPECT_NEAR(controller->currentNormalizedTime(0), 0.3f / 2, 0.02f);
}

TEST_F(ControllerTest, AJoltSettlesBackToItsNextState) {
    controller->CrossFadeInFixedTime("Hit", 0.02f);
    Simulate(0.1f);
    EXPECT_TRUE(controller->IsInState(0, "Hit"));
    EXPECT_NEAR(HipsX(), 8.0f, 1e-3f);
    Simulate(0.8f);  // ends at 0.5 s, then 0.2 s back to Idle
    EXPECT_TRUE(controller->IsInState(0, "Idle"));
    EXPECT_NEAR(HipsX(), 0.0f, 1e-3f);
}

TEST_F(ControllerTest, DisabledControllerHoldsItsPoseAndUnknownStatesAreReported) {
    controller->Play("Walk");
    Simulate(0.5f);
    controller->SetEnabled(false);
    float held = HipsX();
    Simulate(0.5f);
    EXPECT_EQ(HipsX(), held);
    controller->SetEnabled(true);
    // Half a second of Walk adds about 1 to x, well above the 0.4 asked for.
    Simulate(0.5f);
    EXPECT_GT(HipsX(), held + 0.4f);

    LogCapture log;
    controller->CrossFadeInFixedTime("Fly", 0.1f);
    EXPECT_TRUE(log.Contains("AnimationController on 'Person' has no state 'Fly'"));
    // A request for an unknown state leaves the current one running.
    EXPECT_TRUE(controller->IsInState(0, "Walk"));
}

}  // namespace
}  // namespace tb::test
