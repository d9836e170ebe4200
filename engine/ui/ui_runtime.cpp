/*
 * Installs the interface services and ties the input feed, canvas renderer and overlay pass to the
 * lifetime of one engine service.
 */
#include "engine/ui/ui_runtime.h"

#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/ui/gl_renderer.h"
#include "engine/ui/input_bridge.h"
#include "engine/ui/resources.h"
#include "engine/ui/ui_service.h"

namespace tb::ui {

UiRuntime::UiRuntime() = default;

UiRuntime::~UiRuntime() {
    // The feed first: no event may reach a toolkit that is going away.
    bridge_.reset();
    // The overlay callback holds a raw pointer to the renderer, so its handle is reset first.
    overlay_.Reset();
    renderer_.reset();
}

bool UiRuntime::Install() {
    Engine::AddService(std::make_unique<UiService>());
    if (!UiResources::LoadDefaults())
        Log::Error("Interface: the shipped fonts are missing, so labels will not draw (see assets/fonts)");
    auto* runtime = static_cast<UiRuntime*>(Engine::AddService(std::make_unique<UiRuntime>()));
    runtime->bridge_ = std::make_unique<InputBridge>();
    if (Display::isOpen()) {
        runtime->renderer_ = std::make_unique<GlRenderer>();
        // On failure both services stay added and the input bridge exists, but no overlay pass is
        // registered.
        if (!runtime->renderer_->Init()) return false;
        runtime->overlay_ = render::AddOverlayPass(
            kOverlayOrder,
            [renderer = runtime->renderer_.get()](int w, int h) { renderer->DrawFrame(w, h); });
    }
    return true;
}

}  // namespace tb::ui
