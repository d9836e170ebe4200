#include "engine/render/display.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/asset_file.h"
#include "engine/core/log.h"

namespace tb {
namespace {

struct DisplayState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    DisplayConfig config;
    bool quit = false;
    bool focus = true;
    bool minimized = false;
    bool background = false;
    int backgroundTrips = 0;
    bool pointerWanted = false;
    bool noScreen = false;
    std::vector<std::pair<int, Display::EventListener>> listeners;
    int nextListener = 1;
};

DisplayState& State() {
    static DisplayState s;
    return s;
}

// SDL reports the mouse in window points with y growing downwards (on a high-density screen a point
// is several pixels); the engine works in drawable pixels, y up.
Vector2 FromWindow(Uint32 windowId, float x, float y) {
    float scaleX = 1, scaleY = 1;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) scaleX = float(Display::width()) / w, scaleY = float(Display::height()) / h;
    }
    return {x * scaleX, static_cast<float>(Display::height()) - y * scaleY};
}

// Touches come as 0..1 of the window, y down.
Vector2 FromTouch(float x, float y) {
    return {x * Display::width(), (1.0f - y) * Display::height()};
}

// SDL numbers mouse buttons 1 left, 2 middle, 3 right; the engine uses 0 left, 1 right, 2 middle.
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

float FromSdlAxis(Uint8 axis, Sint16 raw) {
    float v = std::max(-1.0f, raw / 32767.0f);
    // SDL's stick Y grows downwards; ours grows upwards.
    if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
    return v;
}

// The engine's form of an SDL event, or nothing for events no listener needs.
std::optional<DisplayEvent> Translate(const SDL_Event& ev) {
    using T = DisplayEvent::Type;
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL's scancodes are the USB HID keyboard usage ids.
            return DisplayEvent{.type = T::Key,
                                .code = int(ev.key.keysym.scancode),
                                .down = ev.type == SDL_KEYDOWN,
                                .repeat = ev.key.repeat != 0};
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            int b = FromSdlMouseButton(ev.button.button);
            if (b < 0) return std::nullopt;
            return DisplayEvent{.type = T::MouseButton, .code = b, .down = ev.type == SDL_MOUSEBUTTONDOWN};
        }
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return DisplayEvent{
                .type = T::MouseMove,
                .position = FromWindow(ev.motion.windowID, float(ev.motion.x), float(ev.motion.y)),
                .delta = {float(ev.motion.xrel), -float(ev.motion.yrel)}};
        case SDL_MOUSEWHEEL: {
            float sign = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            return DisplayEvent{.type = T::MouseWheel, .delta = {ev.wheel.x * sign, ev.wheel.y * sign}};
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return DisplayEvent{.type = ev.type == SDL_FINGERDOWN ? T::TouchDown
                                        : ev.type == SDL_FINGERUP ? T::TouchUp
                                                                  : T::TouchMove,
                                .code = static_cast<int>(ev.tfinger.fingerId),
                                .position = FromTouch(ev.tfinger.x, ev.tfinger.y)};
        case SDL_CONTROLLERDEVICEADDED:
            return DisplayEvent{.type = T::PadAdded, .code = ev.cdevice.which};
        case SDL_CONTROLLERDEVICEREMOVED:
            return DisplayEvent{.type = T::PadRemoved, .code = ev.cdevice.which};
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return DisplayEvent{
                .type = T::PadButton, .code = ev.cbutton.button, .down = ev.type == SDL_CONTROLLERBUTTONDOWN};
        case SDL_CONTROLLERAXISMOTION:
            return DisplayEvent{.type = T::PadAxis,
                                .code = ev.caxis.axis,
                                .value = FromSdlAxis(ev.caxis.axis, ev.caxis.value)};
        // The "will" half of going away and the "did" half of coming back: the app acts before its
        // surface goes and draws only once it has one again. The other halves say nothing new.
        case SDL_APP_WILLENTERBACKGROUND:
            return DisplayEvent{.type = T::Background};
        case SDL_APP_DIDENTERFOREGROUND:
            return DisplayEvent{.type = T::Foreground};
        case SDL_APP_LOWMEMORY:
            return DisplayEvent{.type = T::LowMemory};
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    return DisplayEvent{.type = T::FocusLost};
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return DisplayEvent{.type = T::FocusGained};
                case SDL_WINDOWEVENT_MINIMIZED:
                    return DisplayEvent{.type = T::Minimized};
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    return DisplayEvent{.type = T::Restored};
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    return DisplayEvent{.type = T::Resized,
                                        .position = {float(Display::width()), float(Display::height())}};
                default:
                    return std::nullopt;
            }
        default:
            return std::nullopt;
    }
}

Uint32 SdlFullscreenFlags(WindowMode mode) {
    switch (mode) {
        case WindowMode::Borderless:
            return SDL_WINDOW_FULLSCREEN_DESKTOP;
        case WindowMode::Fullscreen:
            return SDL_WINDOW_FULLSCREEN;
        case WindowMode::Windowed:
            break;
    }
    return 0;
}

// The window holds the pointer only while it has the focus: a player who switches away gets it back.
void ApplyPointerCapture() {
    auto& s = State();
    if (!s.window || s.config.offscreen) return;
    SDL_SetRelativeMouseMode(s.pointerWanted && s.focus ? SDL_TRUE : SDL_FALSE);
}

// LeakSanitizer looks for leaks at exit, after SDL has unloaded the GL driver on close: the driver's
// own caches then show as leaks from frames nobody can name, and no suppression can match them.
// Sanitizer builds keep every library loaded by now resident, so the driver's memory stays reachable
// and its frames keep their names (tests/sanitizers/lsan.supp names them).
void KeepLibrariesResidentForLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    // Outside the walk: the loader's lock is held during it.
    for (const auto& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

constexpr const char* kNoScreen = "no display found; use --headless";

bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && value[0]) return true;
    return false;
}

// SDL picks one of these only when nothing better works, that is when there is no screen at all.
bool InvisibleDriverChosenUnasked() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0))
        return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || SDL_strcasecmp(asked, driver) != 0;
}

// The icon is a nicety: a file that cannot be read leaves the system's default, with a warning.
void SetWindowIcon(SDL_Window* window, const std::string& file) {
    if (file.empty()) return;
    int w = 0, h = 0, channels = 0;
    std::string error;
    const std::optional<std::vector<uint8_t>> bytes = ReadAssetBytes(file, error);
    stbi_uc* pixels =
        bytes ? stbi_load_from_memory(bytes->data(), int(bytes->size()), &w, &h, &channels, 4) : nullptr;
    if (!pixels) {
        if (bytes) error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
        Log::Warningf("Display: no window icon from {}: {}", file, error);
        return;
    }
    if (SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

// The renderer is written against OpenGL ES 3.0 and GLSL ES 3.00 alone (what every phone it targets
// has); a desktop driver may hand out a later ES version, which is a superset, but never a desktop
// profile, where the same shaders would not compile.
bool IsGlesThreeOrLater() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    return version && std::sscanf(version, "OpenGL ES %d.", &major) == 1 && major >= 3;
}

}  // namespace

bool Display::Open(const DisplayConfig& config) {
    auto& s = State();
    if (s.window) return true;
    s.config = config;
    s.noScreen = false;
    if (config.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // On Android SDL would otherwise stop the main thread inside the event pump as the app leaves the
    // screen, before the game could see the event, pause and save; the game stops drawing by itself
    // while in the background instead.
    SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
    // The back button pauses and goes back in the game's own menus instead of closing the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        s.noScreen = !config.offscreen && !DisplayNamed();
        if (s.noScreen)
            Log::Errorf("Display: {} (SDL video could not start: {})", kNoScreen, SDL_GetError());
        else
            Log::Errorf("Display: SDL video could not start: {}", SDL_GetError());
        return false;
    }
    if (!config.offscreen && InvisibleDriverChosenUnasked()) {
        s.noScreen = true;
        Log::Errorf("Display: {} (SDL offers only its '{}' driver)", kNoScreen, SDL_GetCurrentVideoDriver());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!config.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen && config.mode == WindowMode::Windowed) s.config.mode = WindowMode::Borderless;
    s.config.fullscreen = s.config.mode != WindowMode::Windowed;
    if (!config.offscreen) flags |= SdlFullscreenFlags(s.config.mode);
    s.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                config.width, config.height, flags);
    if (!s.window) {
        s.noScreen = !config.offscreen && !DisplayNamed();
        Log::Errorf("Display: {}: {}", s.noScreen ? kNoScreen : "the window could not be created",
                    SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        Log::Errorf("Display: no OpenGL ES 3.0 context: {}", SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    if (!IsGlesThreeOrLater()) {
        Log::Errorf("Display: the driver gave '{}' where OpenGL ES 3.0 was asked for", rendererName());
        SDL_GL_DeleteContext(s.context);
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        s.context = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    if (!config.offscreen) SetWindowIcon(s.window, config.iconFile);
    KeepLibrariesResidentForLeakCheck();
    SDL_GL_SetSwapInterval(config.vsync && !config.offscreen ? 1 : 0);
    s.quit = false;
    s.focus = true;
    s.minimized = false;
    s.background = false;
    s.backgroundTrips = 0;
    s.pointerWanted = false;
    const char* glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    const std::string density = dpi() > 0 ? fmt::format(" at {:.0f} dpi", dpi()) : std::string();
    Log::Infof("Display: {}, {} ({}x{}{}{})", rendererName(), glsl ? glsl : "?", width(), height(), density,
               config.offscreen ? ", offscreen" : "");
    return true;
}

void Display::Close() {
    auto& s = State();
    if (!s.window) return;
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    s.context = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Display::isOpen() {
    return State().window != nullptr;
}
bool Display::noScreen() {
    return State().noScreen;
}
bool Display::offscreen() {
    return State().config.offscreen;
}

bool Display::NativeSize(int& width, int& height) {
    auto& s = State();
    if (!s.window || s.config.offscreen) return false;
    const int index = SDL_GetWindowDisplayIndex(s.window);
    SDL_DisplayMode mode;
    if (index < 0 || SDL_GetDesktopDisplayMode(index, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return false;
    width = mode.w;
    height = mode.h;
    return true;
}

int Display::width() {
    auto& s = State();
    if (!s.window) return s.config.width;
    int w, h;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    return w;
}

int Display::height() {
    auto& s = State();
    if (!s.window) return s.config.height;
    int w, h;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    return h;
}

float Display::dpi() {
    auto& s = State();
    if (s.config.dpi > 0) return s.config.dpi;
    // A high-density window reports its points; the drawable's pixels are denser by the same ratio.
    float reported = 0;
    if (s.window && !s.config.offscreen) {
        const int index = SDL_GetWindowDisplayIndex(s.window);
        if (index < 0 || SDL_GetDisplayDPI(index, nullptr, &reported, nullptr) != 0) reported = 0;
    }
    return reported > 0 ? reported : 0.0f;
}

void Display::SetDpi(float dpi) {
    State().config.dpi = dpi > 0 ? dpi : 0.0f;
}

void Display::SetSize(int w, int h) {
    auto& s = State();
    s.config.width = w;
    s.config.height = h;
    if (s.window) SDL_SetWindowSize(s.window, w, h);
}

void Display::SetFullScreen(bool on) {
    SetWindowMode(on ? WindowMode::Borderless : WindowMode::Windowed);
}

bool Display::fullScreen() {
    return State().config.mode != WindowMode::Windowed;
}

void Display::SetWindowMode(WindowMode mode) {
    auto& s = State();
    if (mode != WindowMode::Windowed && mode != WindowMode::Borderless && mode != WindowMode::Fullscreen)
        mode = WindowMode::Windowed;
    s.config.mode = mode;
    s.config.fullscreen = mode != WindowMode::Windowed;
    if (!s.window || s.config.offscreen) return;
    if (SDL_SetWindowFullscreen(s.window, SdlFullscreenFlags(mode)) != 0)
        Log::Warningf("Display: the window mode could not be changed: {}", SDL_GetError());
    ApplyPointerCapture();
}

WindowMode Display::windowMode() {
    return State().config.mode;
}

WindowMode Display::ToggleFullScreen() {
    SetFullScreen(!fullScreen());
    return windowMode();
}

void Display::SetVsync(bool on) {
    auto& s = State();
    s.config.vsync = on;
    if (s.window && !s.config.offscreen) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

bool Display::vsync() {
    return State().config.vsync;
}

void Display::SetPointerCaptured(bool on) {
    auto& s = State();
    if (s.pointerWanted == on) return;
    s.pointerWanted = on;
    ApplyPointerCapture();
}

bool Display::pointerCaptured() {
    auto& s = State();
    return s.pointerWanted && s.focus;
}

bool Display::hasFocus() {
    return State().focus;
}

bool Display::minimized() {
    return State().minimized;
}

bool Display::inBackground() {
    return State().background;
}

int Display::backgroundTrips() {
    return State().backgroundTrips;
}

void Display::PumpEvents() {
    auto& s = State();
    if (!s.window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING) s.quit = true;
        if (auto event = Translate(e)) Dispatch(*event);
    }
}

void Display::Dispatch(const DisplayEvent& event) {
    auto& s = State();
    using T = DisplayEvent::Type;
    switch (event.type) {
        case T::FocusLost:
            s.focus = false;
            ApplyPointerCapture();
            break;
        case T::FocusGained:
            s.focus = true;
            ApplyPointerCapture();
            break;
        case T::Minimized:
            s.minimized = true;
            break;
        case T::Restored:
            s.minimized = false;
            break;
        case T::Background:
            if (!s.background) ++s.backgroundTrips;
            s.background = true;
            break;
        case T::Foreground:
            s.background = false;
            break;
        default:
            break;
    }
    for (auto& [id, l] : s.listeners) l(event);
}

int Display::AddEventListener(EventListener listener) {
    auto& s = State();
    s.listeners.emplace_back(s.nextListener, std::move(listener));
    return s.nextListener++;
}

void Display::RemoveEventListener(int id) {
    std::erase_if(State().listeners, [id](auto& p) { return p.first == id; });
}

bool Display::quitRequested() {
    return State().quit;
}

void Display::Present() {
    auto& s = State();
    if (s.window && !s.minimized && !s.background) SDL_GL_SwapWindow(s.window);
}

std::vector<uint8_t> Display::ReadPixels(int& w, int& h) {
    w = width();
    h = height();
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    if (!isOpen()) return rgba;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom-up.
    std::vector<uint8_t> flipped(rgba.size());
    size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::copy_n(&rgba[(h - 1 - y) * row], row, &flipped[y * row]);
    return flipped;
}

std::string Display::rendererName() {
    if (!isOpen()) return "none";
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + " / " + (v ? v : "?");
}

}  // namespace tb
