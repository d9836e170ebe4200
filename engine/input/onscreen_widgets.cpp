/*
 * Turns pointer events on interface widgets into a virtual stick or button that lives from
 * OnEnable to OnDisable. The pointer handlers do nothing outside that span, and each joystick
 * handler ends in PlaceKnob so the drawn knob follows the stick's value. Copies take the settings
 * but not the live control.
 */
#include "engine/input/onscreen_widgets.h"

#include <algorithm>

namespace tb {

// --- OnScreenJoystick

OnScreenJoystick::OnScreenJoystick(const OnScreenJoystick& o)
    : Component(o),
      horizontalAxis(o.horizontalAxis),
      verticalAxis(o.verticalAxis),
      deadZone(o.deadZone),
      knob(o.knob) {}

void OnScreenJoystick::OnEnable() {
    // Centre and radius are only placeholders: OnPointerDown sets the real area before it hands
    // over a press.
    stick_ = std::make_unique<VirtualJoystick>(Vector2::zero(), 0.0f, horizontalAxis, verticalAxis);
    stick_->deadZone = deadZone;
    stick_->Show();
    PlaceKnob();
}

void OnScreenJoystick::OnDisable() {
    // The reset comes first, so value() reads zero and PlaceKnob puts the knob back in the centre.
    stick_.reset();  // unregisters
    PlaceKnob();
}

void OnScreenJoystick::OnPointerDown(ui::PointerEventData& data) {
    if (!stick_) return;
    // The widget may have moved or been resized since the last press (layout, screen rotation).
    Rect area = ui::RectOf(gameObject())->screenRect();
    stick_->SetArea(area.center(), std::min(area.width, area.height) * 0.5f);
    stick_->PointerDown(data.pointerId, data.position);
    PlaceKnob();
}

void OnScreenJoystick::OnDrag(ui::PointerEventData& data) {
    if (!stick_) return;
    stick_->PointerMove(data.pointerId, data.position);
    PlaceKnob();
}

void OnScreenJoystick::OnPointerUp(ui::PointerEventData& data) {
    if (!stick_) return;
    stick_->PointerUp(data.pointerId);
    PlaceKnob();
}

void OnScreenJoystick::PlaceKnob() {
    ui::RectTransform* k = knob;
    if (!k) return;
    Rect local = ui::RectOf(gameObject())->rect();
    // In local units, e.g. a 200 x 120 rect and a value of (0.5, 0) give (30, 0).
    k->anchoredPosition = value() * (std::min(local.width, local.height) * 0.5f);
}

// --- OnScreenButton

OnScreenButton::OnScreenButton(const OnScreenButton& o) : Component(o), buttonName(o.buttonName) {}

void OnScreenButton::OnEnable() {
    button_ = std::make_unique<VirtualButton>(buttonName);
    button_->Show();
}

void OnScreenButton::OnDisable() {
    button_.reset();
}

void OnScreenButton::OnPointerDown(ui::PointerEventData&) {
    if (button_) button_->Press();
}

void OnScreenButton::OnPointerUp(ui::PointerEventData&) {
    if (button_) button_->Release();
}

}  // namespace tb
