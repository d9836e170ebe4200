/*
 * Checks how on-screen sticks and buttons combine with simulated device input when the game
 * queries Input. A control counts from Show, which registers it, until Hide or its destruction.
 * The tests put pointers or touches on the controls, call Step to run a frame, and then read axes
 * and buttons by name.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/input/onscreen_controls.h"
#include "tests/engine/input/input_fixture.h"

namespace tb {
namespace {

using test::InputFixture;
namespace sim = SimulatedInput;

// Two sticks side by side, 100 pixels across, both publishing Horizontal and Vertical.
class OnScreenFixture : public InputFixture {
protected:
    VirtualJoystick first{{100, 100}, 50};
    VirtualJoystick second{{400, 100}, 50};

    // Drags a stick so it reads 'x' along Horizontal (outside the dead zone, after rescaling).
    static void Deflect(VirtualJoystick& stick, int pointer, std::optional<float> x) {
        if (!x) return;
        // Inverts the stick's dead zone rescaling. With a dead zone of 0.2, a wanted 0.5 becomes
        // 0.5 * 0.8 + 0.2 = 0.6 of the radius, which the stick reads back as 0.5.
        float raw = *x == 0 ? 0 : Mathf::Sign(*x) * (std::fabs(*x) * (1 - stick.deadZone) + stick.deadZone);
        ASSERT_TRUE(stick.PointerDown(pointer, stick.center() + Vector2(raw * stick.radius(), 0)));
    }
};

TEST_F(OnScreenFixture, AxisTakesTheDeviceUnlessAboutZeroElseTheFirstNonZeroStick) {
    struct Case {
        const char* what;
        float padX;                          // the device's stick, before the dead zone
        std::optional<float> first, second;  // nullopt: that stick is hidden
        float expect;
    };
    // The pad's dead zone is 0.15: 0.8 reads (0.8 - 0.15) / 0.85, about 0.765, while 0.1 falls
    // inside it and leaves the axis to the sticks.
    const Case cases[] = {
        {"device wins when it is not zero", 0.8f, 0.5f, -0.4f, (0.8f - 0.15f) / 0.85f},
        {"a resting thumb on the pad does not mask the screen", 0.1f, 0.5f, std::nullopt, 0.5f},
        {"first stick in registration order", 0.0f, 0.3f, -0.7f, 0.3f},
        {"a centred stick is skipped", 0.0f, 0.0f, -0.7f, -0.7f},
        {"hidden sticks do not count", 0.0f, std::nullopt, std::nullopt, 0.0f},
    };
    for (auto& c : cases) {
        // Hiding both sticks lets go of the pointers held since the previous case, without which
        // PointerDown would refuse, and makes the Show order below the registration order.
        first.Hide();
        second.Hide();
        if (c.first) first.Show();
        if (c.second) second.Show();
        Deflect(first, 1, c.first);
        Deflect(second, 2, c.second);
        sim::PadAxis(GamepadAxis::LeftX, c.padX);
        Step();
        EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.expect, 1e-4f) << c.what;
    }
}

TEST_F(OnScreenFixture, ButtonIsTrueInAModeWhenTheDeviceOrAnyScreenButtonIs) {
    VirtualButton a("Attack"), b("Attack");
    a.Show();
    b.Show();
    a.Press();
    Step();
    EXPECT_TRUE(Input::GetButtonDown("Attack"));
    b.Press();
    sim::Key(KeyCode::E, true);
    Step();
    // b went down this frame: the mode answer is an OR, not one merged button.
    EXPECT_TRUE(Input::GetButtonDown("Attack"));
    EXPECT_TRUE(Input::GetButton("Attack"));
    // Releasing a while b stays down makes GetButtonUp and GetButton true on the same frame.
    a.Release();
    Step();
    EXPECT_TRUE(Input::GetButtonUp("Attack"));
    EXPECT_TRUE(Input::GetButton("Attack"));
}

TEST_F(OnScreenFixture, HidingAControlUnregistersItAndDropsItsPress) {
    VirtualButton jump("Jump");
    jump.Show();
    jump.Press();
    Step();
    EXPECT_TRUE(Input::GetButton("Jump"));
    jump.Hide();
    Step();
    EXPECT_FALSE(Input::GetButton("Jump"));
    // The fixture's two sticks exist but were not shown here, so they do not count.
    EXPECT_EQ(OnScreenControls::registeredCount(), 0);
    {
        VirtualButton temporary("Ability");
        temporary.Show();
        EXPECT_EQ(OnScreenControls::registeredCount(), 1);
    }
    EXPECT_EQ(OnScreenControls::registeredCount(), 0);  // destroyed while shown
}

TEST_F(OnScreenFixture, JoystickFollowsItsPointerOnly) {
    first.Show();
    EXPECT_FALSE(first.PointerDown(1, {200, 100})) << "outside the stick's circle";
    ASSERT_TRUE(first.PointerDown(1, {100, 100}));
    EXPECT_FALSE(first.PointerDown(2, {110, 100})) << "already held by pointer 1";
    first.PointerMove(2, {150, 100});
    EXPECT_EQ(first.value(), Vector2::zero()) << "another pointer does not drag it";
    // 200 pixels up on a radius of 50 is four times full travel.
    first.PointerMove(1, {100, 300});
    EXPECT_EQ(first.value(), Vector2(0, 1)) << "clamped to full deflection";
    // An offset of (4, 3) is 5 pixels long, a tenth of the radius.
    first.PointerMove(1, {104, 103});
    EXPECT_EQ(first.value(), Vector2::zero()) << "inside the dead zone";
    first.PointerUp(1);
    EXPECT_FALSE(first.dragging());
    first.Hide();
    EXPECT_FALSE(first.PointerDown(1, {100, 100})) << "hidden sticks take no pointer";
}

TEST_F(OnScreenFixture, JoystickDrivenByTouchesPublishesVertical) {
    first.Show();
    sim::TouchDown(7, {100, 100});
    Step();
    // FollowTouches reads the touches sampled by the Step before it, and the Step after it
    // publishes the stick's value, so a finger's move needs both to reach the axis.
    first.FollowTouches();
    sim::TouchMove(7, {100, 150});
    Step();
    first.FollowTouches();
    Step();
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), 1.0f, 1e-5f);
    sim::TouchUp(7, {100, 150});
    Step();
    first.FollowTouches();
    Step();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

}  // namespace
}  // namespace tb
