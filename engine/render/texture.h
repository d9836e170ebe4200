#pragma once
// A 2D texture on the GPU: created from RGBA8 pixels or decoded from a PNG (file or memory).
//
// Textures are shared: the renderer, the interface toolkit and the downloader all hold them through
// std::shared_ptr<Texture>. The GL object is created lazily when a context exists; without one
// (null backend, tests without a display) a texture still keeps its size and settings, so code that
// only asks for sizes works headless. Creating a texture touches no GL, so loaders may build them on a
// worker thread; the upload happens on the main thread the first time the texture is drawn or glName()
// is asked for.
//
// Texture coordinates: uv (0, 0) is the image's bottom-left corner and (1, 1) its top-right, for
// loaded images and render textures alike (rows are flipped on upload). The glTF loader converts
// its top-left uvs to this.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tb {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture {
public:
    // Builds a width x height texture from tightly packed RGBA8 rows, top row first.
    // Returns null (with a logged reason) when the size is not positive or the pixels are too few.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::span<const uint8_t> rgba,
                                               bool mipmaps = true, std::string name = {});
    // Decodes a PNG (any channel count, converted to RGBA8). Null with a logged reason naming the path
    // (or 'name' for memory) when the data cannot be read or decoded.
    static std::shared_ptr<Texture> LoadPNG(const std::string& path, bool mipmaps = true);
    static std::shared_ptr<Texture> LoadPNGFromMemory(std::span<const uint8_t> bytes,
                                                      std::string name = "memory", bool mipmaps = true);
    // Decodes PNG bytes to RGBA8 on any thread (no GL); false with 'error' set on failure. Lets a loader
    // decode off the main thread and call FromPixels there.
    static bool DecodePNG(std::span<const uint8_t> bytes, std::vector<uint8_t>& rgba, int& width, int& height,
                          std::string& error);
    // A 1x1 texture of one colour (defaults for material slots).
    static std::shared_ptr<Texture> Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    static const std::shared_ptr<Texture>& White();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    bool hasMipmaps() const { return mipmaps_; }

    // Replaces the whole image (same or new size). False when the data is too small for the size.
    bool SetPixels(int width, int height, std::span<const uint8_t> rgba);
    // CPU copy of the pixels as last set (kept only when keepPixels is on; empty otherwise).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void SetKeepPixels(bool keep) { keepPixels_ = keep; }

    FilterMode filterMode() const { return filter_; }
    void SetFilterMode(FilterMode mode);
    TextureWrapMode wrapMode() const { return wrap_; }
    void SetWrapMode(TextureWrapMode mode);
    // Highest-resolution mip levels skipped when sampling (quality setting: 0 full, 1 half, ...).
    void SetMipLimit(int levels);

    // GL texture name for other engine modules (0 when there is no context). Creates it on first use.
    unsigned glName() const;
    // Binds to texture unit 'unit' (GL_TEXTURE0 + unit).
    void Bind(int unit) const;

    // Internal: wraps a texture the renderer owns (render textures). The caller keeps the GL name alive.
    static std::shared_ptr<Texture> WrapExternal(unsigned glName, int width, int height, std::string name);

private:
    friend class RenderTexture;  // rebuilds its colour and depth images in place
    Texture() = default;
    void Upload() const;
    void ApplySampler() const;

    int width_ = 0;
    int height_ = 0;
    std::string name_;
    bool mipmaps_ = true;
    bool keepPixels_ = false;
    bool external_ = false;
    FilterMode filter_ = FilterMode::Bilinear;
    TextureWrapMode wrap_ = TextureWrapMode::Repeat;
    int mipLimit_ = 0;
    std::vector<uint8_t> pixels_;  // pending upload, or the kept copy
    mutable unsigned gl_ = 0;
    mutable bool dirty_ = true;
    mutable bool samplerDirty_ = true;
    mutable int appliedGlobalLimit_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace tb
