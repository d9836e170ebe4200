#include "engine/input/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input_codes.h"
#include "engine/render/display.h"

namespace tb {
namespace {

KeyCode FromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return KeyCode(int(KeyCode::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return KeyCode(int(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return KeyCode(int(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

// SDL numbers mouse buttons 1 left, 2 middle, 3 right; the game uses 0 left, 1 right, 2 middle.
int FromSdlMouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

float FromSdlAxis(SDL_GameControllerAxis axis, Sint16 raw) {
    float v = std::max(-1.0f, raw / 32767.0f);
    // SDL's stick Y grows downwards; ours grows upwards.
    if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
    return v;
}

}  // namespace

struct SdlInputListener::Impl {
    Sink sink;
    int listener = 0;
    bool controllers = false;
    std::vector<SDL_GameController*> pads;

    // SDL reports the mouse in window points with y growing downwards (on a high-density screen a point
    // is several pixels) and touches as 0..1 of the window; the game works in drawable pixels, y up.
    Vector2 FromWindow(Uint32 windowId, float x, float y) const {
        float scaleX = 1, scaleY = 1;
        if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            if (w > 0 && h > 0) scaleX = float(Display::width()) / w, scaleY = float(Display::height()) / h;
        }
        return {x * scaleX, static_cast<float>(Display::height()) - y * scaleY};
    }
    Vector2 FromTouch(float x, float y) const {
        return {x * Display::width(), (1.0f - y) * Display::height()};
    }

    void Send(InputEvent e) { sink(e); }

    void OpenPad(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        if (auto* pad = SDL_GameControllerOpen(deviceIndex)) {
            pads.push_back(pad);
            Log::Infof("Input: gamepad '{}' connected", SDL_GameControllerName(pad));
            Send({.type = InputEvent::Type::PadConnected, .value = 1});
        }
    }

    void ClosePad(SDL_JoystickID id) {
        auto it = std::find_if(pads.begin(), pads.end(), [&](SDL_GameController* p) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
        });
        if (it == pads.end()) return;
        SDL_GameControllerClose(*it);
        pads.erase(it);
        if (pads.empty()) Send({.type = InputEvent::Type::PadConnected, .value = 0});
    }

    void Handle(const SDL_Event& ev) {
        using T = InputEvent::Type;
        switch (ev.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (ev.key.repeat) break;
                KeyCode key = FromScancode(ev.key.keysym.scancode);
                if (key != KeyCode::None)
                    Send({.type = T::Key, .code = int(key), .down = ev.type == SDL_KEYDOWN});
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;  // phones report the finger as a touch
                int b = FromSdlMouseButton(ev.button.button);
                if (b >= 0) Send({.type = T::MouseButton, .code = b, .down = ev.type == SDL_MOUSEBUTTONDOWN});
                break;
            }
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                Send({.type = T::MouseMove,
                      .position = FromWindow(ev.motion.windowID, float(ev.motion.x), float(ev.motion.y)),
                      .delta = {float(ev.motion.xrel), -float(ev.motion.yrel)}});
                break;
            case SDL_CONTROLLERDEVICEADDED:
                OpenPad(ev.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                ClosePad(ev.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (ev.cbutton.button < int(GamepadButton::Count))
                    Send({.type = T::PadButton,
                          .code = ev.cbutton.button,
                          .down = ev.type == SDL_CONTROLLERBUTTONDOWN});
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (ev.caxis.axis < int(GamepadAxis::Count))
                    Send({.type = T::PadAxis,
                          .code = ev.caxis.axis,
                          .value = FromSdlAxis(SDL_GameControllerAxis(ev.caxis.axis), ev.caxis.value)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                Send({.type = ev.type == SDL_FINGERDOWN ? T::TouchDown
                              : ev.type == SDL_FINGERUP ? T::TouchUp
                                                        : T::TouchMove,
                      .code = static_cast<int>(ev.tfinger.fingerId),
                      .position = FromTouch(ev.tfinger.x, ev.tfinger.y)});
                break;
            default:
                break;
        }
    }
};

SdlInputListener::SdlInputListener(Sink sink) : impl_(std::make_unique<Impl>()) {
    impl_->sink = std::move(sink);
    if (!Display::isOpen()) return;
    // Without a pad (or without the subsystem) the game still runs on keyboard and mouse.
    impl_->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!impl_->controllers) Log::Infof("Input: no gamepad support: {}", SDL_GetError());
    impl_->listener =
        Display::AddEventListener([impl = impl_.get()](const SDL_Event& e) { impl->Handle(e); });
}

SdlInputListener::~SdlInputListener() {
    if (impl_->listener) Display::RemoveEventListener(impl_->listener);
    for (auto* pad : impl_->pads) SDL_GameControllerClose(pad);
    if (impl_->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace tb
