#pragma once
// The event system: turns pointer and navigation input into widget events.
//
// Pointers (the mouse, each finger) arrive as events from pointer sources: the built-in PointerQueue
// (tests, the input bridge) and any source the input module registers. Each frame:
//  - hit testing walks the canvases in draw order and takes the topmost raycast target under the
//    pointer; graphics below a canvas group that does not block raycasts are transparent to it;
//  - enter and exit go to the hover handlers above the hit object;
//  - a press goes to the press handler above the hit; releasing over the same click handler clicks it;
//  - moving a pressed pointer past dragThreshold pixels starts a drag on the drag handler found at the
//    press (a scroll view under a button); a drag taken over by another object cancels the click;
//  - the wheel goes to the scroll handler under the pointer.
// Navigation (arrow keys, a gamepad's stick or d-pad) moves the selection between Selectables;
// submit presses the selected one; cancel raises onCancel for the menu on screen. A screen that wants
// keyboard and pad control sets firstSelected: with nothing selected the first move lands there. The
// pointer never leaves a widget selected (its press clears the focus), since the same keys, stick and
// buttons also drive the shark.
//
// Handlers are widget components that derive from the handler interfaces below; only enabled
// components on active objects receive events.

#include <vector>

#include "engine/core/object.h"
#include "engine/ui/events.h"

namespace tb::ui {

class Selectable;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 delta;          // since the last event of this pointer
    Vector2 pressPosition;  // where the press started
    Vector2 scrollDelta;    // wheel notches: y > 0 scrolls the content down into view from above
    bool dragging = false;
};

class PointerHoverHandler {
public:
    virtual ~PointerHoverHandler() = default;
    virtual void OnPointerEnter(PointerEventData&) {}
    virtual void OnPointerExit(PointerEventData&) {}
};
class PointerPressHandler {
public:
    virtual ~PointerPressHandler() = default;
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData&) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) = 0;
    virtual void OnEndDrag(PointerEventData&) {}
};
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEventData&) = 0;
};

// Pointer ids: the mouse is 0; a finger is its touch id plus one.
inline constexpr int kMousePointerId = 0;
inline constexpr int TouchPointerId(int fingerId) {
    return fingerId + 1;
}

// One pointer happening, in screen pixels (origin bottom-left, y up).
struct PointerEvent {
    enum class Type { Move, Down, Up, Scroll, Leave };
    Type type = Type::Move;
    int pointerId = 0;  // 0 the mouse; fingers use their own ids
    Vector2 position;
    Vector2 scroll;  // Scroll only
};

class PointerSource {
public:
    virtual ~PointerSource() = default;
    // Appends every pointer event since the last call, oldest first.
    virtual void Drain(std::vector<PointerEvent>& out) = 0;
};

// A source fed by hand: tests, and the input bridge (mouse, touches and the wheel).
class PointerQueue final : public PointerSource {
public:
    void Move(Vector2 p, int id = 0) { events_.push_back({PointerEvent::Type::Move, id, p, {}}); }
    void Down(Vector2 p, int id = 0) { events_.push_back({PointerEvent::Type::Down, id, p, {}}); }
    void Up(Vector2 p, int id = 0) { events_.push_back({PointerEvent::Type::Up, id, p, {}}); }
    void Scroll(Vector2 p, Vector2 notches, int id = 0) {
        events_.push_back({PointerEvent::Type::Scroll, id, p, notches});
    }
    // The pointer is gone (a finger lifted, the mouse left the window): hover ends.
    void Leave(int id = 0) { events_.push_back({PointerEvent::Type::Leave, id, {}, {}}); }
    // Down then Up at one point, delivered in order within one frame.
    void Tap(Vector2 p, int id = 0) { Down(p, id), Up(p, id); }

    void Drain(std::vector<PointerEvent>& out) override {
        out.insert(out.end(), events_.begin(), events_.end());
        events_.clear();
    }

private:
    std::vector<PointerEvent> events_;
};

enum class MoveDirection { Left, Right, Up, Down };

struct RaycastHit {
    GameObject* gameObject;
    int order;  // 0 is the topmost
};

class EventSystem {
public:
    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The system the interface service runs (null when none exists).
    static EventSystem* current();

    PointerQueue& pointers() { return queue_; }
    // Extra sources (not owned); remove before destroying them.
    void AddPointerSource(PointerSource* source);
    void RemovePointerSource(PointerSource* source);

    // Navigation input for the frame.
    void Navigate(MoveDirection direction) { moves_.push_back(direction); }
    void Submit() { submit_ = true; }
    void Cancel() { cancel_ = true; }
    Event<> onCancel;

    // Every raycast target under 'screen', topmost first.
    static void RaycastAll(Vector2 screen, std::vector<RaycastHit>& out);
    static GameObject* RaycastTop(Vector2 screen);
    // True when a pointer is over an interface element that takes raycasts (the game ignores such taps).
    bool IsPointerOverUI(int pointerId = 0) const;

    Selectable* selected() const;
    void SetSelected(Selectable* selectable);
    // What a first navigation press selects when nothing is selected; none: navigation stays off.
    Ref<Selectable> firstSelected;

    float dragThreshold = 10;  // screen pixels

    // Handles this frame's queued input (the interface service calls it before the per-frame calls).
    void Process();
    // Forgets pointers, hover and selection (scene changes).
    void Reset();

private:
    struct Pointer {
        int id = 0;
        Vector2 position;
        bool down = false;
        bool dragging = false;
        bool clickEligible = false;
        Vector2 pressPosition;
        Ref<GameObject> hovered;  // topmost hit
        Ref<Component> hover, press, click, drag;
    };
    Pointer& PointerFor(int id);
    void HandleEvent(const PointerEvent& e);
    void UpdateHover(Pointer& p, GameObject* hit, PointerEventData& data);
    void Press(Pointer& p, GameObject* hit, PointerEventData& data);
    void Release(Pointer& p, GameObject* hit, PointerEventData& data, bool allowClick);
    void MovePressed(Pointer& p, PointerEventData& data);
    void ProcessNavigation();
    PointerEventData DataFor(const Pointer& p) const;

    PointerQueue queue_;
    std::vector<PointerSource*> sources_;
    std::vector<PointerEvent> events_;
    std::vector<Pointer> pointerStates_;
    std::vector<MoveDirection> moves_;
    bool submit_ = false, cancel_ = false;
    Ref<Selectable> selected_;
};

// The first handler of type H on 'go' or above it, on an enabled component of an active object.
template <class H>
H* FindHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) return h;
    return nullptr;
}

}  // namespace tb::ui
