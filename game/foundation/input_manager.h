#pragma once
// The one place game code asks for player input. Stateless: every call answers by name from the
// input layer, which merges the devices with the on-screen controls registered under the same names.

#include <string_view>

#include "engine/core/math.h"

namespace tb::game {

class InputManager {
public:
    enum class InputType { GetButtonDown = 0, GetButtonUp = 1, GetButton = 2 };

    // Down this frame, held, or (for any other value) released this frame.
    static bool ButtonInput(std::string_view button, InputType type);
    static bool JumpInput(InputType type) { return ButtonInput("Jump", type); }
    static bool AttackInput(InputType type) { return ButtonInput("Attack", type); }
    static bool BreakFreeInput(InputType type) { return ButtonInput("BreakFree", type); }
    static bool AbilityInput(InputType type) { return ButtonInput("Ability", type); }
    static bool EscapeInput(InputType type) { return ButtonInput("Cancel", type); }

    // The steering stick, raw, each axis -1..1.
    static Vector2 LStick();

    // One frame of look input scaled by _type (the caller's sensitivity). 'sensitive' picks which
    // part of the screen counts for touches: 0 or 2 the right half, 1 the top-right quarter, 3 the
    // part above 1/1.7 of the height. On desktop the mouse drives it, always for 0 and only while the
    // right button is held for 1 to 3.
    static Vector2 RStick(int sensitive, float _type);
};

}  // namespace tb::game
