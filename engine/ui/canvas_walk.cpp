/*
 * Keeps the list of enabled canvases and walks the root ones from back to front, calling back for
 * each enabled graphic. WalkCanvases picks and sorts the roots, then Walker descends each tree and
 * works out matrix, rectangle, group state and clip on the way down, so none of them is stored
 * between walks. ScreenBounds and Intersect supply the clip rectangles.
 */
#include "engine/ui/canvas_walk.h"

#include <algorithm>
#include <vector>

namespace tb::ui {
namespace {

std::vector<Canvas*>& Registered() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

struct Walker {
    void (*visit)(const GraphicVisit&, void*);
    void* context;
    const Canvas* canvas;

    void Object(GameObject* go, const Affine2& toScreen, const Rect& rect, CanvasGroup::State group,
                bool clipped, Rect clip) {
        // Groups and masks are folded in before any graphic is visited, so their place in the
        // component list does not matter. 'group' and 'clip' are copies: a change reaches this
        // object and its subtree but not its siblings.
        for (auto& c : go->components()) {
            if (!c->enabled()) continue;
            if (auto* g = dynamic_cast<CanvasGroup*>(c.get()))
                group = g->Combine(group);
            else if (dynamic_cast<RectMask*>(c.get())) {
                Rect bounds = ScreenBounds(toScreen, rect);
                clip = clipped ? Intersect(clip, bounds) : bounds;
                clipped = true;
            }
        }
        for (auto& c : go->components()) {
            if (!c->enabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c.get()))
                visit({g, toScreen, rect, group, clipped, clip, canvas}, context);
        }
        for (Transform* child : go->transform()->children()) {
            GameObject* cg = child->gameObject();
            if (!cg->activeSelf()) continue;
            if (auto* rt = cg->GetComponent<RectTransform>())
                Object(cg, toScreen * rt->LocalMatrixIn(rect), rt->RectIn(rect), group, clipped, clip);
            else
                Object(cg, toScreen, rect, group, clipped, clip);
        }
    }
};

}  // namespace

namespace detail {

void RegisterCanvas(Canvas* canvas, bool enabled) {
    auto& list = Registered();
    // Erasing first keeps a canvas from being listed twice and makes a second removal, as when
    // OnDestroy follows OnDisable, harmless.
    std::erase(list, canvas);
    if (enabled) list.push_back(canvas);
}

const std::vector<Canvas*>& RegisteredCanvases() {
    return Registered();
}

void WalkCanvases(void (*visit)(const GraphicVisit&, void*), void* context) {
    // Shared between walks to reuse its memory, so 'visit' must not start another walk: that would
    // refill the list under the loop below.
    static std::vector<Canvas*> order;
    order.clear();
    for (Canvas* c : Registered())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) order.push_back(c);
    std::sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationSerial() < b->creationSerial();
    });
    for (Canvas* c : order) {
        RectTransform* rt = RectOf(c->gameObject());
        Walker w{visit, context, c};
        w.Object(c->gameObject(), rt->localToScreen(), rt->rect(), CanvasGroup::Effective(c->gameObject()),
                 false, {});
    }
}

}  // namespace detail

Rect ScreenBounds(const Affine2& m, const Rect& r) {
    // A rotation can make any corner the extreme one: a 10 x 20 rectangle at the origin turned by
    // 90 degrees spans x -20 to 0 and y 0 to 10. A tilted mask therefore clips to its bounding
    // box.
    Vector2 p[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}),
                    m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.yMin()})};
    float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Without the clamp, spans 0 to 10 and 20 to 30 would give a width of -10.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace tb::ui
