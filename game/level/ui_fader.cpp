/*
 * Moves a canvas group's alpha towards shown or hidden a little each frame, with fade as the
 * target that SetFade and blinking change. The alpha closes in ever more slowly, so isShowing and
 * isFaded accept a near value and snap the rest, and the wait functions poll them.
 */
#include "game/level/ui_fader.h"

#include "engine/core/time.h"

namespace tb::game {

void UIFader::Awake() {
    if (!cg) cg = GetComponent<ui::CanvasGroup>();
    if (!cg) cg = gameObject()->AddComponent<ui::CanvasGroup>();
    bool shown = !fade;
    if (slowFade) shown = !shown;
    SetAlpha(shown ? 1.0f : 0.0f);
}

void UIFader::Update() {
    ui::CanvasGroup* group = cg;
    if (!group) return;
    const float dt = _useDeltaTime ? Time::deltaTime() : Time::unscaledDeltaTime();
    const float target = fade ? 0.0f : 1.0f;
    // With time at 5 and a 0.02 second frame a tenth of the gap closes: 0 to 0.1, then to 0.19.
    // The clamp stops a long frame from overshooting.
    group->alpha += (target - group->alpha) * Mathf::Clamp01(time * dt);
    const bool live = forceInteract || !fade;
    group->blocksRaycasts = live;
    group->interactable = live;
    if (blink) {
        if (group->alpha > 0.99f)
            fade = true;
        else if (group->alpha < 0.01f)
            fade = false;
    }
}

void UIFader::SetFade(bool fades, bool instant) {
    fade = fades;
    if (instant) SetAlpha(fades ? 0.0f : 1.0f);
}

bool UIFader::isShowing() {
    if (alpha() >= 0.99f && !fade) {
        SetAlpha(1);
        return true;
    }
    return false;
}

bool UIFader::isFaded() {
    if (alpha() <= 0.05f && fade) {
        SetAlpha(0);
        return true;
    }
    return false;
}

float UIFader::alpha() const {
    const ui::CanvasGroup* group = cg;
    // Without a group the target counts as reached, so a wait on such a panel does not hang.
    return group ? group->alpha : (fade ? 0.0f : 1.0f);
}

void UIFader::SetAlpha(float a) {
    if (ui::CanvasGroup* group = cg) group->alpha = a;
}

tb::detail::WaitAwaiter WaitUntilShowing(UIFader* fader) {
    Ref<UIFader> ref = fader;
    return WaitUntil([ref] {
        UIFader* f = ref;
        return !f || f->isShowing();
    });
}

tb::detail::WaitAwaiter WaitUntilFaded(UIFader* fader) {
    Ref<UIFader> ref = fader;
    return WaitUntil([ref] {
        UIFader* f = ref;
        return !f || f->isFaded();
    });
}

}  // namespace tb::game
