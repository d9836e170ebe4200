#pragma once
// ScrollRect: a content rectangle moved inside a viewport by dragging, the wheel, and inertia after a
// flick, horizontally, vertically or both (level lists, shop grids). Give the viewport a RectMask so
// the content is clipped to it.
//
// Elastic movement lets the content overshoot while dragged and springs it back; Clamped stops it at
// the edges; Unrestricted never holds it.

#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace tb::ui {

class ScrollRect final : public Component,
                         public PointerPressHandler,
                         public DragHandler,
                         public ScrollHandler {
    TB_COMPONENT(ScrollRect)
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: this object's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to settle back
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the speed kept after one second
    float scrollSensitivity = 40;     // canvas units per wheel notch
    Event<Vector2> onValueChanged;    // the normalised position

    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    // 0 shows the left or bottom end of the content, 1 the right or top end.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);

    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override {}
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData&) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;

private:
    RectTransform* viewRect() const;
    // How far the content lies outside the viewport: what must move back in (zero when inside).
    Vector2 Overshoot(Vector2 position) const;
    Vector2 ClampedPosition(Vector2 position) const;
    bool PointerToView(Vector2 screen, Vector2& local) const;
    void SetContentPosition(Vector2 position);
    static float Rubber(float overshoot, float viewSize);

    bool dragging_ = false;
    Vector2 pointerStart_, contentStart_;
    Vector2 velocity_;
    Vector2 lastPosition_;
    bool hasLast_ = false;
};

}  // namespace tb::ui
