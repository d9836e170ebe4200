/*
 * Translates the window's display events into input events for a sink callback, and keeps the game
 * controllers it opened. The constructor stores the sink, starts SDL's controller subsystem, loads
 * the pad mappings and only then registers with Display. From there events go through
 * Impl::Handle, which drops those that have no counterpart in the input layer. The destructor
 * undoes these steps in reverse.
 */
#include "engine/input/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/data_root.h"
#include "engine/core/log.h"
#include "engine/input/input_bindings.h"
#include "engine/input/input_codes.h"
#include "engine/input/pad_mappings.h"
#include "engine/render/display.h"

namespace tb {
namespace {

// Letters, 1 to 9 and F1 to F12 are consecutive in SDL, so the distance from the first one is
// added to the matching KeyCode: SDL_SCANCODE_C is two past A and gives KeyCode::A + 2. KeyCode
// must keep these runs unbroken and in the same order. None means unmapped, and Handle sends
// nothing for it.
KeyCode FromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return KeyCode(int(KeyCode::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return KeyCode(int(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return KeyCode(int(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        // SDL places 0 after 9, outside the run handled above.
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::Back;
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

}  // namespace

struct SdlInputListener::Impl {
    Sink sink;
    // Zero means not registered; the destructor relies on it.
    int listener = 0;
    // Set only when the subsystem started, so the destructor knows whether it has one to quit.
    bool controllers = false;
    // Owned handles: ClosePad closes one, the destructor closes the rest.
    std::vector<SDL_GameController*> pads;

    void Send(InputEvent e) { sink(e); }

    // Takes a device index, as SDL's "added" event carries, while ClosePad takes an instance id,
    // as the "removed" event does. The two numbers are not interchangeable.
    void OpenPad(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        if (auto* pad = SDL_GameControllerOpen(deviceIndex)) {
            pads.push_back(pad);
            Log::Infof("Input: gamepad '{}' connected", SDL_GameControllerName(pad));
            Send({.type = InputEvent::Type::PadConnected, .value = 1});
        }
    }

    void ClosePad(SDL_JoystickID id) {
        // Device indices shift as pads come and go, so the stable instance id is compared.
        auto it = std::find_if(pads.begin(), pads.end(), [&](SDL_GameController* p) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
        });
        if (it == pads.end()) return;
        SDL_GameControllerClose(*it);
        pads.erase(it);
        // Sent only when the last pad goes: with two pads open, unplugging one sends nothing.
        if (pads.empty()) Send({.type = InputEvent::Type::PadConnected, .value = 0});
    }

    void Handle(const DisplayEvent& ev) {
        using T = InputEvent::Type;
        using D = DisplayEvent::Type;
        switch (ev.type) {
            case D::Key: {
                // Drops auto-repeat, so a held key is reported down once.
                if (ev.repeat) break;
                KeyCode key = FromScancode(SDL_Scancode(ev.code));
                if (key != KeyCode::None) Send({.type = T::Key, .code = int(key), .down = ev.down});
                break;
            }
            case D::MouseButton:
                Send({.type = T::MouseButton, .code = ev.code, .down = ev.down});
                break;
            case D::MouseMove:
                Send({.type = T::MouseMove, .position = ev.position, .delta = ev.delta});
                break;
            case D::PadAdded:
                OpenPad(ev.code);
                break;
            case D::PadRemoved:
                ClosePad(SDL_JoystickID(ev.code));
                break;
            case D::PadButton:
                // SDL may know more buttons than GamepadButton; codes past its end are dropped,
                // and likewise for axes below.
                if (ev.code < int(GamepadButton::Count))
                    Send({.type = T::PadButton, .code = ev.code, .down = ev.down});
                break;
            case D::PadAxis:
                if (ev.code < int(GamepadAxis::Count))
                    Send({.type = T::PadAxis, .code = ev.code, .value = ev.value});
                break;
            case D::TouchDown:
            case D::TouchMove:
            case D::TouchUp:
                Send({.type = ev.type == D::TouchDown ? T::TouchDown
                              : ev.type == D::TouchUp ? T::TouchUp
                                                      : T::TouchMove,
                      .code = ev.code,
                      .position = ev.position});
                break;
            case D::MouseWheel:
                break;  // the input module has no wheel; the interface takes it from the window
            case D::FocusLost:
            case D::FocusGained:
            case D::Minimized:
            case D::Restored:
            case D::Resized:
            case D::Background:
            case D::Foreground:
            case D::LowMemory:
                break;  // the window's and the app's own state, for the services that pause and idle
        }
    }
};

SdlInputListener::SdlInputListener(Sink sink) : impl_(std::make_unique<Impl>()) {
    impl_->sink = std::move(sink);
    // Returning here leaves the listener at 0, no subsystem and no pads, so the destructor has
    // nothing to undo.
    if (!Display::isOpen()) return;
    // Without a pad (or without the subsystem) the game still runs on keyboard and mouse.
    impl_->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!impl_->controllers) Log::Infof("Input: no gamepad support: {}", SDL_GetError());
    // Over SDL's own list: the pads the game ships mappings for, then the player's own file beside the
    // bindings, then SDL_GAMECONTROLLERCONFIG, each winning over the one before.
    if (impl_->controllers)
        LoadPadMappings(DataRoot::Resolve("content/input/gamecontrollerdb.txt"),
                        PlayerConfigPath("gamecontrollerdb.txt"));
    // Registered after the mappings are loaded, because OpenPad asks SDL_IsGameController, which
    // depends on them. The callback holds a raw pointer to Impl and must not outlive it.
    impl_->listener =
        Display::AddEventListener([impl = impl_.get()](const DisplayEvent& e) { impl->Handle(e); });
}

SdlInputListener::~SdlInputListener() {
    // Goes first, so no event can reach Impl while its pads are being closed.
    if (impl_->listener) Display::RemoveEventListener(impl_->listener);
    for (auto* pad : impl_->pads) SDL_GameControllerClose(pad);
    // SDL counts subsystem starts, so this must balance exactly the one successful start.
    if (impl_->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace tb
