#include "engine/render/display.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/log.h"

namespace tb {
namespace {

struct DisplayState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    DisplayConfig config;
    bool quit = false;
    std::vector<std::pair<int, Display::EventListener>> listeners;
    int nextListener = 1;
};

DisplayState& State() {
    static DisplayState s;
    return s;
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

}  // namespace

bool Display::Open(const DisplayConfig& config) {
    auto& s = State();
    if (s.window) return true;
    s.config = config;
    if (config.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Errorf("Display: SDL video could not start: {}", SDL_GetError());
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
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                config.width, config.height, flags);
    if (!s.window) {
        Log::Errorf("Display: the window could not be created: {}", SDL_GetError());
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
    KeepLibrariesResidentForLeakCheck();
    SDL_GL_SetSwapInterval(config.vsync && !config.offscreen ? 1 : 0);
    s.quit = false;
    Log::Infof("Display: {} ({}x{}{})", rendererName(), width(), height(),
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
bool Display::offscreen() {
    return State().config.offscreen;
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

void Display::SetSize(int w, int h) {
    auto& s = State();
    s.config.width = w;
    s.config.height = h;
    if (s.window) SDL_SetWindowSize(s.window, w, h);
}

void Display::SetFullScreen(bool on) {
    auto& s = State();
    s.config.fullscreen = on;
    if (s.window && !s.config.offscreen)
        SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Display::fullScreen() {
    return State().config.fullscreen;
}

void Display::PumpEvents() {
    auto& s = State();
    if (!s.window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) s.quit = true;
        for (auto& [id, l] : s.listeners) l(e);
    }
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
    if (s.window) SDL_GL_SwapWindow(s.window);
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
