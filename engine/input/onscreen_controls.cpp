/*
 * Keeps a registry of the virtual buttons and joysticks now shown and answers queries by name from
 * it. Show and Hide add and remove a control's address, and the destructors call Hide, so no
 * destroyed control stays listed. Button queries go through Sample, which updates the latches at
 * most once per input frame, while joystick values change as soon as a pointer event arrives.
 */
#include "engine/input/onscreen_controls.h"

#include <algorithm>
#include <vector>

#include "engine/input/input.h"

namespace tb {
namespace {

// Registration order matters: the first non-zero joystick under a name wins.
struct Registry {
    // Plain addresses; the registry owns none of the controls.
    std::vector<VirtualButton*> buttons;
    std::vector<VirtualJoystick*> joysticks;
    // The input frame in which the buttons were last sampled; -1 before the first.
    int sampledFrame = -1;
};

Registry& Controls() {
    static Registry r;
    return r;
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Several buttons may share a name, and one that passes the test is enough.
template <class F>
bool AnyButton(std::string_view name, F&& test) {
    OnScreenControls::Sample();
    for (auto* b : Controls().buttons)
        if (b->name() == name && test(b->state())) return true;
    return false;
}

}  // namespace

// --- VirtualButton

VirtualButton::VirtualButton(std::string name) : name_(std::move(name)) {}
VirtualButton::~VirtualButton() {
    Hide();
}

void VirtualButton::Show() {
    if (shown_) return;
    shown_ = true;
    // Press does not check shown_, so this drops a press latched while the button was hidden.
    latch_.Clear();
    OnScreenControls::Add(this);
}

void VirtualButton::Hide() {
    if (!shown_) return;
    shown_ = false;
    latch_.Clear();
    OnScreenControls::Remove(this);
}

// --- VirtualJoystick

VirtualJoystick::VirtualJoystick(Vector2 center, float radius, std::string horizontal, std::string vertical)
    : center_(center), radius_(radius), horizontal_(std::move(horizontal)), vertical_(std::move(vertical)) {}
VirtualJoystick::~VirtualJoystick() {
    Hide();
}

void VirtualJoystick::Show() {
    if (shown_) return;
    shown_ = true;
    OnScreenControls::Add(this);
}

void VirtualJoystick::Hide() {
    if (!shown_) return;
    shown_ = false;
    pointer_ = -1;
    value_ = Vector2::zero();
    OnScreenControls::Remove(this);
}

void VirtualJoystick::SetArea(Vector2 center, float radius) {
    center_ = center;
    radius_ = radius;
}

bool VirtualJoystick::PointerDown(int pointerId, Vector2 position) {
    // One pointer at a time: while a finger drags the stick, a second one is refused and left to
    // others. A stick without an area takes none.
    if (!shown_ || pointer_ >= 0 || radius_ <= 0) return false;
    if ((position - center_).magnitude() > radius_) return false;
    pointer_ = pointerId;
    // Sets the value at once from where the pointer landed. pointer_ has to be assigned first,
    // because PointerMove ignores every other id.
    PointerMove(pointerId, position);
    return true;
}

void VirtualJoystick::PointerMove(int pointerId, Vector2 position) {
    if (pointerId != pointer_) return;
    // With a radius of 100, a pointer 50 pixels to the right gives 0.5 and one 200 pixels away is
    // clamped from 2 to 1. At 10 pixels the 0.1 lies within the default dead zone and reads zero.
    Vector2 offset = Vector2::ClampMagnitude((position - center_) / radius_, 1.0f);
    value_ = ApplyRadialDeadZone(offset, deadZone);
}

void VirtualJoystick::PointerUp(int pointerId) {
    if (pointerId != pointer_) return;
    pointer_ = -1;
    value_ = Vector2::zero();
}

// Touches of fingers that do not hold the stick can be passed on freely, since PointerMove and
// PointerUp drop foreign ids.
void VirtualJoystick::FollowTouches() {
    for (auto& t : Input::touches()) {
        if (t.phase == TouchPhase::Began)
            PointerDown(t.fingerId, t.position);
        else if (t.phase == TouchPhase::Ended)
            PointerUp(t.fingerId);
        else
            PointerMove(t.fingerId, t.position);
    }
}

// --- OnScreenControls

float OnScreenControls::Axis(std::string_view name) {
    // A centred stick does not block the next: values 0 and 0.4 under one name give 0.4. If a
    // stick uses the same name for both axes, its x is read.
    for (auto* j : Controls().joysticks) {
        float v = name == j->horizontal_ ? j->value_.x : name == j->vertical_ ? j->value_.y : 0.0f;
        if (v != 0.0f) return v;
    }
    return 0.0f;
}

bool OnScreenControls::ButtonDown(std::string_view name) {
    return AnyButton(name, [](const ButtonLatch& l) { return l.down; });
}
bool OnScreenControls::Button(std::string_view name) {
    return AnyButton(name, [](const ButtonLatch& l) { return l.held; });
}
bool OnScreenControls::ButtonUp(std::string_view name) {
    return AnyButton(name, [](const ButtonLatch& l) { return l.up; });
}

int OnScreenControls::registeredCount() {
    return static_cast<int>(Controls().buttons.size() + Controls().joysticks.size());
}

// The interface delivers the frame's presses while input is being sampled, possibly after the devices
// were; sampling the screen's buttons at their first query of the frame counts those presses in the
// same frame whatever order the services run in.
bool OnScreenControls::IsRegistered(std::string_view name) {
    for (auto* b : Controls().buttons)
        if (b->name() == name) return true;
    for (auto* j : Controls().joysticks)
        if (j->horizontal_ == name || j->vertical_ == name) return true;
    return false;
}

void OnScreenControls::Sample() {
    auto& r = Controls();
    // A button shown after this frame's sampling is first sampled in the next frame.
    if (r.sampledFrame == Input::sampledFrames()) return;
    r.sampledFrame = Input::sampledFrames();
    for (auto* b : r.buttons) b->latch_.Sample();
}

// Without this, a restarted count that reached the remembered number again would make Sample skip
// that frame.
void OnScreenControls::ResetSampling() {
    Controls().sampledFrame = -1;
}

void OnScreenControls::Clear() {
    auto& r = Controls();
    // Loops over a copy, because Hide erases the control from the registry's list and would
    // invalidate the iteration.
    for (auto* b : std::vector(r.buttons)) b->Hide();
    for (auto* j : std::vector(r.joysticks)) j->Hide();
}

void OnScreenControls::Add(VirtualButton* b) {
    AddOnce(Controls().buttons, b);
}
void OnScreenControls::Remove(VirtualButton* b) {
    std::erase(Controls().buttons, b);
}
void OnScreenControls::Add(VirtualJoystick* j) {
    AddOnce(Controls().joysticks, j);
}
void OnScreenControls::Remove(VirtualJoystick* j) {
    std::erase(Controls().joysticks, j);
}

}  // namespace tb
