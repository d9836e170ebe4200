#pragma once
// SafeArea keeps an element clear of a phone's notch and rounded corners: it stretches the element
// over its canvas, inset by the screen's safe-area margins (screen pixels, turned into canvas units
// at the canvas's own scale). Put it on the one panel that holds the controls and readouts; full-screen
// fades and backdrops stay outside it so they still cover the whole screen.

#include "engine/core/object.h"

namespace tb::ui {

// Screen pixels a notch or rounded corners take from each edge.
struct ScreenInsets {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool operator==(const ScreenInsets&) const = default;
};

class SafeArea final : public Component {
    TB_COMPONENT(SafeArea)
public:
    // Set once by the platform layer (a phone's insets, or --safe-area); none by default.
    static void SetScreenInsets(ScreenInsets insets);
    static ScreenInsets screenInsets();

    void OnEnable() override { Apply(); }
    // Every frame: the canvas's scale changes with the screen's size.
    void Update() override { Apply(); }
    void Apply();
};

}  // namespace tb::ui
