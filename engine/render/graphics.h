#pragma once
// Frame-level drawing: rendering every camera, full-screen blits through a material, and the
// figures of the last frame.

#include <memory>

#include "engine/render/material.h"
#include "engine/render/render_texture.h"

namespace tb {

struct RenderStats {
    int drawCalls = 0;  // every glDraw* of the frame, shadows included
    int shadowDrawCalls = 0;
    int triangles = 0;
    int cameras = 0;
    int visibleRenderers = 0;
};

class Graphics {
public:
    // Draws 'source' over all of 'destination' through 'material' (plain copy when null). The material
    // sees the source as "_MainTex" and its texel size as "_MainTex_TexelSize" (1/w, 1/h, w, h).
    // A null destination is the current camera's final target inside an image effect, else the screen.
    static void Blit(const RenderTexture* source, RenderTexture* destination, Material* material = nullptr);
    static void Blit(const TexturePtr& source, RenderTexture* destination, Material* material = nullptr);

    // Renders every enabled camera by depth (the render service does this each frame).
    static void RenderCameras();
    // Blocks until the GPU has finished every command issued so far (benchmarks: one frame's drawing
    // must not spill into the next one's time). Never call it in play.
    static void WaitForGpu();
    // The figures of the last RenderCameras.
    static const RenderStats& stats();
};

}  // namespace tb
