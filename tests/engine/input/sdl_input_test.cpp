/*
 * Feeds SDL events through the display and checks what Input and Display report. A test pushes
 * events into SDL's queue, Frame pumps them and steps the engine, and the queries then show the
 * new state. On the way, positions turn from y down to y up, scan codes become key codes, and pad
 * controls become named axes and buttons. The window tests also call Display directly to check
 * focus, pointer capture and window mode.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "engine/render/display.h"
#include "tests/support/fixtures.h"

namespace tb {
namespace {

// The window's events through SDL's offscreen driver: what a player's keyboard, mouse, fingers and
// gamepad send, pushed into SDL's queue and pumped as the game loop does.
class SdlInputFixture : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        if (!Display::Open({.width = 640, .height = 480, .offscreen = true}))
            GTEST_SKIP() << "no offscreen display";
        std::string error;
        Engine::AddService(InputService::Create({}, error));
    }
    void TearDown() override {
        CoreFixture::TearDown();
        Display::Close();
    }
    // SDL_PushEvent returns 1 when the event is queued and 0 when a filter drops it, so a dropped
    // event fails too.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Fills in the scan code and leaves the layout-dependent key symbol at zero, so a key has to
    // be recognised by its position.
    static SDL_Event Key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        return e;
    }
    void Frame() {
        // Pumping comes first so that the events belong to the frame Step is about to run.
        Display::PumpEvents();
        Step();
    }
};

TEST_F(SdlInputFixture, KeysByPositionAndRepeatsIgnored) {
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    Push(Key(SDL_KEYUP, SDL_SCANCODE_W));
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_W, 1));  // auto-repeat arriving late: not a new press
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
}

TEST_F(SdlInputFixture, MouseAndFingersInPixelsWithYUp) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 30;
    motion.motion.xrel = 5;
    motion.motion.yrel = 10;  // down the screen
    Push(motion);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_RIGHT;
    Push(press);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    Frame();
    // SDL's y of 30 from the top is 480 - 30 = 450 from the bottom. The motion of 10 down reads as
    // -1: a tenth, with the sign turned.
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 450));
    EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), -1.0f, 1e-6f);
    EXPECT_TRUE(Input::GetMouseButtonDown(1)) << "SDL's right button is the game's button 1";
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    // Finger positions are fractions of the window: 0.25 * 640 = 160 and (1 - 0.25) * 480 = 360.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(160, 360));
}

TEST_F(SdlInputFixture, AGamepadPluggedInSteersWithItsStickUp) {
    // SDL holds back pad input while no window has focus, and the offscreen window never has it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_TRUE(joystick);
    // This frame delivers the device-added event, so the pad is known before its stick and button
    // change.
    Frame();
    EXPECT_TRUE(Input::gamepadConnected());
    // SDL's vertical stick axis is negative when pushed up, so its lowest value must come out as
    // +1.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away from the player
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    Frame();
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), 1.0f, 1e-4f);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    // The test's own handle is closed before the device is detached; the next frame then delivers
    // the removal.
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    Frame();
    EXPECT_FALSE(Input::gamepadConnected());
}

SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

// The window's state follows its events, and the pointer is only held while the window has the focus.
TEST_F(SdlInputFixture, FocusAndMinimiseFollowTheWindowAndReleaseThePointer) {
    std::vector<DisplayEvent::Type> heard;
    // The listener writes to heard by reference, so it has to be removed before heard goes out of
    // scope.
    int id = Display::AddEventListener([&](const DisplayEvent& e) { heard.push_back(e.type); });
    Display::SetPointerCaptured(true);
    EXPECT_TRUE(Display::pointerCaptured());
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    Frame();
    EXPECT_FALSE(Display::hasFocus());
    EXPECT_TRUE(Display::minimized());
    // The request for capture outlives the loss of focus: it reads false here and true again once
    // focus returns, with no second call to SetPointerCaptured.
    EXPECT_FALSE(Display::pointerCaptured()) << "a player who switches away gets the pointer back";
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Frame();
    EXPECT_TRUE(Display::hasFocus());
    EXPECT_FALSE(Display::minimized());
    EXPECT_TRUE(Display::pointerCaptured()) << "coming back to play holds it again";
    Display::SetPointerCaptured(false);
    EXPECT_FALSE(Display::pointerCaptured());
    using T = DisplayEvent::Type;
    // Events are passed on in the order pushed, and the key press reaches listeners though the
    // window has no focus.
    EXPECT_EQ(heard, (std::vector<T>{T::FocusLost, T::Minimized, T::Key, T::Restored, T::FocusGained}));
    Display::RemoveEventListener(id);
}

TEST_F(SdlInputFixture, FullscreenTogglesBetweenWindowAndDesktop) {
    struct Case {
        WindowMode from, toggled;
    };
    // Toggling leaves either full-screen mode for a window, and goes from a window to Borderless,
    // not to Fullscreen.
    for (const Case& c : {Case{WindowMode::Windowed, WindowMode::Borderless},
                          Case{WindowMode::Borderless, WindowMode::Windowed},
                          Case{WindowMode::Fullscreen, WindowMode::Windowed}}) {
        Display::SetWindowMode(c.from);
        EXPECT_EQ(Display::fullScreen(), c.from != WindowMode::Windowed);
        EXPECT_EQ(Display::ToggleFullScreen(), c.toggled);
        EXPECT_EQ(Display::windowMode(), c.toggled);
    }
    Display::SetWindowMode(static_cast<WindowMode>(7));
    EXPECT_EQ(Display::windowMode(), WindowMode::Windowed) << "an unknown stored mode opens a window";
}

}  // namespace
}  // namespace tb
