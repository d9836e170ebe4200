// The interface toolkit in the running game: the event system and layouts every frame, the shipped
// fonts and sprite atlas, canvases drawn as an overlay pass over the cameras, and pointer and
// navigation input fed from the input module (mouse, touches, keys, gamepad) plus the mouse wheel.

#include <SDL2/SDL.h>

#include <memory>
#include <utility>

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/display.h"
#include "engine/render/overlay.h"
#include "engine/ui/gl_renderer.h"
#include "engine/ui/resources.h"
#include "engine/ui/ui_service.h"

namespace tb::app {
namespace {

constexpr int kOverlayOrder = 100;  // canvases sit above every other overlay

struct UiRuntime {
    std::unique_ptr<ui::GlRenderer> renderer;
    render::OverlayHandle overlay;
    int inputListener = 0;
    int displayListener = 0;
    Vector2 mouse;
    Vector2 stick;  // last left-stick reading, for edge-triggered navigation
};
UiRuntime gUi;

ui::EventSystem* Events() {
    auto* service = Engine::GetService<ui::UiService>();
    return service ? &service->events() : nullptr;
}

void NavigateFromStick(ui::EventSystem& es, float x, float y) {
    constexpr float kOn = 0.6f;
    if (x > kOn && gUi.stick.x <= kOn) es.Navigate(ui::MoveDirection::Right);
    if (x < -kOn && gUi.stick.x >= -kOn) es.Navigate(ui::MoveDirection::Left);
    if (y > kOn && gUi.stick.y <= kOn) es.Navigate(ui::MoveDirection::Up);
    if (y < -kOn && gUi.stick.y >= -kOn) es.Navigate(ui::MoveDirection::Down);
    gUi.stick = {x, y};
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

template <class Code, size_t N>
NavAction Lookup(const std::pair<Code, NavAction> (&table)[N], Code code) {
    for (auto& [c, action] : table)
        if (c == code) return action;
    return NavAction::None;
}

void Apply(ui::EventSystem& es, NavAction action) {
    switch (action) {
        case NavAction::Up:
            es.Navigate(ui::MoveDirection::Up);
            break;
        case NavAction::Down:
            es.Navigate(ui::MoveDirection::Down);
            break;
        case NavAction::Left:
            es.Navigate(ui::MoveDirection::Left);
            break;
        case NavAction::Right:
            es.Navigate(ui::MoveDirection::Right);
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

void FeedInput(const InputEvent& e) {
    ui::EventSystem* es = Events();
    if (!es) return;
    ui::PointerQueue& p = es->pointers();
    using T = InputEvent::Type;
    switch (e.type) {
        case T::MouseMove:
            gUi.mouse = e.position;
            p.Move(e.position);
            break;
        case T::MouseButton:
            if (e.code != 0) break;  // the left button is the pointer's press
            if (e.down)
                p.Down(gUi.mouse);
            else
                p.Up(gUi.mouse);
            break;
        case T::TouchDown:
            p.Move(e.position, ui::TouchPointerId(e.code));
            p.Down(e.position, ui::TouchPointerId(e.code));
            break;
        case T::TouchMove:
            p.Move(e.position, ui::TouchPointerId(e.code));
            break;
        case T::TouchUp:
            p.Up(e.position, ui::TouchPointerId(e.code));
            p.Leave(ui::TouchPointerId(e.code));  // a lifted finger hovers over nothing
            break;
        case T::Key:
            if (e.down) Apply(*es, Lookup(kKeyActions, static_cast<KeyCode>(e.code)));
            break;
        case T::PadButton:
            if (e.down) Apply(*es, Lookup(kPadActions, static_cast<GamepadButton>(e.code)));
            break;
        case T::PadAxis:
            if (e.code == int(GamepadAxis::LeftX)) NavigateFromStick(*es, e.value, gUi.stick.y);
            if (e.code == int(GamepadAxis::LeftY)) NavigateFromStick(*es, gUi.stick.x, e.value);
            break;
        default:
            break;
    }
}

// The input module has no wheel; it comes straight from the window.
void FeedWheel(const SDL_Event& e) {
    if (e.type != SDL_MOUSEWHEEL) return;
    if (ui::EventSystem* es = Events()) {
        float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        es->pointers().Scroll(gUi.mouse, {e.wheel.x * sign, e.wheel.y * sign});
    }
}

TB_APP_INSTALLER({
    .name = "ui",
    .order = 30,  // after the window, the renderer and input
    .install =
        [](const Options&) {
            Engine::AddService(std::make_unique<ui::UiService>());
            if (!ui::UiResources::LoadDefaults())
                Log::Error(
                    "Interface: the shipped fonts are missing, so labels will not draw (see assets/fonts)");
            gUi.inputListener = Input::AddEventListener(FeedInput);
            if (Display::isOpen()) {
                gUi.displayListener = Display::AddEventListener(FeedWheel);
                gUi.renderer = std::make_unique<ui::GlRenderer>();
                if (!gUi.renderer->Init()) return false;
                gUi.overlay = render::AddOverlayPass(kOverlayOrder,
                                                     [](int w, int h) { gUi.renderer->DrawFrame(w, h); });
            }
            return true;
        },
    .afterRun =
        [](const Options&) {
            Input::RemoveEventListener(gUi.inputListener);
            if (gUi.displayListener) Display::RemoveEventListener(gUi.displayListener);
            gUi.overlay.Reset();
            gUi.renderer.reset();
        },
});

}  // namespace
}  // namespace tb::app
