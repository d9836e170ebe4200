#pragma once
// Player input, sampled once per frame: named axes and buttons, keys, mouse, gamepad and touches.
//
// Device events (from the window, the simulated input or a replayed timeline) are fed in between frames;
// Sample() turns them into this frame's state before the per-frame calls, so every query during one
// frame sees the same answer. Named queries merge the devices with the on-screen controls (see
// onscreen_controls.h). Screen positions are pixels with y growing upwards from the bottom edge.

#include <functional>
#include <span>
#include <string_view>

#include "engine/core/math.h"
#include "engine/input/input_bindings.h"
#include "engine/input/input_codes.h"
#include "engine/input/input_event.h"

namespace tb {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels, y up
    Vector2 deltaPosition;  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// The player's look settings per device: a scale on top of the bindings' own sensitivity, and whether
// looking up and down is turned round. The pad's look stick is the right one.
struct LookTuning {
    float mouseScale = 1.0f;
    bool mouseInvertY = false;
    float padScale = 1.0f;
    bool padInvertY = false;
};

class Input {
public:
    // Named axes, unsmoothed: keys give -1, 0 or 1; sticks -1..1 after the dead zone; mouse axes the
    // motion since the last frame times their sensitivity. An unknown name reads 0 (logged once).
    static float GetAxisRaw(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static Vector2 mouseDelta();  // pixels since the last frame, y up

    // The gamepad's controls (sticks after the dead zone); zero when none is connected.
    static bool gamepadConnected();
    static float GetGamepadAxis(GamepadAxis axis);
    static bool GetGamepadButton(GamepadButton button);

    static int touchCount();
    static const Touch& GetTouch(int index);
    static std::span<const Touch> touches();

    // Whether the game runs on a phone (touch only). Set by the build; tests and timelines may override it.
    // On a mobile platform keyboard and mouse events are dropped: touches (and the on-screen controls
    // they drive) are the only input besides a gamepad.
    static bool isMobilePlatform();
    static void SetMobilePlatform(bool mobile);

    static void SetLookTuning(const LookTuning& tuning);
    static const LookTuning& lookTuning();

    static const InputBindings& bindings();
    static void SetBindings(InputBindings bindings);

    // --- Plumbing for the input service, the platform layer and tests.
    static void Feed(const InputEvent& event);
    // Listeners see every event as it is fed (the interface's pointer feed); they outlive Reset.
    using EventListener = std::function<void(const InputEvent&)>;
    static int AddEventListener(EventListener listener);
    static void RemoveEventListener(int id);
    static void Sample();
    // Forgets every device state, touch and pending event (the bindings and platform flag stay).
    static void Reset();
    // Number of frames sampled since the last Reset.
    static int sampledFrames();
};

}  // namespace tb
