/*
 * Turns the screen's pixel size into a scale and size for each canvas, and folds nested groups
 * into one fade-and-lock state. All canvases share one screen size and nothing is cached, so a
 * change shows in the next scaleFactor() call. Awake hands out the creation number; enabling and
 * disabling add the canvas to, and drop it from, the list that detail::WalkCanvases reads.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/ui/canvas_walk.h"

namespace tb::ui {
namespace {
Vector2 gScreenSize{1280, 720};
uint64_t gCanvasSerial = 0;
}  // namespace

void Canvas::SetScreenSize(Vector2 pixels) {
    gScreenSize = pixels;
}
Vector2 Canvas::screenSize() {
    return gScreenSize;
}

void Canvas::Awake() {
    serial_ = ++gCanvasSerial;
}
void Canvas::OnEnable() {
    detail::RegisterCanvas(this, true);
}
void Canvas::OnDisable() {
    detail::RegisterCanvas(this, false);
}
void Canvas::OnDestroy() {
    detail::RegisterCanvas(this, false);
}

float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    Vector2 screen = gScreenSize;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::fmin(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    // Blending the two ratios in log space keeps a 2x-wide and a 2x-tall screen symmetric.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float t = Mathf::Clamp01(matchWidthOrHeight);
    // At 2560 x 720 against a 1280 x 720 reference and a match of 0.5, logW is 1 and logH 0, so
    // the factor is 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * t);
}

Vector2 Canvas::size() const {
    float k = scaleFactor();
    return {gScreenSize.x / k, gScreenSize.y / k};
}

bool Canvas::isRootCanvas() const {
    // A disabled canvas above is passed over, so switching an outer canvas off makes the inner one
    // a root.
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (auto* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

CanvasGroup::State CanvasGroup::Combine(const State& above) const {
    // Ignoring parents only resets what is inherited; this group's own values still apply. Alpha
    // 0.5 under 0.5 gives 0.25, or 0.5 with ignoreParentGroups.
    State s = ignoreParentGroups ? State{} : above;
    s.alpha *= alpha;
    s.interactable = s.interactable && interactable;
    s.blocksRaycasts = s.blocksRaycasts && blocksRaycasts;
    return s;
}

CanvasGroup::State CanvasGroup::Effective(const GameObject* go) {
    // Collect from the top down so ignoreParentGroups resets exactly what lies above it.
    const CanvasGroup* chain[64];
    int n = 0;
    for (Transform* t = go->transform(); t && n < 64; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled() && n < 64)
                chain[n++] = g;
    State s;
    for (int i = n - 1; i >= 0; --i) s = chain[i]->Combine(s);
    return s;
}

}  // namespace tb::ui
