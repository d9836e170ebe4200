/*
 * Holds one set of insets shared by all SafeArea components, which Apply stretches their elements
 * to fit.
 */
#include "engine/ui/safe_area.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace tb::ui {
namespace {

ScreenInsets gInsets;

}  // namespace

void SafeArea::SetScreenInsets(ScreenInsets insets) {
    gInsets = insets;
}

ScreenInsets SafeArea::screenInsets() {
    return gInsets;
}

void SafeArea::Apply() {
    auto* rect = gameObject()->GetComponent<RectTransform>();
    Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!rect || !canvas) return;
    const float k = canvas->scaleFactor();
    // The division turns pixels into canvas units: 90 pixels at scale 1.5 is 60 units.
    rect->Stretch(gInsets.left / k, gInsets.bottom / k, gInsets.right / k, gInsets.top / k);
}

}  // namespace tb::ui
