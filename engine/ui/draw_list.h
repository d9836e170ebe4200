#pragma once
// The frame's interface geometry in screen pixels, batched into as few draw calls as the textures and
// clip rectangles allow. Built on the CPU (tests inspect it); the GL renderer only uploads and draws it.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_texture.h"

namespace tb::ui {

struct UiVertex {
    float x, y;  // screen pixels, origin bottom-left
    float u, v;
    uint32_t color;  // RGBA8, red in the low byte
};

struct DrawCommand {
    const UiTexture* texture;
    bool clipped;
    Rect clip;  // screen pixels
    uint32_t firstIndex;
    uint32_t indexCount;
};

struct DrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand> commands;

    void Clear() { vertices.clear(), indices.clear(), commands.clear(); }
};

// Walks every canvas (see canvas_walk.h) and fills 'out' with the frame's quads in draw order.
void BuildDrawList(DrawList& out);

}  // namespace tb::ui
