/*
 * Works out an element's rectangle and matrices from its anchors, pivot, offset and size delta by
 * recursing up the parents until a root canvas, or an element without a parent rectangle, ends the
 * chain. rect() gives the size around the pivot, localMatrix() places that pivot in the parent's
 * space, and localToScreen() multiplies these matrices up to the canvas, which adds its scale.
 * Corners, bounds and hit tests build on rect() and localToScreen(). Nothing is cached, so a query
 * repeats the walk.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/ui/canvas.h"

namespace tb::ui {
namespace {

// A root canvas fills the screen; any other element lays out inside its parent's rectangle.
bool IsCanvasRoot(const RectTransform* rt) {
    auto* c = rt->gameObject()->GetComponent<Canvas>();
    return c && c->isRootCanvas();
}

}  // namespace

// Margins 10 left and 30 right in a parent 200 wide give a size delta of -40, so a width of 160;
// the offset of -10 moves the centre from 100 to 90, leaving edges at 10 and 170. The halved
// difference holds only for a centred pivot, so the pivot is overwritten too.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    pivot = {0.5f, 0.5f};
}

void RectTransform::SetSize(Vector2 size) {
    RectTransform* parent = parentRect();
    Vector2 parentSize = parent ? parent->rect().size() : Vector2{};
    // Solves SizeIn for the delta: anchors 0 and 1 in a parent 300 wide need -180 to give 120. The
    // result fits the parent's size at this moment; with spread anchors, a later change of the
    // parent changes this element too.
    sizeDelta = {size.x - parentSize.x * (anchorMax.x - anchorMin.x),
                 size.y - parentSize.y * (anchorMax.y - anchorMin.y)};
}

void RectTransform::Place(Vector2 anchorAndPivot, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    anchoredPosition = position;
    sizeDelta = size;
}

Vector2 RectTransform::SizeIn(Vector2 parentSize, Vector2 aMin, Vector2 aMax, Vector2 delta) {
    return {parentSize.x * (aMax.x - aMin.x) + delta.x, parentSize.y * (aMax.y - aMin.y) + delta.y};
}

RectTransform* RectTransform::parentRect() const {
    if (IsCanvasRoot(this)) return nullptr;
    Transform* p = transform()->parent();
    // Only the direct parent counts: a plain object in between ends the chain instead of being
    // skipped.
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::RectIn(const Rect& parent) const {
    Vector2 size = SizeIn(parent.size(), anchorMin, anchorMax, sizeDelta);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Affine2 RectTransform::LocalMatrixIn(const Rect& pr) const {
    Vector3 s = transform()->localScale();
    float angle = transform()->localEulerAngles().z;
    // The anchor reference point: the pivot's share of the way between the two anchors.
    Vector2 lo{pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y};
    Vector2 hi{pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y};
    // With anchors 0 and 1 and pivot 0.25 in a parent spanning -100 to 100, the reference is -50.
    // With equal anchors the pivot has no effect here.
    Vector2 ref{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    return Affine2::TRS(ref + anchoredPosition, angle, {s.x, s.y});
}

Rect RectTransform::rect() const {
    if (IsCanvasRoot(this)) {
        Vector2 size = gameObject()->GetComponent<Canvas>()->size();
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    RectTransform* parent = parentRect();
    return RectIn(parent ? parent->rect() : Rect{});
}

Affine2 RectTransform::localMatrix() const {
    RectTransform* parent = parentRect();
    return LocalMatrixIn(parent ? parent->rect() : Rect{});
}

Affine2 RectTransform::localToScreen() const {
    if (IsCanvasRoot(this)) {
        auto* c = gameObject()->GetComponent<Canvas>();
        Vector2 screen = Canvas::screenSize();
        float k = c->scaleFactor();
        // Local zero is the canvas's pivot, so on a screen 1920 wide with pivot 0.5 it lands at
        // pixel 960.
        return Affine2::Translate({pivot.x * screen.x, pivot.y * screen.y}) * Affine2::Scale({k, k});
    }
    RectTransform* parent = parentRect();
    Affine2 local = localMatrix();
    return parent ? parent->localToScreen() * local : local;
}

void RectTransform::GetScreenCorners(Vector2 out[4]) const {
    Rect r = rect();
    Affine2 m = localToScreen();
    out[0] = m.Apply({r.xMin(), r.yMin()});
    out[1] = m.Apply({r.xMin(), r.yMax()});
    out[2] = m.Apply({r.xMax(), r.yMax()});
    out[3] = m.Apply({r.xMax(), r.yMin()});
}

Rect RectTransform::screenRect() const {
    Vector2 c[4];
    GetScreenCorners(c);
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
    Affine2 m = localToScreen();
    if (!m.invertible()) return false;
    local = m.inverse().Apply(screen);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    if (!ScreenToLocal(screen, local)) return false;
    // Testing in local space follows the outline of a rotated element, where screenRect() would
    // also take in the empty corners. Points on an edge count as inside.
    Rect r = rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Canvas* RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

RectTransform* RectOf(GameObject* go) {
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

}  // namespace tb::ui
