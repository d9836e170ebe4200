#pragma once
// The one walk over every canvas that drawing and pointer hit testing share, so what the player sees
// on top is exactly what receives the pointer. Root canvases go in ascending sortingOrder (ties in
// creation order); inside a canvas, parents before children and siblings in order, depth first.
// Inactive objects and their subtrees are skipped.

#include <vector>

#include "engine/ui/affine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace tb::ui {

// Clips its subtree's drawing and hit testing to its rectangle (the viewport of a scroll view).
class RectMask final : public Component {
    TB_COMPONENT(RectMask)
};

struct GraphicVisit {
    Graphic* graphic;
    Affine2 toScreen;  // the graphic's local space to screen pixels
    Rect rect;         // its rectangle in local space
    CanvasGroup::State group;
    bool clipped = false;
    Rect clip;  // screen pixels, when clipped
    const Canvas* canvas;
};

namespace detail {
void WalkCanvases(void (*visit)(const GraphicVisit&, void*), void* context);
void RegisterCanvas(Canvas* canvas, bool enabled);
// Every enabled canvas, in the order they were enabled.
const std::vector<Canvas*>& RegisteredCanvases();
}  // namespace detail

// Calls fn(const GraphicVisit&) for every enabled graphic in draw order.
template <class Fn>
void WalkCanvases(Fn&& fn) {
    detail::WalkCanvases([](const GraphicVisit& v, void* c) { (*static_cast<Fn*>(c))(v); }, &fn);
}

// Screen-space bounds of a local rectangle.
Rect ScreenBounds(const Affine2& toScreen, const Rect& local);
// Overlap of two rectangles (zero-sized when they do not meet).
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace tb::ui
