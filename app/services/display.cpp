// The window (or the offscreen context) and, until a renderer draws the scene, a cleared frame.

#include <GLES3/gl3.h>

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/render/display.h"

namespace tb::app {
namespace {

class ClearFrameService final : public EngineService {
public:
    const char* Name() const override { return "clear-frame"; }
    void Render() override {
        if (!Display::isOpen()) return;
        glViewport(0, 0, Display::width(), Display::height());
        glClearColor(0.36f, 0.72f, 0.92f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Display::Present();
    }
};

TB_APP_INSTALLER({
    .name = "display",
    .order = 10,
    .install =
        [](const Options& o) {
            // Headless runs open no window at all unless a frame must be captured.
            if (o.headless && o.screenshot.empty()) return true;
            DisplayConfig config;
            config.offscreen = o.headless;
            if (!Display::Open(config)) return o.headless ? false : false;
            Engine::AddService(std::make_unique<ClearFrameService>());
            return true;
        },
    .afterRun = [](const Options&) { Display::Close(); },
});

}  // namespace
}  // namespace tb::app
