#pragma once
// The window and its OpenGL ES 3 context, or an offscreen context when running headless.
// SDL's offscreen video driver (Mesa's software GL) serves headless runs, tests and screenshots.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tb {

// One event from the window, in the engine's terms: positions are drawable pixels with y growing
// upwards from the bottom edge, stick axes run -1..1 with y up, the mouse wheel's direction is the
// user's (a "natural scrolling" flip is already undone). Mouse presses and motion that the platform
// makes up from a finger are not reported: the finger arrives as a touch.
struct DisplayEvent {
    enum class Type : uint8_t {
        Key,          // code: the physical key as a USB HID keyboard usage id; down; repeat
        MouseButton,  // code: 0 left, 1 right, 2 middle; down
        MouseMove,    // position; delta: motion in window points, y up
        MouseWheel,   // delta: scroll steps, x to the right, y away from the user
        TouchDown,    // code: finger id; position
        TouchMove,    // code: finger id; position
        TouchUp,      // code: finger id; position
        PadAdded,     // code: the device index, to open the pad with
        PadRemoved,   // code: the instance id of the pad that went away
        PadButton,    // code: button (A, B, X, Y, Back, Guide, Start, sticks, shoulders, dpad); down
        PadAxis,      // code: axis (left x, left y, right x, right y, triggers); value
        FocusLost,    // the window no longer takes the keyboard
        FocusGained,
        Minimized,
        Restored,  // shown again after Minimized
        Resized,   // position: the new drawable size in pixels
        // A phone's app lifecycle. Background: the app is leaving the screen (its drawing surface
        // may go at any moment, the system may end it there without a word); Foreground: it is back;
        // LowMemory: the system is short of memory and may end the app unless it frees some.
        Background,
        Foreground,
        LowMemory,
    };
    Type type = Type::Key;
    int code = 0;
    bool down = false;
    bool repeat = false;
    float value = 0;
    Vector2 position;
    Vector2 delta;
};

// Windowed is a framed, resizable window; Borderless covers the desktop at its own resolution (what a
// fullscreen toggle uses, so no mode switch); Fullscreen takes the screen exclusively at the window's size.
enum class WindowMode : uint8_t { Windowed = 0, Borderless = 1, Fullscreen = 2 };

struct DisplayConfig {
    int width = 1280;
    int height = 720;
    bool offscreen = false;   // no visible window (SDL offscreen driver)
    bool fullscreen = false;  // the same as mode Borderless
    WindowMode mode = WindowMode::Windowed;
    bool vsync = true;
    std::string title = "Tidebite";
    std::string iconFile;  // a PNG for the window's icon; empty or unreadable: the system's default
    float dpi = 0;         // the screen's pixel density; 0: what the system reports
};

class Display {
public:
    // Opens the window and context; false (with a logged reason) when no GL ES 3 context can be had.
    // A window (not offscreen) asked for where there is no screen is refused with "no display found;
    // use --headless": SDL would otherwise fall back to a driver nobody can see, and the run would
    // go on for ever unseen. Naming that driver in SDL_VIDEODRIVER is taken as meaning it.
    static bool Open(const DisplayConfig& config);
    static void Close();
    static bool isOpen();
    // The last Open failed because there is no screen to show a window on.
    static bool noScreen();
    static bool offscreen();

    static int width();  // drawable size in pixels
    // Pixels per inch of the screen the window is on: the configured density when one was given,
    // else the system's report; 0 when neither knows (offscreen without --dpi).
    static float dpi();
    static void SetDpi(float dpi);  // what --dpi gives; 0 asks the system again
    static int height();
    // The size of the screen the window is on, in its desktop mode: what a full-screen window would
    // have, whatever the window or an earlier resolution change made of it. False without a screen
    // (closed or offscreen).
    static bool NativeSize(int& width, int& height);
    static void SetSize(int width, int height);
    // Fullscreen on means Borderless (the desktop's own resolution); off means Windowed.
    static void SetFullScreen(bool on);
    static bool fullScreen();  // Borderless or Fullscreen
    static void SetWindowMode(WindowMode mode);
    static WindowMode windowMode();
    // Windowed goes to Borderless, either fullscreen mode back to Windowed; returns the new mode.
    static WindowMode ToggleFullScreen();
    static void SetVsync(bool on);
    static bool vsync();

    // Relative mouse mode: the pointer is hidden and held in the window, motion still arrives as
    // deltas (mouse look never stops at the screen's edge). Released by the window itself on focus loss.
    static void SetPointerCaptured(bool on);
    static bool pointerCaptured();

    // The window's state from its events; a closed or offscreen display always has focus and is shown.
    static bool hasFocus();
    static bool minimized();
    // Between a Background and the next Foreground event: nothing must be drawn.
    static bool inBackground();
    // How many times the app went to the background since the display opened; a component that polls
    // it once a frame sees every trip, however short.
    static int backgroundTrips();

    // Pumps window events: each goes to every listener; a close request sets quitRequested.
    static void PumpEvents();
    // Hands 'event' to every listener and updates the window state as PumpEvents would.
    static void Dispatch(const DisplayEvent& event);
    using EventListener = std::function<void(const DisplayEvent&)>;
    static int AddEventListener(EventListener listener);
    static void RemoveEventListener(int id);
    static bool quitRequested();

    static void Present();
    // Reads the default framebuffer as tightly packed RGBA rows, top row first.
    static std::vector<uint8_t> ReadPixels(int& width, int& height);
    static std::string rendererName();
};

}  // namespace tb
