#pragma once
// The interface toolkit in a running game: the UiService (event system and layouts every frame), the
// shipped fonts and sprite atlas, the player's devices fed in through an InputBridge and, when a
// display is open, the canvases drawn as an overlay pass above every other overlay.
//
// The runtime is itself an engine service with no frame work of its own: the feed and the overlay go
// when the engine shuts down, however the run ended.

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/overlay.h"

namespace tb::ui {

class GlRenderer;
class InputBridge;

class UiRuntime final : public EngineService {
public:
    // Adds the UiService, then the runtime. Missing fonts are logged and tolerated (labels do not
    // draw); false when the canvas renderer cannot start.
    static bool Install();

    static constexpr int kOverlayOrder = 100;  // canvases sit above every other overlay

    UiRuntime();
    ~UiRuntime() override;
    const char* Name() const override { return "ui runtime"; }

private:
    std::unique_ptr<InputBridge> bridge_;
    std::unique_ptr<GlRenderer> renderer_;
    render::OverlayHandle overlay_;
};

}  // namespace tb::ui
