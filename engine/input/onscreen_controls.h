#pragma once
// The on-screen controls layer: a virtual joystick and buttons that answer the same named queries as the
// devices while they are shown.
//
// A control registers under a name when shown and unregisters when hidden (or destroyed). Input merges:
// - a named axis reads the device axis when it is not about zero, else the first non-zero value among
//   the on-screen axes registered under that name (in registration order), else 0;
// - a named button in a mode (down, held, released) is true when the device button is in that mode or
//   any on-screen button registered under that name is.
// Controls are owned by their widgets; neither class may be copied, since the registry knows its address.

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/input/input_event.h"

namespace tb {

// A button of the on-screen layer. Press and Release come from pointer events between frames.
class VirtualButton {
public:
    explicit VirtualButton(std::string name);
    ~VirtualButton();
    VirtualButton(const VirtualButton&) = delete;
    VirtualButton& operator=(const VirtualButton&) = delete;

    const std::string& name() const { return name_; }
    void Show();  // registers under the name
    void Hide();  // unregisters; a held press is dropped
    bool shown() const { return shown_; }

    void Press() { latch_.Set(true); }
    void Release() { latch_.Set(false); }
    // The state sampled for this frame.
    const ButtonLatch& state() const { return latch_; }

private:
    friend class OnScreenControls;
    std::string name_;
    bool shown_ = false;
    ButtonLatch latch_;
};

// A pointer-driven stick: the pointer that goes down inside its area (a circle of 'radius' pixels
// around 'center') drags it; the value is the offset from the centre over the radius, at most 1 long,
// with the radial dead zone applied; it springs back to zero when that pointer is released.
// It publishes its x and y as two axes ("Horizontal" and "Vertical" by default).
class VirtualJoystick {
public:
    VirtualJoystick(Vector2 center, float radius, std::string horizontal = "Horizontal",
                    std::string vertical = "Vertical");
    ~VirtualJoystick();
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    void Show();
    void Hide();  // also lets go of the pointer
    bool shown() const { return shown_; }

    void SetArea(Vector2 center, float radius);
    Vector2 center() const { return center_; }
    float radius() const { return radius_; }
    float deadZone = 0.15f;

    // Pointer events in screen pixels (y up). PointerDown returns true when the stick takes the pointer.
    bool PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId);
    // Drives the stick from this frame's touches (a phone's fingers), as a widget would.
    void FollowTouches();

    bool dragging() const { return pointer_ >= 0; }
    Vector2 value() const { return value_; }
    const std::string& horizontalName() const { return horizontal_; }
    const std::string& verticalName() const { return vertical_; }

private:
    friend class OnScreenControls;
    Vector2 center_;
    float radius_;
    std::string horizontal_, vertical_;
    bool shown_ = false;
    int pointer_ = -1;
    Vector2 value_;
};

// Applies a radial dead zone: inside it the value is zero, outside it is rescaled so the edge of the
// dead zone reads 0 and full deflection still reads 1.
Vector2 ApplyRadialDeadZone(Vector2 v, float deadZone);

// The registry the input layer reads. Game code uses the controls above, not this.
class OnScreenControls {
public:
    // The first non-zero value among shown joysticks' axes under 'name'; 0 when none.
    static float Axis(std::string_view name);
    static bool ButtonDown(std::string_view name);
    static bool Button(std::string_view name);
    static bool ButtonUp(std::string_view name);
    static int registeredCount();
    // Whether any shown control publishes 'name'.
    static bool IsRegistered(std::string_view name);

    // Samples the buttons once per frame (at the first query; later calls in the frame do nothing).
    static void Sample();
    static void ResetSampling();  // the input layer's frame count started again
    static void Clear();

private:
    friend class VirtualButton;
    friend class VirtualJoystick;
    static void Add(VirtualButton* b);
    static void Remove(VirtualButton* b);
    static void Add(VirtualJoystick* j);
    static void Remove(VirtualJoystick* j);
};

}  // namespace tb
