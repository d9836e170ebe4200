/*
 * Sets a canvas group's alpha and input flags together, at once or by one small step per call, so
 * a fade needs a call every frame.
 */
#include "game/foundation/canvas_helpers.h"

#include "engine/core/time.h"

namespace tb::game {

void Utilities::SetFadeCanvas(ui::CanvasGroup* _canvas, bool _show, float _speed) {
    if (!_canvas) return;
    // Returning here skips the flags too: a group already at alpha 1 keeps whatever interactable
    // value it had.
    if (_show ? _canvas->alpha >= 0.99f : _canvas->alpha <= 0.01f) return;
    _canvas->alpha =
        Mathf::MoveTowards(_canvas->alpha, _show ? 1.0f : 0.0f, _speed * Time::unscaledDeltaTime());
    _canvas->interactable = _show;
    _canvas->blocksRaycasts = _show;
}

void CanvasGroupExtensions::SetVisibleX(ui::CanvasGroup* canvas, bool visible) {
    SetAlphaX(canvas, visible ? 1.0f : 0.0f, visible, visible);
}

void CanvasGroupExtensions::SetAlphaX(ui::CanvasGroup* canvas, float alpha, bool interactable,
                                      bool blockRaycast) {
    if (!canvas) return;
    canvas->alpha = alpha;
    canvas->interactable = interactable;
    canvas->blocksRaycasts = blockRaycast;
}

void CanvasGroupExtensions::LerpTo(ui::CanvasGroup* canvas, float target, float t) {
    // Covers a fraction of the remaining distance, so repeated calls slow down near the target.
    if (canvas) canvas->alpha += (target - canvas->alpha) * Mathf::Clamp01(t);
}

}  // namespace tb::game
