/*
 * Checks the path from device events to the buttons, axes and touches that the game reads, then
 * the parsing and merging of binding files. The engine tests queue events through the sim
 * functions, call Step to apply them and read the frame's state from Input; nothing queued is
 * visible before that Step. Keys, buttons and sticks keep their state until another event changes
 * it, while mouse motion lasts one frame. The InputBindingsTest cases need no engine: they pass
 * JSON text to the parser and inspect the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/input/input.h"
#include "engine/input/input_bindings.h"
#include "tests/engine/input/input_fixture.h"

namespace tb {
namespace {

using test::InputFixture;
namespace sim = SimulatedInput;

// The three readings expected from one button in one frame; what labels the frame in failure
// messages.
struct ButtonFrame {
    const char* what;
    bool down, held, up;
};

void ExpectButton(std::string_view name, const ButtonFrame& f) {
    EXPECT_EQ(Input::GetButtonDown(name), f.down) << f.what;
    EXPECT_EQ(Input::GetButton(name), f.held) << f.what;
    EXPECT_EQ(Input::GetButtonUp(name), f.up) << f.what;
}

TEST_F(InputFixture, ButtonModesFollowPressHoldAndRelease) {
    sim::Key(KeyCode::Space, true);
    Step();
    // Down is true for the first frame only, and up comes in the first frame in which held is
    // already false.
    ExpectButton("Jump", {"first frame", true, true, false});
    Step();
    ExpectButton("Jump", {"still held", false, true, false});
    sim::Key(KeyCode::Space, false);
    Step();
    ExpectButton("Jump", {"released", false, false, true});
    Step();
    ExpectButton("Jump", {"idle", false, false, false});
}

TEST_F(InputFixture, TapInsideOneFrameIsNotLost) {
    // Press and release both arrive before the Step, so looking only at the final key state would
    // miss the tap. The press is reported in this frame with held true, and the release is put off
    // to the next.
    sim::Key(KeyCode::E, true);
    sim::Key(KeyCode::E, false);
    Step();
    ExpectButton("Attack", {"tap frame", true, true, false});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
    Step();
    ExpectButton("Attack", {"after tap", false, false, true});
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
}

TEST_F(InputFixture, SecondSourceOfAHeldButtonIsNoNewPress) {
    sim::MouseButton(0, true);
    Step();
    // Attack is bound to both the left mouse button and E. It counts as held while either is down,
    // so only the step from no source to one is a press.
    sim::Key(KeyCode::E, true);
    Step();
    ExpectButton("Attack", {"mouse then key", false, true, false});
    // Letting go of one source is no release while the other still holds the button.
    sim::MouseButton(0, false);
    Step();
    ExpectButton("Attack", {"key still held", false, true, false});
}

TEST_F(InputFixture, DefaultBindingsCoverTheGamesActions) {
    struct Case {
        const char* button;
        InputEvent press;
    };
    using T = InputEvent::Type;
    const Case cases[] = {
        {"Jump", {.type = T::PadButton, .code = int(GamepadButton::A), .down = true}},
        {"Attack", {.type = T::PadAxis, .code = int(GamepadAxis::RightTrigger), .value = 0.9f}},
        {"BreakFree", {.type = T::Key, .code = int(KeyCode::F), .down = true}},
        {"Ability", {.type = T::MouseButton, .code = 1, .down = true}},
        {"Cancel", {.type = T::Key, .code = int(KeyCode::Escape), .down = true}},
        {"Cancel", {.type = T::PadButton, .code = int(GamepadButton::Start), .down = true}},
    };
    for (auto& c : cases) {
        // Clears what the previous case left held. Without it the second Cancel case would find
        // the button already down from Escape and see no new press.
        Input::Reset();
        sim::Send(c.press);
        Step();
        EXPECT_TRUE(Input::GetButtonDown(c.button)) << c.button;
    }
}

TEST_F(InputFixture, KeysAndArrowsSteerAndTheStrongestSourceWins) {
    sim::Key(KeyCode::W, true);
    sim::Key(KeyCode::LeftArrow, true);
    Step();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    // Opposite keys cancel; a stick then takes over instead of being masked.
    sim::Key(KeyCode::RightArrow, true);
    // The opposite arrows add up to 0. The stick reads (0.6 - 0.15) / 0.85 = 0.53 after the dead
    // zone, which is now the strongest source.
    sim::PadAxis(GamepadAxis::LeftX, 0.6f);
    Step();
    EXPECT_GT(Input::GetAxisRaw("Horizontal"), 0.5f);
}

TEST_F(InputFixture, StickDeadZoneIsRadialAndRescaled) {
    struct Case {
        float x, y, expectX, expectY;
    };
    // Past the edge at 0.15 the length is stretched to fill 0 to 1: 0.575 becomes 0.425 / 0.85 =
    // 0.5. The dead zone is measured on the length of (x, y), not on each axis alone.
    const Case cases[] = {
        {0.10f, 0.00f, 0, 0},     // a resting thumb
        {0.10f, 0.10f, 0, 0},     // |(0.1, 0.1)| = 0.141 is still inside the circle
        {0.15f, 0.00f, 0, 0},     // the edge
        {1.00f, 0.00f, 1, 0},     // full deflection still reads 1
        {0.00f, -1.0f, 0, -1},    // pulled back
        {0.575f, 0.0f, 0.5f, 0},  // halfway between the edge and full
    };
    for (auto& c : cases) {
        // Both axes are sent in each case because a stick axis keeps its last value.
        sim::PadAxis(GamepadAxis::LeftX, c.x);
        sim::PadAxis(GamepadAxis::LeftY, c.y);
        Step();
        EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.expectX, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(Input::GetAxisRaw("Vertical"), c.expectY, 1e-4f) << c.x << "," << c.y;
    }
}

TEST_F(InputFixture, MouseMotionIsARawAxisForOneFrame) {
    // Motion within a frame adds up, 6 + 4 across and -2 + 0 down, while the position is simply
    // the latest one.
    sim::MouseMove({400, 300}, {6, -2});
    sim::MouseMove({404, 300}, {4, 0});
    Step();
    EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), 1.0f, 1e-6f);  // 10 pixels at 0.1
    EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), -0.2f, 1e-6f);
    EXPECT_EQ(Input::mousePosition(), Vector2(404, 300));
    Step();
    // No event is needed to clear the motion; a frame without movement reads 0.
    EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
}

// Each device has its own look sensitivity and vertical inversion; steering sticks are left alone.
TEST_F(InputFixture, LookTuningScalesAndInvertsEachDeviceApart) {
    struct Case {
        LookTuning tuning;
        float mouseX, mouseY, padX, padY;
    };
    // Mouse motion of (10, 5) at 0.1 gives (1, 0.5). The scale applies to both axes, the inversion
    // to the vertical one alone.
    const Case cases[] = {
        {{}, 1.0f, 0.5f, 1, 1},
        {{.mouseScale = 2, .mouseInvertY = true}, 2.0f, -1.0f, 1, 1},
        {{.padScale = 0.5f, .padInvertY = true}, 1.0f, 0.5f, 0.5f, -0.5f},
    };
    // The length of (0.8, 0.8) is 1.13, beyond full deflection, so it is cut to 1 and each axis
    // keeps its share of 0.7071.
    const float diagonal = 0.70710677f;  // (0.8, 0.8) past the radial dead zone, on each axis
    for (const Case& c : cases) {
        Input::SetLookTuning(c.tuning);
        sim::MouseMove({400, 300}, {10, 5});
        // Mouse and stick feed the same axes, so they are read in separate frames: by the second
        // Step the motion has expired and the stick stands alone.
        Step();
        EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), c.mouseX, 1e-5f);
        EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), c.mouseY, 1e-5f);
        sim::PadAxis(GamepadAxis::RightX, 0.8f);
        sim::PadAxis(GamepadAxis::RightY, 0.8f);
        sim::PadAxis(GamepadAxis::LeftY, 0.8f);
        Step();
        EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), c.padX * diagonal, 1e-3f);
        EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), c.padY * diagonal, 1e-3f);
        // The left stick gives (0.8 - 0.15) / 0.85 = 0.76 whatever the look tuning is.
        EXPECT_GT(Input::GetAxisRaw("Vertical"), 0.7f) << "steering is never inverted";
        // Sticks hold their value, so left deflected they would compete with the mouse reading of
        // the next case.
        sim::PadAxis(GamepadAxis::RightX, 0);
        sim::PadAxis(GamepadAxis::RightY, 0);
        sim::PadAxis(GamepadAxis::LeftY, 0);
        Step();
    }
}

TEST_F(InputFixture, TouchesReportMovementSinceTheLastFrame) {
    sim::TouchDown(1, {100, 100});
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // A new touch has no earlier position to measure from, so its movement is zero.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero());

    sim::TouchDown(2, {700, 50});
    sim::TouchMove(1, {105, 98});
    sim::TouchMove(1, {110, 95});
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Measured from the position at the last frame, (100, 100), to the latest one, (110, 95),
    // across both moves.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -5));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    sim::TouchUp(1, {112, 95});
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The lift carries a last position of its own, and the 2 pixels to it still count in the Ended
    // frame.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(2, 0));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    // An ended touch is listed for one frame and then removed, which moves finger 2 from index 1
    // to index 0. Code that follows a finger must use fingerId, not the index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
}

TEST_F(InputFixture, AFingerLiftedWithinOneFrameStillBeganAndEnded) {
    sim::TouchDown(4, {10, 10});
    sim::TouchUp(4, {10, 10});
    Step();
    // As with a key tap, the two events are spread over two frames: Began now, Ended in the next,
    // and gone in the third.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFixture, APhoneTakesTouchesOnlyFromThePointerDevices) {
    Input::SetMobilePlatform(true);
    int heard = 0;
    // The listener counts into a local variable by reference, so it has to be removed before that
    // variable goes out of scope.
    const int listener = Input::AddEventListener([&](const InputEvent&) { ++heard; });
    sim::Key(KeyCode::Space, true);
    sim::MouseButton(0, true);
    sim::MouseMove({300, 200}, {40, 0});
    sim::TouchDown(1, {100, 100});
    Step();
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButton("Attack"));
    EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 1);
    // Four events were sent and only the touch got through.
    EXPECT_EQ(heard, 1);  // not even the interface hears the dropped devices
    Input::RemoveEventListener(listener);
    // The filter works by key, not by device: Back is let through where Space was dropped.
    sim::Key(KeyCode::Back, true);
    Step();
    EXPECT_TRUE(Input::GetButtonDown("Cancel")) << "the phone's back button pauses and goes back";
    sim::Key(KeyCode::Back, false);
    Step();

    Input::SetMobilePlatform(false);
    // Sent again because the earlier press was dropped, not kept for later.
    sim::Key(KeyCode::Space, true);
    Step();
    EXPECT_TRUE(Input::GetButton("Jump"));
}

TEST_F(InputFixture, LosingTheGamepadReleasesItsControls) {
    sim::PadConnected(true);
    sim::PadButton(GamepadButton::A, true);
    sim::PadAxis(GamepadAxis::LeftX, 1.0f);
    Step();
    EXPECT_TRUE(Input::GetButton("Jump"));
    // No release events are sent for A or the stick, so the disconnect itself has to let go of
    // them.
    sim::PadConnected(false);
    Step();
    EXPECT_FALSE(Input::gamepadConnected());
    // The loss appears as an ordinary release, so code waiting for the up frame still gets it.
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputFixture, UnknownNamesReadAsNothingAndAreLoggedOnce) {
    LogCapture log;
    Step();
    // Reads the same name twice to show that the message is tied to the name, not to each read.
    EXPECT_EQ(Input::GetAxisRaw("Steer"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Steer"), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown("Fire1"));
    EXPECT_EQ(log.Count("no axis named 'Steer'"), 1);
    EXPECT_EQ(log.Count("no button named 'Fire1'"), 1);
}

// A message gives the file, then the path to the field with its list index, then the problem.
TEST(InputBindingsTest, BadFilesNameTheFieldAndTheProblem) {
    struct Case {
        const char* json;
        const char* error;
    };
    // 4294967296 is 2 to the power 32 and would become 0, a valid button, if cut to 32 bits before
    // the range check. A dead zone of 1 is excluded because the rescaling divides by 1 minus its
    // size.
    const Case cases[] = {
        {"{", "keys.json: (file): not valid JSON"},
        {R"({"buttons": [{"name": "Jump", "keys": ["Spce"]}]})",
         "keys.json: buttons[0].keys[0]: unknown key 'Spce'"},
        {R"({"axes": [{"negative": ["A"]}]})", "keys.json: axes[0].name: missing"},
        {R"({"axes": [{"name": "H", "gamepad": "LeftZ"}]})", "axes[0].gamepad: unknown gamepad axis 'LeftZ'"},
        {R"({"buttons": [{"name": "B", "mouse": [3]}]})", "buttons[0].mouse[0]: must be a mouse button"},
        {R"({"buttons": [{"name": "B", "mouse": [4294967296]}]})",
         "buttons[0].mouse[0]: must be a mouse button"},
        {R"({"buttons": [{"name": "B", "gamepad": ["LeftX"]}]})", "unknown gamepad button 'LeftX'"},
        {R"({"dead_zone": 1.5})", "dead_zone: must be at least 0 and below 1"},
        {R"({"buttons": {}})", "keys.json: buttons: expected a list"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseInputBindings(c.json, "keys.json", error)) << c.json;
        // Looks for the text anywhere in the message, so some cases leave out the file name.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(InputBindingsTest, AFileReplacesTheDefaults) {
    std::string error;
    auto b = ParseInputBindings(
        R"({"dead_zone": 0.2, "buttons": [{"name": "Jump", "keys": ["J"], "gamepad": ["LeftTrigger"]}]})",
        "x", error);
    // Stops the test here on failure, since the lines below dereference b.
    ASSERT_TRUE(b) << error;
    EXPECT_FLOAT_EQ(b->deadZone, 0.2f);
    ASSERT_TRUE(b->FindButton("Jump"));
    EXPECT_EQ(b->FindButton("Jump")->keys, std::vector{KeyCode::J});
    // A trigger listed among a button's gamepad controls is stored apart from the ordinary pad
    // buttons, as an axis.
    EXPECT_EQ(b->FindButton("Jump")->triggers, std::vector{GamepadAxis::LeftTrigger});
    // Nothing is filled in from the defaults: an action the file leaves out does not exist.
    EXPECT_FALSE(b->FindAxis("Horizontal"));
}

TEST(InputBindingsTest, PlayerBindingsReplaceOnlyTheActionsTheyName) {
    std::string error;
    auto player = ParseInputBindings(
        R"({"axes": [{"name": "Vertical", "negative": ["K"], "positive": ["I"]}],
            "buttons": [{"name": "Dash", "keys": ["G"]}]})",
        "bindings.json", error);
    ASSERT_TRUE(player) << error;
    // Entries are matched by name. Vertical takes the place of the default entry, and Dash, a new
    // name, is added.
    InputBindings merged = MergeInputBindings(DefaultInputBindings(), *player);
    ASSERT_TRUE(merged.FindAxis("Vertical"));
    EXPECT_EQ(merged.FindAxis("Vertical")->positive, std::vector{KeyCode::I});
    EXPECT_FALSE(merged.FindAxis("Vertical")->gamepad) << "a rebound action is the player's whole entry";
    ASSERT_TRUE(merged.FindAxis("Horizontal"));
    EXPECT_EQ(merged.FindAxis("Horizontal")->positive,
              DefaultInputBindings().FindAxis("Horizontal")->positive);
    EXPECT_TRUE(merged.FindButton("Dash"));
    // The count is unchanged, so the rebound axis was replaced and not listed twice.
    EXPECT_EQ(merged.axes.size(), DefaultInputBindings().axes.size());
}

TEST(InputBindingsTest, ConflictsNameTheControlAndBothActions) {
    std::string error;
    auto b = ParseInputBindings(
        R"({"axes": [{"name": "Horizontal", "negative": ["A"], "positive": ["E"]}],
            "buttons": [{"name": "Attack", "keys": ["E"], "gamepad": ["X"]},
                        {"name": "Ability", "keys": ["Q"], "gamepad": ["X"]},
                        {"name": "Jump", "keys": ["Space"]}]})",
        "x", error);
    // Shared controls are no parse error; finding them is a separate step on the parsed bindings.
    ASSERT_TRUE(b) << error;
    // The comparison runs across axes and buttons together, so E clashes between one of each.
    // Controls used once, such as Space, are not listed.
    EXPECT_EQ(InputBindingConflicts(*b),
              (std::vector<std::string>{"key 'E': Horizontal and Attack", "pad 'X': Attack and Ability"}));
}

TEST(InputBindingsTest, PlayerFileFollowsTheConfigFolder) {
    // A null pointer means that the variable is unset, which is different from being empty.
    struct Case {
        const char* xdg;
        const char* home;
        std::string path;
    };
    // Copies the value into a string, because a later setenv may invalidate the pointer that
    // getenv returned.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // Serves both to set up each case and to put the old values back; an empty optional removes
    // the variable.
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    // The environment belongs to the whole process, so the values are kept here and restored for
    // the tests that run later.
    const auto savedHome = saved("HOME"), savedConfig = saved("XDG_CONFIG_HOME");
    // An absolute config folder is used as it is, a relative or unset one falls back to .config
    // under the home folder, and with neither variable the path is empty.
    for (const Case& c : {Case{"/cfg", "/home/p", "/cfg/tidebite/bindings.json"},
                          Case{nullptr, "/home/p", "/home/p/.config/tidebite/bindings.json"},
                          Case{"relative", "/home/p", "/home/p/.config/tidebite/bindings.json"},
                          Case{nullptr, nullptr, ""}}) {
        restore("XDG_CONFIG_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        restore("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
        // EXPECT lets the loop go on after a mismatch, so the restoring lines below are still
        // reached.
        EXPECT_EQ(PlayerBindingsPath(), c.path) << (c.xdg ? c.xdg : "-");
    }
    restore("XDG_CONFIG_HOME", savedConfig);
    restore("HOME", savedHome);
}

}  // namespace
}  // namespace tb
