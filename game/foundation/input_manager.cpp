/*
 * Answers button, movement and look queries straight from the input layer, choosing touches or the
 * mouse by platform for the look vector.
 */
#include "game/foundation/input_manager.h"

#include "engine/input/input.h"
#include "engine/render/display.h"

namespace tb::game {

namespace {

// The comparisons are strict and the halves are whole numbers: at width 1281 a touch must lie
// beyond 640. An unknown 'sensitive' matches no touch.
bool InLookRegion(int sensitive, Vector2 position, int width, int height) {
    switch (sensitive) {
        case 0:
        case 2:
            return position.x > static_cast<float>(width / 2);
        case 1:
            return position.x > static_cast<float>(width / 2) && position.y > static_cast<float>(height / 2);
        case 3:
            return position.y > static_cast<float>(height) / 1.7f;
        default:
            return false;
    }
}

}  // namespace

bool InputManager::ButtonInput(std::string_view button, InputType type) {
    switch (type) {
        case InputType::GetButtonDown:
            return Input::GetButtonDown(button);
        case InputType::GetButton:
            return Input::GetButton(button);
        default:
            return Input::GetButtonUp(button);
    }
}

Vector2 InputManager::LStick() {
    return {Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical")};
}

Vector2 InputManager::RStick(int sensitive, float _type) {
    Vector2 look;
    if (Input::isMobilePlatform()) {
        const int width = Display::width(), height = Display::height();
        for (const Touch& touch : Input::touches()) {
            // The test uses the touch's current position, so a drag counts only while it is inside
            // the region.
            if (!InLookRegion(sensitive, touch.position, width, height)) continue;
            // Touches add up, each axis with its own divisor: a move of (30, 35) gives (10, 10),
            // before _type scales the sum.
            look.x += touch.deltaPosition.x / 3.0f;
            look.y += touch.deltaPosition.y / 3.5f;
        }
    } else {
        bool counts = sensitive == 0 || ((sensitive >= 1 && sensitive <= 3) && Input::GetMouseButton(1));
        if (counts) look = {Input::GetAxisRaw("Mouse X"), Input::GetAxisRaw("Mouse Y")};
    }
    return look * _type;
}

}  // namespace tb::game
