#pragma once
// Fading and showing interface groups, shared by every screen.

#include "engine/ui/canvas.h"

namespace tb::game {

namespace Utilities {
// One step of a fade towards visible (_show) or hidden at _speed per second of unscaled time; the
// group's interactable and blocks-pointer flags follow _show while it moves. Nothing happens once
// the group is already there (alpha >= 0.99 shown, <= 0.01 hidden).
void SetFadeCanvas(ui::CanvasGroup* _canvas, bool _show, float _speed);
}  // namespace Utilities

namespace CanvasGroupExtensions {
void SetVisibleX(ui::CanvasGroup* canvas, bool visible);
void SetAlphaX(ui::CanvasGroup* canvas, float alpha, bool interactable, bool blockRaycast);
void LerpTo(ui::CanvasGroup* canvas, float target, float t);
}  // namespace CanvasGroupExtensions

}  // namespace tb::game
