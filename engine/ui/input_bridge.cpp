/*
 * Turns device events into calls on the event system: pointer moves and presses go to its
 * PointerQueue, while keys, pad buttons and stick pushes become navigation, submit or cancel. The
 * constructor registers the listeners and the destructor removes them, so Feed and FeedWindow
 * normally run as callbacks. State carried between events is small: the last mouse position, which
 * presses and the wheel use, and the last stick reading, which decides whether a push is new.
 */
#include "engine/ui/input_bridge.h"

#include <utility>

#include "engine/input/input.h"
#include "engine/ui/ui_service.h"

namespace tb::ui {
namespace {

// Looked up again for every event, so the bridge never holds a pointer to a service that has since
// gone.
EventSystem* Events() {
    auto* service = Engine::GetService<UiService>();
    return service ? &service->events() : nullptr;
}

enum class NavAction { None, Up, Down, Left, Right, Submit, Cancel };

constexpr std::pair<KeyCode, NavAction> kKeyActions[] = {
    {KeyCode::UpArrow, NavAction::Up},     {KeyCode::DownArrow, NavAction::Down},
    {KeyCode::LeftArrow, NavAction::Left}, {KeyCode::RightArrow, NavAction::Right},
    {KeyCode::Return, NavAction::Submit},  {KeyCode::Escape, NavAction::Cancel},
};
constexpr std::pair<GamepadButton, NavAction> kPadActions[] = {
    {GamepadButton::DpadUp, NavAction::Up},     {GamepadButton::DpadDown, NavAction::Down},
    {GamepadButton::DpadLeft, NavAction::Left}, {GamepadButton::DpadRight, NavAction::Right},
    {GamepadButton::A, NavAction::Submit},      {GamepadButton::B, NavAction::Cancel},
};

// Returns the first matching row, or None for a code the table lacks, which Apply then ignores.
template <class Code, size_t N>
NavAction Lookup(const std::pair<Code, NavAction> (&table)[N], Code code) {
    for (auto& [c, action] : table)
        if (c == code) return action;
    return NavAction::None;
}

void Apply(EventSystem& es, NavAction action) {
    switch (action) {
        case NavAction::Up:
            es.Navigate(MoveDirection::Up);
            break;
        case NavAction::Down:
            es.Navigate(MoveDirection::Down);
            break;
        case NavAction::Left:
            es.Navigate(MoveDirection::Left);
            break;
        case NavAction::Right:
            es.Navigate(MoveDirection::Right);
            break;
        case NavAction::Submit:
            es.Submit();
            break;
        case NavAction::Cancel:
            es.Cancel();
            break;
        case NavAction::None:
            break;
    }
}

}  // namespace

InputBridge::InputBridge() {
    // The callback captures this, so the listener must not outlive the bridge.
    inputListener_ = Input::AddEventListener([this](const InputEvent& e) { Feed(e); });
    // Checked once, at construction: with no window open then, displayListener_ stays 0, which the
    // destructor reads as nothing to remove.
    if (Display::isOpen())
        displayListener_ = Display::AddEventListener([this](const DisplayEvent& e) { FeedWindow(e); });
}

InputBridge::~InputBridge() {
    Input::RemoveEventListener(inputListener_);
    if (displayListener_) Display::RemoveEventListener(displayListener_);
}

void InputBridge::NavigateFromStick(EventSystem& es, float x, float y) {
    constexpr float kOn = 0.6f;
    if (x > kOn && stick_.x <= kOn) es.Navigate(MoveDirection::Right);
    if (x < -kOn && stick_.x >= -kOn) es.Navigate(MoveDirection::Left);
    if (y > kOn && stick_.y <= kOn) es.Navigate(MoveDirection::Up);
    if (y < -kOn && stick_.y >= -kOn) es.Navigate(MoveDirection::Down);
    // Stored after the four comparisons, since they need the previous reading.
    stick_ = {x, y};
}

void InputBridge::Feed(const InputEvent& e) {
    EventSystem* es = Events();
    if (!es) return;
    PointerQueue& p = es->pointers();
    using T = InputEvent::Type;
    switch (e.type) {
        case T::MouseMove:
            mouse_ = e.position;
            p.Move(e.position);
            break;
        case T::MouseButton:
            if (e.code != 0) break;  // the left button is the pointer's press
            if (e.down)
                p.Down(mouse_);
            else
                p.Up(mouse_);
            break;
        case T::TouchDown:
            p.Move(e.position, TouchPointerId(e.code));
            p.Down(e.position, TouchPointerId(e.code));
            break;
        case T::TouchMove:
            p.Move(e.position, TouchPointerId(e.code));
            break;
        case T::TouchUp:
            p.Up(e.position, TouchPointerId(e.code));
            p.Leave(TouchPointerId(e.code));  // a lifted finger hovers over nothing
            break;
        case T::Key:
            // Acts on the press alone; the release does nothing.
            if (e.down) Apply(*es, Lookup(kKeyActions, static_cast<KeyCode>(e.code)));
            break;
        case T::PadButton:
            if (e.down) Apply(*es, Lookup(kPadActions, static_cast<GamepadButton>(e.code)));
            break;
        case T::PadAxis:
            // An axis event carries one axis, so the other is passed as its stored value, which
            // cannot cross the threshold against itself.
            if (e.code == int(GamepadAxis::LeftX)) NavigateFromStick(*es, e.value, stick_.y);
            if (e.code == int(GamepadAxis::LeftY)) NavigateFromStick(*es, stick_.x, e.value);
            break;
        default:
            break;
    }
}

// The input module has no wheel; it comes straight from the window.
void InputBridge::FeedWindow(const DisplayEvent& e) {
    if (e.type != DisplayEvent::Type::MouseWheel) return;
    if (EventSystem* es = Events()) es->pointers().Scroll(mouse_, e.delta);
}

}  // namespace tb::ui
