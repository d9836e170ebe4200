#pragma once
// The on-screen controls as interface widgets: a virtual joystick and buttons that publish the game's
// named inputs while they are shown (enabled on an active object), for phones where the screen is the
// only controller.
//
// Both need a raycast target on their object (an Image) so the event system routes pointers to them;
// the joystick's area is its RectTransform (the stick's radius is half its smaller side) and it moves
// an optional knob inside it.

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/input/onscreen_controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace tb {

class OnScreenJoystick final : public Component, public ui::PointerPressHandler, public ui::DragHandler {
    TB_COMPONENT(OnScreenJoystick)
public:
    OnScreenJoystick() = default;
    OnScreenJoystick(const OnScreenJoystick& other);

    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float deadZone = 0.15f;
    Ref<ui::RectTransform> knob;

    Vector2 value() const { return stick_ ? stick_->value() : Vector2::zero(); }
    // A pointer holds the stick.
    bool dragging() const { return stick_ && stick_->dragging(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(ui::PointerEventData& data) override;
    void OnPointerUp(ui::PointerEventData& data) override;
    void OnBeginDrag(ui::PointerEventData& data) override { OnDrag(data); }
    void OnDrag(ui::PointerEventData& data) override;

private:
    void PlaceKnob();
    std::unique_ptr<VirtualJoystick> stick_;
};

class OnScreenButton final : public Component, public ui::PointerPressHandler {
    TB_COMPONENT(OnScreenButton)
public:
    OnScreenButton() = default;
    OnScreenButton(const OnScreenButton& other);

    std::string buttonName = "Jump";
    bool pressed() const { return button_ && button_->state().held; }

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(ui::PointerEventData&) override;
    void OnPointerUp(ui::PointerEventData&) override;

private:
    std::unique_ptr<VirtualButton> button_;
};

}  // namespace tb
