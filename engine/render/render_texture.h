#pragma once
// Render textures: an offscreen colour image (RGBA8) with an optional depth buffer that cameras draw
// into and materials sample. Changing the size or depth rebuilds the GPU objects at the next use;
// colorTexture() stays the same object across rebuilds, so materials that hold it keep working.
// Temporary textures come from a pool keyed by size and depth and are reused from frame to frame.

#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace tb {

class RenderTexture {
public:
    // depthBits: 0 (none), 16 or 24. A depth of 24 with sampleDepth keeps depth as a texture.
    RenderTexture(int width, int height, int depthBits = 24, std::string name = {});
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depthBits_; }
    bool sampleDepth() const { return sampleDepth_; }
    const std::string& name() const { return name_; }
    // Rebuilds at the next use when anything changes; sizes below 1 become 1.
    void SetSize(int width, int height);
    void SetDepth(int depthBits);
    // Keeps depth in a texture that shaders can sample (depthTexture()); needs depth 16 or 24.
    void SetSampleDepth(bool on);
    void SetFilterMode(FilterMode mode);

    // Creates the GPU objects now; false when there is no context or the framebuffer is incomplete.
    bool Create();
    bool IsCreated() const { return fbo_ != 0 && !dirty_; }
    void Release();

    const TexturePtr& colorTexture() const { return color_; }
    const TexturePtr& depthTexture() const { return depthTex_; }

    // Binds as the draw target with a full viewport (creates it first). False when it cannot be made.
    bool Activate();
    // Binds the screen (null) or a texture as the draw target with a full viewport.
    static void SetActive(RenderTexture* target);
    static RenderTexture* active();

    // sampleDepth: the depth is a texture (see SetSampleDepth).
    static RenderTexture* GetTemporary(int width, int height, int depthBits = 0, bool sampleDepth = false);
    static void ReleaseTemporary(RenderTexture* texture);
    // Frees pooled textures unused for a few frames (the renderer calls this once per frame).
    static void CollectTemporaries();

    // Reads the colour image as RGBA rows, top row first (tests, captures).
    std::vector<uint8_t> ReadPixels();

private:
    int width_, height_, depthBits_;
    std::string name_;
    bool sampleDepth_ = false;
    bool dirty_ = true;
    unsigned fbo_ = 0, colorGl_ = 0, depthRb_ = 0, depthGl_ = 0;
    TexturePtr color_, depthTex_;
    FilterMode filter_ = FilterMode::Bilinear;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace tb
