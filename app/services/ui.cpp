// The interface toolkit in the running game: the event system and layouts every frame, the shipped
// fonts and sprite atlas, canvases drawn as an overlay pass over the cameras, and pointer and
// navigation input fed from the input module (mouse, touches, keys, gamepad) plus the mouse wheel.

#include <SDL2/SDL.h>

#include <memory>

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
constexpr int kFingerIdBase = 1;    // pointer 0 is the mouse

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
            if (e.down) p.Down(gUi.mouse);
            else p.Up(gUi.mouse);
            break;
        case T::TouchDown:
            p.Move(e.position, kFingerIdBase + e.code);
            p.Down(e.position, kFingerIdBase + e.code);
            break;
        case T::TouchMove: p.Move(e.position, kFingerIdBase + e.code); break;
        case T::TouchUp:
            p.Up(e.position, kFingerIdBase + e.code);
            p.Leave(kFingerIdBase + e.code);  // a lifted finger hovers over nothing
            break;
        case T::Key: {
            if (!e.down) break;
            switch (static_cast<KeyCode>(e.code)) {
                case KeyCode::UpArrow: es->Navigate(ui::MoveDirection::Up); break;
                case KeyCode::DownArrow: es->Navigate(ui::MoveDirection::Down); break;
                case KeyCode::LeftArrow: es->Navigate(ui::MoveDirection::Left); break;
                case KeyCode::RightArrow: es->Navigate(ui::MoveDirection::Right); break;
                case KeyCode::Return: es->Submit(); break;
                case KeyCode::Escape: es->Cancel(); break;
                default: break;
            }
            break;
        }
        case T::PadButton: {
            if (!e.down) break;
            switch (static_cast<GamepadButton>(e.code)) {
                case GamepadButton::DpadUp: es->Navigate(ui::MoveDirection::Up); break;
                case GamepadButton::DpadDown: es->Navigate(ui::MoveDirection::Down); break;
                case GamepadButton::DpadLeft: es->Navigate(ui::MoveDirection::Left); break;
                case GamepadButton::DpadRight: es->Navigate(ui::MoveDirection::Right); break;
                case GamepadButton::A: es->Submit(); break;
                case GamepadButton::B: es->Cancel(); break;
                default: break;
            }
            break;
        }
        case T::PadAxis:
            if (e.code == int(GamepadAxis::LeftX)) NavigateFromStick(*es, e.value, gUi.stick.y);
            if (e.code == int(GamepadAxis::LeftY)) NavigateFromStick(*es, gUi.stick.x, e.value);
            break;
        default: break;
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
                Log::Error("Interface: the shipped fonts are missing, so labels will not draw (see assets/fonts)");
            gUi.inputListener = Input::AddEventListener(FeedInput);
            if (Display::isOpen()) {
                gUi.displayListener = Display::AddEventListener(FeedWheel);
                gUi.renderer = std::make_unique<ui::GlRenderer>();
                if (!gUi.renderer->Init()) return false;
                gUi.overlay = render::AddOverlayPass(kOverlayOrder, [](int w, int h) { gUi.renderer->DrawFrame(w, h); });
            }
            return true;
        },
    .afterRun =
        [](const Options&) {
            Input::RemoveEventListener(gUi.inputListener);
            if (gUi.displayListener) Display::RemoveEventListener(gUi.displayListener);
            gUi.overlay.Reset();
            // With the context already closed its objects went with it; deleting them now would call GL
            // without a context.
            if (!Display::isOpen()) {
                ui::UiTexture::SetGpuDeleter(nullptr);
                (void)gUi.renderer.release();
            }
            gUi.renderer.reset();
        },
});

}  // namespace
}  // namespace tb::app
