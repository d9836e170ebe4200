#pragma once
// Pixels the interface draws from: sprite atlases, the glyph atlas, generated sprites, or a renderer
// texture (a render texture, a downloaded image, a PNG the renderer loaded).
//
// CPU-side images keep their RGBA8 pixels, which layout, text and tests read without a GL context;
// their GPU copy is a renderer Texture made when first drawn and refreshed whenever the revision
// changes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace tb::ui {

// Decodes the PNG at 'path' (read through SDL's file layer) into tightly packed RGBA rows, top row
// first; nothing, with 'error' saying why, when the file cannot be read or decoded.
std::optional<std::vector<uint8_t>> ReadPngRgba(const std::string& path, int& width, int& height,
                                                std::string& error);

class UiTexture {
public:
    // A width x height image of tightly packed RGBA8 rows, top row first (all transparent when empty).
    static std::shared_ptr<UiTexture> Create(int width, int height, std::vector<uint8_t> rgba = {},
                                             std::string name = {});
    // Draws a renderer texture as it is (null for a null texture); its pixels stay with the renderer.
    static std::shared_ptr<UiTexture> FromTexture(TexturePtr texture);
    // Decodes a PNG file (any channel count, to RGBA8). Null, with a logged reason naming the file, when
    // it cannot be read. Decode at load time, not mid-level: it blocks the calling thread.
    static std::shared_ptr<UiTexture> LoadPNG(const std::string& path);
    // One opaque white pixel: what untextured graphics sample.
    static const std::shared_ptr<UiTexture>& White();

    UiTexture(const UiTexture&) = delete;
    UiTexture& operator=(const UiTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // Wraps a renderer texture rather than holding pixels.
    bool external() const { return external_; }

    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Writable pixels; call MarkChanged after editing so the GPU copy is refreshed.
    std::vector<uint8_t>& mutablePixels() { return pixels_; }
    void MarkChanged() { ++revision_; }
    // Resizes (clearing to transparent) and marks the image changed.
    void Resize(int width, int height);
    uint32_t revision() const { return revision_; }

    // Sampling past the edges repeats the image (scrolling textures) instead of clamping (atlases).
    bool repeat = false;

    // The texture the GPU samples: the wrapped one, or a copy of the pixels as of the current revision
    // (null for an empty image). Main thread only.
    const TexturePtr& gpuTexture() const;

private:
    UiTexture() = default;
    int width_ = 0, height_ = 0;
    std::string name_;
    std::vector<uint8_t> pixels_;
    uint32_t revision_ = 1;
    bool external_ = false;
    mutable TexturePtr gpu_;
    mutable uint32_t gpuRevision_ = 0;
};

using UiTexturePtr = std::shared_ptr<UiTexture>;

}  // namespace tb::ui
