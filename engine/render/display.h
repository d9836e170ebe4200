#pragma once
// The window and its OpenGL ES 3 context, or an offscreen context when running headless.
// SDL's offscreen video driver (Mesa's software GL) serves headless runs, tests and screenshots.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

union SDL_Event;

namespace tb {

struct DisplayConfig {
    int width = 1280;
    int height = 720;
    bool offscreen = false;  // no visible window (SDL offscreen driver)
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Tidebite";
};

class Display {
public:
    // Opens the window and context; false (with a logged reason) when no GL ES 3 context can be had.
    static bool Open(const DisplayConfig& config);
    static void Close();
    static bool isOpen();
    static bool offscreen();

    static int width();  // drawable size in pixels
    static int height();
    static void SetSize(int width, int height);
    static void SetFullScreen(bool on);
    static bool fullScreen();

    // Pumps window events: each goes to every listener; a close request sets quitRequested.
    static void PumpEvents();
    using EventListener = std::function<void(const SDL_Event&)>;
    static int AddEventListener(EventListener listener);
    static void RemoveEventListener(int id);
    static bool quitRequested();

    static void Present();
    // Reads the default framebuffer as tightly packed RGBA rows, top row first.
    static std::vector<uint8_t> ReadPixels(int& width, int& height);
    static std::string rendererName();
};

}  // namespace tb
