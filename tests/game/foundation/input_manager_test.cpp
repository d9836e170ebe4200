/*
 * Feeds raw key, touch and mouse events into the input system and checks what the game's input
 * wrapper reports after one engine step. Events passed to one Frame call share a frame, which
 * matters for presses and for movement measured between frames. The look tests vary the first
 * argument of RStick, which selects the screen region or mouse rule that applies.
 */
#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "game/foundation/input_manager.h"
#include "tests/engine/input/input_fixture.h"

namespace tb::game {
namespace {

using Type = InputEvent::Type;

class InputManagerTest : public test::InputFixture {
protected:
    // The events are all queued before the single Step, so queries made afterwards see their
    // combined effect.
    void Frame(std::initializer_list<InputEvent> events) {
        for (const InputEvent& e : events) Input::Feed(e);
        Step();
    }
};

TEST_F(InputManagerTest, ButtonModesAndUnknownTypeMeansReleased) {
    auto space = int(KeyCode::Space);
    Frame({{.type = Type::Key, .code = space, .down = true}});
    EXPECT_TRUE(InputManager::JumpInput(InputManager::InputType::GetButtonDown));
    EXPECT_TRUE(InputManager::JumpInput(InputManager::InputType::GetButton));
    // A type value of 5 is answered with "not held": false while Space is down, and true after the
    // release below.
    EXPECT_FALSE(InputManager::ButtonInput("Jump", static_cast<InputManager::InputType>(5)));
    Frame({{.type = Type::Key, .code = space, .down = false}});
    EXPECT_FALSE(InputManager::JumpInput(InputManager::InputType::GetButton));
    EXPECT_TRUE(InputManager::ButtonInput("Jump", static_cast<InputManager::InputType>(5)));
}

TEST_F(InputManagerTest, StickIsRawAndUnsmoothed) {
    Frame({{.type = Type::Key, .code = int(KeyCode::D), .down = true}});
    // The full 1 is expected in the very frame of the key press; a smoothed axis would still be on
    // its way there.
    EXPECT_EQ(InputManager::LStick(), Vector2(1, 0));
}

TEST_F(InputManagerTest, TouchLookCountsOnlyFingersInsideTheRegion) {
    Input::SetMobilePlatform(true);
    // With this size the half-width line is at x = 400 and the upper region begins above 600 /
    // 1.7, about 353.
    Display::SetSize(800, 600);
    // Two fingers right of the half-width line, one exactly on it.
    Frame({{.type = Type::TouchDown, .code = 1, .position = {500, 100}},
           {.type = Type::TouchDown, .code = 2, .position = {700, 500}},
           {.type = Type::TouchDown, .code = 3, .position = {400, 100}}});
    // Movement is the change since the previous frame, so the touches had to land in a frame of
    // their own. The fingers move by (30, 7), (6, 0) and (0, 30).
    Frame({{.type = Type::TouchMove, .code = 1, .position = {530, 107}},
           {.type = Type::TouchMove, .code = 2, .position = {706, 500}},
           {.type = Type::TouchMove, .code = 3, .position = {400, 130}}});
    Vector2 look = InputManager::RStick(0, 2.0f);
    // Horizontal movement is divided by 3 and vertical by 3.5, then both are multiplied by the
    // sensitivity 2, giving 24 and 4. Had the finger on the line counted, its 30 would have raised
    // y to about 21.
    EXPECT_NEAR(look.x, (30 + 6) / 3.0f * 2, 1e-4f);
    EXPECT_NEAR(look.y, 7 / 3.5f * 2, 1e-4f);
    // The top-right quarter sees only finger 2; the upper part (y > 600 / 1.7) sees only finger 2 too.
    EXPECT_NEAR(InputManager::RStick(1, 1).x, 2.0f, 1e-4f);
    EXPECT_NEAR(InputManager::RStick(3, 1).x, 2.0f, 1e-4f);
    // A region number with no rule gives no look at all, even while fingers are moving.
    EXPECT_EQ(InputManager::RStick(7, 1), Vector2(0, 0));
}

TEST_F(InputManagerTest, DesktopLookNeedsTheRightButtonExceptForTheFollowCamera) {
    Frame({{.type = Type::MouseMove, .position = {10, 10}, .delta = {20, -10}}});
    Vector2 mouse{Input::GetAxisRaw("Mouse X"), Input::GetAxisRaw("Mouse Y")};
    // If the axes read zero, the zero expected from mode 2 below would prove nothing.
    ASSERT_NE(mouse, Vector2(0, 0));
    EXPECT_EQ(InputManager::RStick(0, 1), mouse);
    EXPECT_EQ(InputManager::RStick(2, 1), Vector2(0, 0));
    // The delta repeats the first frame's, so the reading saved in mouse is still the right one to
    // compare with, scaled by 0.5.
    Frame({{.type = Type::MouseButton, .code = 1, .down = true},
           {.type = Type::MouseMove, .position = {30, 0}, .delta = {20, -10}}});
    EXPECT_EQ(InputManager::RStick(2, 0.5f), mouse * 0.5f);
}

}  // namespace
}  // namespace tb::game
