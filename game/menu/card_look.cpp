/*
 * Each update aims the card by where the pointer object stood after the previous one, then moves
 * that object under the mouse, and last limits pitch and yaw.
 */
#include "game/menu/card_look.h"

#include "engine/input/input.h"
#include "game/foundation/utilities.h"

namespace tb::game {

void CardLook::Update() {
    Transform* pointer = _debugMouser;
    if (!pointer) return;
    const Vector3 towards = pointer->position() - transform()->position();
    // Nearly coincident positions give no usable direction, so the old rotation is kept.
    if (towards.sqrMagnitude() > 1e-10f)
        transform()->SetRotation(Quaternion::LookRotation(towards) * Quaternion::Euler(0, 180, 0));
    if (Camera* camera = _camera) {
        const Vector2 mouse = Input::mousePosition();
        pointer->SetPosition(camera->ScreenToWorldPoint({mouse.x, mouse.y, _cardDistance}));
    }
    Vector3 e = transform()->eulerAngles();
    e.x = Mathf::Clamp(Utilities::ExactEulerAngles(e.x, true), -_clampAngle, _clampAngle);
    e.y = Mathf::Clamp(Utilities::ExactEulerAngles(e.y, true), -_clampAngle, _clampAngle);
    transform()->SetEulerAngles(e);
}

}  // namespace tb::game
