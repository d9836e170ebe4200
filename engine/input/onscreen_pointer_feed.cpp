/*
 * Translates input events into pointer events and menu commands for the interface. The listener
 * set up by InputPointerFeed queues pointer events until Drain hands them over, whereas key and
 * pad presses act on the current event system immediately. PointerFeedService calls Attach at each
 * input sampling, so the feed follows a change of event system.
 */
#include "engine/input/onscreen_pointer_feed.h"

#include "engine/input/input.h"

namespace tb {
namespace {

// Menus are walked with the arrows or the d-pad; Return or A presses, Escape or B backs out.
void Navigate(KeyCode key) {
    auto* events = ui::EventSystem::current();
    // With no event system the press is dropped, not kept for later.
    if (!events) return;
    switch (key) {
        case KeyCode::UpArrow: events->Navigate(ui::MoveDirection::Up); break;
        case KeyCode::DownArrow: events->Navigate(ui::MoveDirection::Down); break;
        case KeyCode::LeftArrow: events->Navigate(ui::MoveDirection::Left); break;
        case KeyCode::RightArrow: events->Navigate(ui::MoveDirection::Right); break;
        case KeyCode::Return: events->Submit(); break;
        case KeyCode::Escape: events->Cancel(); break;
        default: break;
    }
}

void Navigate(GamepadButton button) {
    auto* events = ui::EventSystem::current();
    if (!events) return;
    switch (button) {
        case GamepadButton::DpadUp: events->Navigate(ui::MoveDirection::Up); break;
        case GamepadButton::DpadDown: events->Navigate(ui::MoveDirection::Down); break;
        case GamepadButton::DpadLeft: events->Navigate(ui::MoveDirection::Left); break;
        case GamepadButton::DpadRight: events->Navigate(ui::MoveDirection::Right); break;
        case GamepadButton::A: events->Submit(); break;
        case GamepadButton::B: events->Cancel(); break;
        default: break;
    }
}

}  // namespace

InputPointerFeed::InputPointerFeed() {
    // The callback captures 'this', so the destructor must remove it before the feed goes away;
    // that is also why the feed cannot be copied.
    listener_ = Input::AddEventListener([this](const InputEvent& e) {
        using T = InputEvent::Type;
        using P = ui::PointerEvent::Type;
        switch (e.type) {
            case T::MouseMove:
                // Button presses below are placed at this remembered position, not at one of their
                // own, so a move has to come before the press it belongs to.
                mouse_ = e.position;
                events_.push_back({P::Move, 0, e.position, {}});
                break;
            case T::MouseButton:
                if (e.code == 0) events_.push_back({e.down ? P::Down : P::Up, 0, mouse_, {}});
                break;
            // Pointer 0 is taken by the mouse, so finger 0 becomes pointer 1.
            case T::TouchDown: events_.push_back({P::Down, e.code + 1, e.position, {}}); break;
            case T::TouchMove: events_.push_back({P::Move, e.code + 1, e.position, {}}); break;
            case T::TouchUp:
                events_.push_back({P::Up, e.code + 1, e.position, {}});
                // A lifted finger no longer hovers anywhere, unlike the mouse. Leave follows Up so
                // that the release is delivered first.
                events_.push_back({P::Leave, e.code + 1, e.position, {}});
                break;
            case T::Key:
                // Only the press counts; acting on the release too would move twice per stroke.
                if (e.down) Navigate(static_cast<KeyCode>(e.code));
                break;
            case T::PadButton:
                if (e.down) Navigate(static_cast<GamepadButton>(e.code));
                break;
            default: break;
        }
    });
}

InputPointerFeed::~InputPointerFeed() { Input::RemoveEventListener(listener_); }

void InputPointerFeed::Drain(std::vector<ui::PointerEvent>& out) {
    // Appends, so events already in 'out' from other sources are kept. Clearing the queue
    // afterwards delivers each event once.
    out.insert(out.end(), events_.begin(), events_.end());
    events_.clear();
}

PointerFeedService::~PointerFeedService() {
    // attached_ is compared before it is used, as the system it points to may be gone by now.
    if (attached_ && ui::EventSystem::current() == attached_) attached_->RemovePointerSource(&feed_);
}

void PointerFeedService::Attach() {
    ui::EventSystem* current = ui::EventSystem::current();
    if (current == attached_) return;
    if (current) current->AddPointerSource(&feed_);
    // Also stores null when there is no system, so one that comes up later differs from it and
    // gets the feed.
    attached_ = current;
}

}  // namespace tb
