#pragma once
// One raw device event, as the platform layer, the simulated input and the timeline player deliver it.
// Events arriving between two frames are applied in order and become that frame's input when it is sampled.

#include <cstdint>

#include "engine/core/math.h"

namespace tb {

struct InputEvent {
    enum class Type : uint8_t {
        Key,           // code: KeyCode; down
        MouseButton,   // code: 0 left, 1 right, 2 middle; down
        MouseMove,     // position: pointer in pixels (y up from the bottom edge); delta: motion, y up
        PadButton,     // code: GamepadButton; down
        PadAxis,       // code: GamepadAxis; value
        PadConnected,  // value: 1 connected, 0 the last pad went away
        TouchDown,     // code: finger id; position
        TouchMove,     // code: finger id; position
        TouchUp,       // code: finger id; position
    };
    Type type = Type::Key;
    int code = 0;
    bool down = false;
    float value = 0;
    Vector2 position;
    Vector2 delta;
};

// A digital control seen frame by frame. A press and release that both land between two samples still
// reads as held (and went down) for one frame and released on the next, so a quick tap is never lost.
struct ButtonLatch {
    bool raw = false;  // the device's current level
    bool pressedSinceSample = false;
    bool held = false, down = false, up = false;

    void Set(bool pressed) {
        if (pressed && !raw) pressedSinceSample = true;
        raw = pressed;
    }
    void Sample() {
        bool was = held;
        held = raw || pressedSinceSample;
        down = held && !was;
        up = was && !held;
        pressedSinceSample = false;
    }
    void Clear() { *this = ButtonLatch{}; }
};

}  // namespace tb
