#pragma once
// Draws the frame's interface with OpenGL ES 3: one textured-quad shader with vertex colours, the whole
// frame's vertices in one buffer, one draw call per batch, scissor rectangles for masks.
// Needs a current GL context (create it after the display opens, on the main thread).

#include <memory>

#include "engine/ui/draw_list.h"

namespace tb::ui {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shader and makes the buffers; false (logged) when GL refuses.
    bool Init();
    // Builds the draw list for a width x height screen and draws it over what is there.
    void DrawFrame(int width, int height);
    // Draws a prepared list.
    void Draw(const DrawList& list, int width, int height);
    // Draw calls of the last frame (diagnostics, benchmarks).
    int lastDrawCalls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tb::ui
