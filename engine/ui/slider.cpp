/*
 * Keeps a number inside a range and mirrors it in the anchors of a fill and a handle rectangle.
 * Every change, whether from code, pointer or navigation, ends in Set, which fits the value,
 * stores it, moves the visuals and then notifies. Pointer input is first turned into a 0 to 1
 * fraction along the track.
 */
#include "engine/ui/slider.h"

#include <cmath>

namespace tb::ui {

// The ends may be given in either order. NaN and both infinities become the lower end.
float Slider::Fit(float v) const {
    float lo = std::fmin(min_, max_), hi = std::fmax(min_, max_);
    if (!std::isfinite(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    // The engine's rounding (halves to even), so a stored whole value reads back the same everywhere.
    if (whole_) v = Mathf::Round(v);
    // Rounding can leave a fractional range: with 0 to 2.7, the value 2.7 rounds to 3 and is
    // brought back to 2.7.
    return Mathf::Clamp(v, lo, hi);
}

void Slider::SetRange(float min, float max) {
    min_ = min, max_ = max;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    Set(value_, true);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    float fitted = Fit(v);
    bool changed = fitted != value_;
    value_ = fitted;
    // Runs even for an unchanged value, because a new range moves the handle under the same
    // number. It precedes the event so listeners see both up to date.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // A range of no length has no meaningful fraction, so it reads as 0.
    if (Mathf::Approximately(min_, max_)) return 0;
    return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Mathf::LerpUnclamped(min_, max_, Mathf::Clamp01(t)));
}

float Slider::stepSize() const {
    return whole_ ? 1.0f : (max_ - min_) * 0.1f;
}

void Slider::Start() {
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    // At 0.25 the fill spans 0 to 0.25 of its parent along the axis, or 0.75 to 1 when reversed;
    // the handle's two anchors meet at 0.25 or 0.75.
    float t = normalizedValue();
    int axis = horizontal() ? 0 : 1;
    if (RectTransform* fill = fillRect) {
        Vector2 lo{0, 0}, hi{1, 1};
        if (reversed())
            lo[axis] = 1 - t;
        else
            hi[axis] = t;
        fill->anchorMin = lo, fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect) {
        Vector2 lo{0, 0}, hi{1, 1};
        lo[axis] = hi[axis] = reversed() ? 1 - t : t;
        handle->anchorMin = lo, handle->anchorMax = hi;
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    // The track is the handle's parent (or the fill's, or the slider itself).
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect) track = h->parentRect();
    if (!track)
        if (RectTransform* f = fillRect) track = f->parentRect();
    if (!track) track = RectOf(gameObject());
    Vector2 local;
    if (!track->ScreenToLocal(screen, local)) return;
    Rect r = track->rect();
    int axis = horizontal() ? 0 : 1;
    float length = axis == 0 ? r.width : r.height;
    if (length <= 0) return;
    // With a track from -100 to 100, a press at local -50 gives 50 / 200 = 0.25, or 0.75 when
    // reversed. Presses past the ends are clamped by SetNormalizedValue.
    float t = ((axis == 0 ? local.x - r.x : local.y - r.y)) / length;
    if (reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnMove(MoveDirection d) {
    bool alongAxis = horizontal() ? (d == MoveDirection::Left || d == MoveDirection::Right)
                                  : (d == MoveDirection::Up || d == MoveDirection::Down);
    // Moves across the axis, or on a disabled slider, change the selection instead of the value.
    if (!alongAxis || !IsInteractable()) return Selectable::OnMove(d);
    float sign = (d == MoveDirection::Right || d == MoveDirection::Up) ? 1.0f : -1.0f;
    if (reversed()) sign = -sign;
    SetValue(value_ + sign * stepSize());
}

}  // namespace tb::ui
