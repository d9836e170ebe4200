#pragma once
// Slider: a value between minValue and maxValue (whole numbers only when asked), shown by a fill
// rectangle and a handle, changed by pressing or dragging along it, or by navigation along its axis.

#include "engine/ui/selectable.h"

namespace tb::ui {

class Slider final : public Selectable, public DragHandler {
    TB_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    Direction direction = Direction::LeftToRight;
    Event<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // Changing the range or whole-number mode re-fits the value (and notifies when that changes it).
    void SetRange(float min, float max);
    void SetWholeNumbers(bool on);

    float value() const { return value_; }
    // Clamped to the range and rounded when whole numbers; listeners hear only real changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // How far one navigation step moves: 1 for whole numbers, else a tenth of the range.
    float stepSize() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnMove(MoveDirection direction) override;
    void Start() override;

private:
    float Fit(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);
    bool horizontal() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }

    float min_ = 0, max_ = 1;
    bool whole_ = false;
    float value_ = 0;
};

}  // namespace tb::ui
