/*
 * Tracks the hover, press and selection state of pointer and navigation widgets and turns it into
 * a colour fade on their target graphic. Event handlers and setters change the flags and then call
 * ApplyState, which derives one state and starts a fade when that state differs from the one
 * shown; Update repeats the call each frame and advances the fade. Enabled widgets sit in one
 * static list, which directional navigation searches for a neighbour and toggle groups search for
 * their members. Button and Toggle add click and submit behaviour on top.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"

namespace tb::ui {
namespace {

std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> all;
    return all;
}

Vector2 DirectionVector(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left:
            return {-1, 0};
        case MoveDirection::Right:
            return {1, 0};
        case MoveDirection::Up:
            return {0, 1};
        case MoveDirection::Down:
            return {0, -1};
    }
    return {};
}

}  // namespace

const std::vector<Selectable*>& Selectable::allSelectables() {
    return Registry();
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    Registry().push_back(this);
    // Forgets the state shown before the widget was disabled, so the first tint after enabling is
    // applied at once instead of fading from a stale colour.
    shownValid_ = false;
    ApplyState(true);
}

void Selectable::OnDisable() {
    std::erase(Registry(), this);
    // A pointer may leave or lift while the widget is disabled, so both flags are dropped here;
    // otherwise it could come back looking hovered or held.
    hovered_ = pressed_ = false;
    if (auto* es = EventSystem::current(); es && es->selected() == this) es->SetSelected(nullptr);
}

void Selectable::OnDestroy() {
    std::erase(Registry(), this);
}  // never leave a dangling entry

void Selectable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on) {
        // Without this, a widget switched off mid-press would come back as Pressed when switched
        // on again.
        pressed_ = false;
        if (auto* es = EventSystem::current(); es && es->selected() == this) es->SetSelected(nullptr);
    }
    ApplyState(false);
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::Effective(gameObject()).interactable;
}

// The order of the tests is the priority: disabled wins over everything, and hover wins over
// selection. Pressed needs the pointer inside as well, so dragging off a held widget drops the
// pressed look and dragging back restores it.
Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pressed_ && hovered_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    auto* es = EventSystem::current();
    if (es && es->selected() == this) return State::Selected;
    return State::Normal;
}

void Selectable::ApplyState(bool instant) {
    State s = currentState();
    // An instant call goes through even for an unchanged state, which cuts short a fade still
    // running towards that colour.
    if (shownValid_ && s == shown_ && !instant) return;
    shown_ = s;
    shownValid_ = true;
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();  // added after the widget
    Graphic* g = targetGraphic;
    if (!g) return;
    Color c = colors.normalColor;
    switch (s) {
        case State::Normal:
            c = colors.normalColor;
            break;
        case State::Highlighted:
            c = colors.highlightedColor;
            break;
        case State::Pressed:
            c = colors.pressedColor;
            break;
        case State::Selected:
            c = colors.selectedColor;
            break;
        case State::Disabled:
            c = colors.disabledColor;
            break;
    }
    g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0 : colors.fadeDuration);
}

void Selectable::Update() {
    // Group changes and selection changes made elsewhere show up here.
    ApplyState(false);
    // Unscaled time keeps tints fading while the game's time scale is zero.
    if (Graphic* g = targetGraphic) g->StepTint(Time::unscaledDeltaTime());
}

void Selectable::Select() {
    if (auto* es = EventSystem::current()) es->SetSelected(this);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    ApplyState(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyState(false);
}
void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    hovered_ = true;  // a touch has no hover before it lands
    ApplyState(false);
}
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyState(false);
}

Selectable* Selectable::FindSelectable(MoveDirection direction) const {
    const Navigation& n = navigation;
    using Mode = Navigation::Mode;
    if (n.mode == Mode::None) return nullptr;
    // Neighbours set by hand are returned as they are, null included, with no search.
    if (n.mode == Mode::Explicit) {
        switch (direction) {
            case MoveDirection::Left:
                return n.selectOnLeft;
            case MoveDirection::Right:
                return n.selectOnRight;
            case MoveDirection::Up:
                return n.selectOnUp;
            case MoveDirection::Down:
                return n.selectOnDown;
        }
    }
    bool horizontal = direction == MoveDirection::Left || direction == MoveDirection::Right;
    if ((n.mode == Mode::Horizontal && !horizontal) || (n.mode == Mode::Vertical && horizontal))
        return nullptr;

    // The nearest interactable widget ahead, favouring those straight ahead: score = cos / distance.
    Vector2 dir = DirectionVector(direction);
    Rect mine = RectOf(gameObject())->screenRect();
    // Measures from the middle of the edge being left, not the centre: a 100 by 40 widget centred
    // on (0, 0) searches rightwards from (50, 0).
    Vector2 from = mine.center() + Vector2{dir.x * mine.width * 0.5f, dir.y * mine.height * 0.5f};
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : Registry()) {
        if (s == this || !s->IsInteractable() || s->navigation.mode == Mode::None) continue;
        Vector2 to = RectOf(s->gameObject())->screenRect().center() - from;
        float along = Vector2::Dot(dir, to);
        // Drops widgets behind or exactly beside the starting point. It also rules out a zero
        // vector, so the division below has a non-zero divisor.
        if (along <= 0) continue;
        // Dot over squared length equals cosine over distance. Going right, an offset of (100, 0)
        // scores 0.01 and (100, 100) scores 0.005, so the one straight ahead wins. On a tie the
        // widget enabled first is kept.
        float score = along / to.sqrMagnitude();
        if (score > bestScore) bestScore = score, best = s;
    }
    return best;
}

void Selectable::OnMove(MoveDirection direction) {
    if (Selectable* next = FindSelectable(direction)) next->Select();
}

// ---------------------------------------------------------------------------------------------

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

// ---------------------------------------------------------------------------------------------

void Toggle::Start() {
    // Brings the check graphic in line with the stored value without raising an event.
    Set(isOn_, false);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = group;
    // In a group that must keep one on, the last one on cannot be switched off.
    if (!on && isOn_ && g && !g->allowSwitchOff) {
        bool anotherOn = false;
        for (Toggle* t : g->toggles()) anotherOn = anotherOn || (t != this && t->isOn_);
        if (!anotherOn) return;
    }
    bool changed = on != isOn_;
    // Must be set before the others are switched off: each of them runs the last-one-on test
    // above, and finds this toggle already on in the group's list, which lets it go off.
    isOn_ = on;
    // The check mark is hidden through its alpha, so its object stays active.
    if (Graphic* check = graphic) check->SetTintColor({1, 1, 1, on ? 1.0f : 0.0f});
    if (on && g)
        for (Toggle* t : g->toggles())
            if (t != this && t->isOn_) t->Set(false, notify);
    // Comes last, so listeners find the group settled; the toggles switched off have already
    // raised their own events by now.
    if (changed && notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    OnSubmit();
}

void Toggle::OnSubmit() {
    if (IsInteractable()) SetIsOn(!isOn_);
}

// Builds a new list on each call from the enabled widgets, so a disabled toggle does not count as
// a member. Being a copy, it stays iterable when a listener enables or disables widgets.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (Selectable* s : Selectable::allSelectables())
        if (auto* t = dynamic_cast<Toggle*>(s); t && t->group.get() == this) out.push_back(t);
    return out;
}

}  // namespace tb::ui
