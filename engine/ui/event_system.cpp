/*
 * Turns queued pointer events and navigation requests into calls on interface components. Process
 * gathers the events, runs each through HandleEvent, which hit tests the canvases and updates that
 * pointer's hover, press and drag state, and then handles cancel, moves and submit. A press
 * remembers its targets in the Pointer record, and later moves and the release go to those targets
 * rather than to whatever lies under the pointer by then. Pointer and navigation input share one
 * selection, which a press clears.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/ui/canvas_walk.h"
#include "engine/ui/selectable.h"

namespace tb::ui {
namespace {
EventSystem* gCurrent = nullptr;

// Casts across from a handler interface to the component that implements it. Targets are stored
// and compared as components, so a press, a click and a drag handler on the same component count
// as equal.
template <class H>
Component* AsComponent(H* handler) {
    return handler ? dynamic_cast<Component*>(handler) : nullptr;
}

// Handlers run between a press and its release and may disable a target, so a stored target is
// checked again here before each use.
template <class H>
H* Live(const Ref<Component>& ref) {
    Component* c = ref;
    if (!c || !c->isActiveAndEnabled()) return nullptr;
    return dynamic_cast<H*>(c);
}

}  // namespace

EventSystem::EventSystem() {
    gCurrent = this;
}
EventSystem::~EventSystem() {
    // Destroying an older system leaves a newer one, which took over in its constructor, as the
    // current one.
    if (gCurrent == this) gCurrent = nullptr;
}
EventSystem* EventSystem::current() {
    return gCurrent;
}

void EventSystem::AddPointerSource(PointerSource* source) {
    // A source listed twice would be drained twice in each Process.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}
void EventSystem::RemovePointerSource(PointerSource* source) {
    std::erase(sources_, source);
}

void EventSystem::RaycastAll(Vector2 screen, std::vector<RaycastHit>& out) {
    out.clear();
    WalkCanvases([&](const GraphicVisit& v) {
        Graphic* g = v.graphic;
        if (!g->raycastTarget || !v.group.blocksRaycasts) return;
        if (v.clipped && !v.clip.Contains(screen)) return;
        // inverse() divides by the determinant, so a collapsed graphic is dropped before it is
        // called.
        if (!v.toScreen.invertible()) return;
        Vector2 local = v.toScreen.inverse().Apply(screen);
        const Rect& r = v.rect;
        if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax()) return;
        if (!g->HitTest(local, r)) return;
        out.push_back({g->gameObject(), 0});
    });
    std::reverse(out.begin(), out.end());  // drawn last is on top
    for (size_t i = 0; i < out.size(); ++i) out[i].order = static_cast<int>(i);
}

GameObject* EventSystem::RaycastTop(Vector2 screen) {
    static std::vector<RaycastHit> hits;
    RaycastAll(screen, hits);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    for (auto& p : pointerStates_)
        if (p.id == pointerId) return p.hovered.get() != nullptr;
    return false;
}

Selectable* EventSystem::selected() const {
    return selected_;
}

void EventSystem::SetSelected(Selectable* s) {
    Selectable* old = selected_;
    if (old == s) return;
    // Stored before the callbacks, so a component that asks for selected() inside OnDeselect
    // already sees the new one.
    selected_ = s;
    if (old) old->OnDeselect();
    if (s) s->OnSelect();
}

// Drops everything silently: no OnDeselect, OnPointerUp or OnPointerExit is sent. Call it between
// Process runs, since it clears the events and pointer records that Process is working through.
void EventSystem::Reset() {
    pointerStates_.clear();
    events_.clear();
    moves_.clear();
    submit_ = cancel_ = false;
    selected_ = nullptr;
}

EventSystem::Pointer& EventSystem::PointerFor(int id) {
    for (auto& p : pointerStates_)
        if (p.id == id) return p;
    pointerStates_.push_back({});
    pointerStates_.back().id = id;
    return pointerStates_.back();
}

PointerEventData EventSystem::DataFor(const Pointer& p) const {
    PointerEventData d;
    d.pointerId = p.id;
    d.position = p.position;
    d.pressPosition = p.pressPosition;
    d.dragging = p.dragging;
    return d;
}

void EventSystem::Process() {
    events_.clear();
    queue_.Drain(events_);
    for (PointerSource* s : sources_) s->Drain(events_);
    for (const PointerEvent& e : events_) HandleEvent(e);
    ProcessNavigation();
}

void EventSystem::HandleEvent(const PointerEvent& e) {
    Pointer& p = PointerFor(e.pointerId);
    if (e.type == PointerEvent::Type::Leave) {
        PointerEventData data = DataFor(p);
        // The press ends without a click, and before the hover, so the target hears OnPointerUp
        // ahead of OnPointerExit.
        if (p.down) Release(p, nullptr, data, false);
        UpdateHover(p, nullptr, data);
        return;
    }
    Vector2 previous = p.position;
    p.position = e.position;
    PointerEventData data = DataFor(p);
    data.delta = e.position - previous;
    GameObject* hit = RaycastTop(e.position);
    switch (e.type) {
        case PointerEvent::Type::Move:
            UpdateHover(p, hit, data);
            if (p.down) MovePressed(p, data);
            break;
        case PointerEvent::Type::Down:
            UpdateHover(p, hit, data);
            if (p.down) Release(p, hit, data, false);  // a lost release: end the old press cleanly
            Press(p, hit, data);
            break;
        case PointerEvent::Type::Up:
            if (p.down) {
                // A release can arrive at a new position with no move before it. Handling that
                // step first lets a quick flick still begin its drag before Release ends it.
                if (data.delta.sqrMagnitude() > 0) MovePressed(p, data);
                Release(p, hit, data, true);
            }
            UpdateHover(p, hit, data);
            break;
        case PointerEvent::Type::Scroll:
            UpdateHover(p, hit, data);
            data.scrollDelta = e.scroll;
            if (auto* h = FindHandler<ScrollHandler>(hit)) h->OnScroll(data);
            break;
        case PointerEvent::Type::Leave:
            break;
    }
}

void EventSystem::UpdateHover(Pointer& p, GameObject* hit, PointerEventData& data) {
    // 'hovered' is the object hit and answers IsPointerOverUI, even where nothing handles hover;
    // 'hover' is the handling component. Moving between two graphics with the same handler changes
    // only the first, so no exit and enter are sent.
    p.hovered = hit;
    Component* now = AsComponent(FindHandler<PointerHoverHandler>(hit));
    Component* before = p.hover;
    if (now == before) return;
    p.hover = now;
    if (auto* h = dynamic_cast<PointerHoverHandler*>(before)) h->OnPointerExit(data);
    if (auto* h = dynamic_cast<PointerHoverHandler*>(now)) h->OnPointerEnter(data);
}

void EventSystem::Press(Pointer& p, GameObject* hit, PointerEventData& data) {
    p.down = true;
    p.dragging = false;
    p.pressPosition = data.pressPosition = p.position;
    // The three targets may be different components, such as a button inside a draggable list.
    // They are settled here, before any callback of this press can change the screen.
    auto* press = FindHandler<PointerPressHandler>(hit);
    p.press = AsComponent(press);
    p.click = AsComponent(FindHandler<PointerClickHandler>(hit));
    p.drag = AsComponent(FindHandler<DragHandler>(hit));
    p.clickEligible = true;
    // Pointer use ends keyboard and pad focus: a tapped button is not left selected, so the pad's A
    // (which also jumps) or Return never presses it a second time.
    SetSelected(nullptr);
    if (press) press->OnPointerDown(data);
}

void EventSystem::MovePressed(Pointer& p, PointerEventData& data) {
    auto* drag = Live<DragHandler>(p.drag);
    if (!drag) return;
    if (!p.dragging) {
        // Measured from the press point, not from the last event, so a slow drag adds up. With a
        // threshold of 10, a press at (100, 100) moved to (106, 108) is exactly 10 away and starts
        // the drag; that same event then sends both OnBeginDrag and OnDrag.
        if ((p.position - p.pressPosition).magnitude() < dragThreshold) return;
        p.dragging = data.dragging = true;
        // A drag taken by another object (a list under a button) ends the press without a click.
        if (p.drag.get() != p.click.get() && p.drag.get() != p.press.get()) {
            if (auto* press = Live<PointerPressHandler>(p.press)) press->OnPointerUp(data);
            p.press = nullptr;
            p.clickEligible = false;
        }
        drag->OnBeginDrag(data);
    }
    drag->OnDrag(data);
}

void EventSystem::Release(Pointer& p, GameObject* hit, PointerEventData& data, bool allowClick) {
    if (auto* press = Live<PointerPressHandler>(p.press)) press->OnPointerUp(data);
    Component* clickNow = AsComponent(FindHandler<PointerClickHandler>(hit));
    // A click needs the release to land on the handler that was pressed, with eligibility not lost
    // to a drag. A component that takes both the drag and the click stays eligible, so it can get
    // OnPointerClick after dragging, ahead of OnEndDrag.
    if (allowClick && p.clickEligible && clickNow && clickNow == p.click.get())
        if (auto* click = Live<PointerClickHandler>(p.click)) click->OnPointerClick(data);
    if (p.dragging)
        if (auto* drag = Live<DragHandler>(p.drag)) drag->OnEndDrag(data);
    p.down = p.dragging = p.clickEligible = false;
    p.press = p.click = p.drag = nullptr;
}

void EventSystem::ProcessNavigation() {
    if (cancel_) onCancel.Invoke();
    Selectable* sel = selected_;
    // Focus on a control that can no longer be used is dropped before the moves, so the next move
    // starts again from firstSelected.
    if (sel && !sel->IsInteractable()) sel = nullptr, SetSelected(nullptr);
    for (MoveDirection d : moves_) {
        // Read again for each move, because OnMove may shift the selection. With nothing selected,
        // two moves in one frame focus firstSelected and then move on from it.
        sel = selected_;
        if (!sel) {
            // The first press only lands the focus, and only on a screen that asked for it: the same
            // keys and stick steer the shark, so a HUD without firstSelected never takes the focus.
            Selectable* first = firstSelected;
            if (first && first->IsInteractable()) SetSelected(first);
            continue;
        }
        sel->OnMove(d);
    }
    // Submit comes after the moves and acts on the selection they leave, so a move and a submit in
    // the same frame can focus firstSelected and press it.
    if (submit_)
        if (Selectable* s = selected_; s && s->IsInteractable()) s->OnSubmit();
    moves_.clear();
    submit_ = cancel_ = false;
}

}  // namespace tb::ui
