#pragma once
// RectTransform: where an interface element sits inside its parent's rectangle.
//
// Canvas units are reference pixels, origin at the canvas's bottom-left, y up. An element's rectangle
// is placed by anchors (fractions of the parent's rectangle), the pivot (a fraction of its own
// rectangle), the anchored position (pivot offset from the anchor reference point) and the size delta
// (size beyond the distance between the anchors). Rotation about z and scale come from the object's
// Transform (localEulerAngles().z, localScale()), so scripts that pulse or spin a widget just work.
//
// Layout is computed on demand from the chain of parents, so queries are always current.

#include "engine/core/object.h"
#include "engine/ui/affine.h"

namespace tb::ui {

class Canvas;

class RectTransform final : public Component {
    TB_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // Convenience setters for the common placements.
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min, anchorMax = max; }
    // Stretches over the whole parent, inset by the given margins (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Makes the rectangle this size whatever its anchors (the size delta absorbs the anchors' share).
    void SetSize(Vector2 size);
    // Fixed-size element anchored (and pivoted) at one point of the parent.
    void Place(Vector2 anchorAndPivot, Vector2 position, Vector2 size);

    // The rectangle in local space: its origin is the pivot.
    Rect rect() const;
    // The parent's RectTransform, or none at a canvas root or for a loose element.
    RectTransform* parentRect() const;
    // Local space to the parent's local space.
    Affine2 localMatrix() const;
    // Local space to screen pixels (origin bottom-left, y up) through the owning canvas.
    Affine2 localToScreen() const;
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    void GetScreenCorners(Vector2 out[4]) const;
    // Axis-aligned bounds of the element on screen.
    Rect screenRect() const;
    // Screen point to local space; false when the element has collapsed to zero scale.
    bool ScreenToLocal(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    // The nearest Canvas on this object or above it.
    Canvas* canvas() const;

    // Size that the anchors and size delta give inside a parent rectangle of 'parentSize'.
    static Vector2 SizeIn(Vector2 parentSize, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta);
    // The same queries against a known parent rectangle (tree walks use these to avoid recomputing parents).
    Rect RectIn(const Rect& parent) const;
    Affine2 LocalMatrixIn(const Rect& parent) const;
};

// The RectTransform of an object, added when missing (builders call this on every interface object).
RectTransform* RectOf(GameObject* go);

}  // namespace tb::ui
