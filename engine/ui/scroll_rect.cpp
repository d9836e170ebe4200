/*
 * Scrolls by changing the content's anchored position. Drags, the wheel and LateUpdate propose a
 * position, correct it with Overshoot as the movement type asks, and pass it to
 * SetContentPosition, which writes it and raises onValueChanged. OnBeginDrag stores the starting
 * points that OnDrag measures from. During a drag LateUpdate only samples velocity_; after
 * OnEndDrag it spends that speed on gliding or springing back.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/canvas_walk.h"

namespace tb::ui {
namespace {

// The content's rectangle in the viewport's space when its anchored position is 'position'. A content
// smaller than the view is padded out around its pivot, so it rests at its pivot's side of the view.
Rect ContentBounds(const RectTransform& content, const RectTransform& view, Vector2 position) {
    Rect viewRect = view.rect();
    Rect local = content.RectIn(viewRect);
    Affine2 m = content.LocalMatrixIn(viewRect);
    // Shifting the matrix tries out a position without moving the content itself.
    m.tx += position.x - content.anchoredPosition.x;
    m.ty += position.y - content.anchoredPosition.y;
    Rect b = ScreenBounds(m, local);
    for (int axis = 0; axis < 2; ++axis) {
        float size = axis == 0 ? b.width : b.height, viewSize = axis == 0 ? viewRect.width : viewRect.height;
        if (size >= viewSize) continue;
        // For content 100 high in a view 300 high with pivot 1, the bounds grow 200 downwards and
        // keep their top, so the content rests at the top of the view.
        float excess = viewSize - size, pivot = content.pivot[axis];
        if (axis == 0)
            b.x -= excess * pivot, b.width = viewSize;
        else
            b.y -= excess * pivot, b.height = viewSize;
    }
    return b;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport) return v;
    return RectOf(gameObject());
}

// The move that would close the gap between content and view, zero where the view is covered. A
// content starting 20 units inside the view's left edge gives -20. ContentBounds makes the bounds
// at least as large as the view, so one test per axis side is enough, and the small tolerance
// ignores rounding.
Vector2 ScrollRect::Overshoot(Vector2 position) const {
    RectTransform* c = content;
    if (!c || movementType == MovementType::Unrestricted) return {};
    RectTransform* view = viewRect();
    Rect v = view->rect(), b = ContentBounds(*c, *view, position);
    Vector2 offset;
    bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        float vmin = axis == 0 ? v.xMin() : v.yMin(), vmax = axis == 0 ? v.xMax() : v.yMax();
        float cmin = axis == 0 ? b.xMin() : b.yMin(), cmax = axis == 0 ? b.xMax() : b.yMax();
        if (cmin > vmin + 1e-3f)
            offset[axis] = vmin - cmin;  // a gap at the start: move back
        else if (cmax < vmax - 1e-3f)
            offset[axis] = vmax - cmax;  // a gap at the end: move forward
    }
    return offset;
}

Vector2 ScrollRect::ClampedPosition(Vector2 position) const {
    return position + Overshoot(position);
}

float ScrollRect::Rubber(float overshoot, float viewSize) {
    // Pulling further gives less and less: the content never leaves the view entirely.
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overshoot) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overshoot);
}

bool ScrollRect::PointerToView(Vector2 screen, Vector2& local) const {
    return viewRect()->ScreenToLocal(screen, local);
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = content;
    if (!c) return;
    // A locked axis keeps its present value, so callers can pass both axes without checking.
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    // LateUpdate comes through here on frames without movement too; leaving early keeps listeners
    // from being called then.
    if (position == c->anchoredPosition) return;
    c->anchoredPosition = position;
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnPointerDown(PointerEventData&) {
    // A press stops a list that is still gliding.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content;
    // Starting from the press point means that movement made before the drag was recognised still
    // counts.
    if (!c || !PointerToView(e.pressPosition, pointerStart_)) return;
    contentStart_ = c->anchoredPosition;
    dragging_ = true;
    velocity_ = {};
    // Forgets the last sample, so the first frame does not measure speed against a position from
    // an earlier drag.
    hasLast_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    Vector2 local;
    if (!dragging_ || !content || !PointerToView(e.position, local)) return;
    // Measured from the start of the drag, not added up per event, so the rubber correction below
    // never accumulates.
    Vector2 position = contentStart_ + (local - pointerStart_);
    Vector2 offset = Overshoot(position);
    // This puts the content at the edge, and the elastic case then gives part of the pull back. In
    // a view of 300, a pull 100 too far has offset -100; Rubber returns about -46, so the content
    // shows about 46 units past the edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect v = viewRect()->rect();
        position.x -= Rubber(offset.x, v.width);
        position.y -= Rubber(offset.y, v.height);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* c = content;
    if (!c) return;
    Vector2 delta = e.scrollDelta;
    delta.y = -delta.y;  // the wheel rolled up brings the top of a list into view
    // On a sideways list a plain wheel scrolls along it: rolled down moves on to the items to the right.
    if (!vertical && horizontal && std::fabs(delta.x) < std::fabs(delta.y)) delta.x = -delta.y;
    // A wheel rolled down by 1 arrives as y = -1 and was flipped to 1. On a sideways list it has
    // become x = -1, which moves the content left.
    Vector2 position = c->anchoredPosition + delta * scrollSensitivity;
    // Elastic content is clamped here as well, so the wheel stops at the edge without a bounce.
    if (movementType != MovementType::Unrestricted) position = ClampedPosition(position);
    velocity_ = {};
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content;
    if (!c) return;
    // Unscaled time keeps lists moving while game time is slowed or stopped. A zero step is
    // refused because the speed sample divides by it.
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    Vector2 position = c->anchoredPosition;
    if (dragging_) {
        // Track the finger's speed, smoothed, for the flick that follows.
        if (inertia && hasLast_)
            velocity_ = Vector2::Lerp(velocity_, (position - lastPosition_) / dt, dt * 10);
        lastPosition_ = position;
        hasLast_ = true;
        return;
    }
    Vector2 offset = Overshoot(position);
    for (int axis = 0; axis < 2; ++axis) {
        if (movementType == MovementType::Elastic && offset[axis] != 0) {
            float speed = velocity_[axis];
            float smooth = std::max(elasticity, 1e-3f);
            // The target is the nearest position without a gap, and the flick's remaining speed
            // feeds the spring, so the content can run on a little before it returns.
            position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed, smooth,
                                               Mathf::Infinity, dt);
            if (std::fabs(speed) < 1) speed = 0;
            velocity_[axis] = speed;
        } else if (inertia) {
            // Raising the rate to dt makes the slowdown independent of frame rate: two steps of
            // 0.01 s equal one of 0.02 s. The decay alone would never reach zero, hence the
            // cut-off below 1 unit per second.
            velocity_[axis] *= std::pow(decelerationRate, dt);
            if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
            position[axis] += velocity_[axis] * dt;
        } else {
            velocity_[axis] = 0;
        }
    }
    if (movementType == MovementType::Clamped) {
        // Only the axis that met an edge loses its speed; the other glides on.
        Vector2 clamped = ClampedPosition(position);
        for (int axis = 0; axis < 2; ++axis)
            if (clamped[axis] != position[axis]) velocity_[axis] = 0;
        position = clamped;
    }
    SetContentPosition(position);
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content;
    if (!c) return {};
    RectTransform* view = viewRect();
    Rect v = view->rect(), b = ContentBounds(*c, *view, c->anchoredPosition);
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        float range = axis == 0 ? b.width - v.width : b.height - v.height;
        if (range <= 1e-3f) continue;
        // Content 800 wide in a view of 300 has a range of 500; with its left edge 125 beyond the
        // view's, the result is 0.25. Zero means left or bottom edges aligned, so a vertical list
        // showing its top reads 1. Content that fits reads 0.
        out[axis] = ((axis == 0 ? v.xMin() - b.xMin() : v.yMin() - b.yMin())) / range;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 t) {
    RectTransform* c = content;
    if (!c) return;
    RectTransform* view = viewRect();
    Rect v = view->rect(), b = ContentBounds(*c, *view, c->anchoredPosition);
    Vector2 position = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        float range = axis == 0 ? b.width - v.width : b.height - v.height;
        if (range <= 1e-3f) continue;
        float current = axis == 0 ? v.xMin() - b.xMin() : v.yMin() - b.yMin();
        // Moves by the difference between wanted and current scroll: from 125 to 0.5 of a range of
        // 500 is 250 - 125, so the position drops by 125.
        position[axis] -= Mathf::Clamp01(t[axis]) * range - current;
    }
    velocity_ = {};
    SetContentPosition(position);
}

}  // namespace tb::ui
