#pragma once
// Feeds the interface's event system from the player's devices, so menus work with whatever the
// player holds:
//  - the pointer from the mouse (the left button presses it) and from each finger (a lifted finger
//    hovers over nothing);
//  - navigation from the arrow keys, Return and Escape, the gamepad's d-pad, A and B, and the left
//    stick (one move each time it is pushed past the edge, not every frame it stays there);
//  - scrolling from the window's mouse wheel, at the mouse pointer.
// Events go to the running UiService's event system; with none running they are dropped.

#include "engine/core/math.h"
#include "engine/input/input_event.h"
#include "engine/render/display.h"

namespace tb::ui {

class EventSystem;

class InputBridge {
public:
    // Listens to the input module's events and, when a window is open, to its mouse wheel.
    InputBridge();
    ~InputBridge();
    InputBridge(const InputBridge&) = delete;
    InputBridge& operator=(const InputBridge&) = delete;

    void Feed(const InputEvent& event);
    void FeedWindow(const DisplayEvent& event);

private:
    void NavigateFromStick(EventSystem& es, float x, float y);

    int inputListener_ = 0;
    int displayListener_ = 0;
    Vector2 mouse_;
    Vector2 stick_;  // last left-stick reading, for edge-triggered navigation
};

}  // namespace tb::ui
