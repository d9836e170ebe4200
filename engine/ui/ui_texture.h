#pragma once
// Pixels the interface draws from: sprite atlases, the glyph atlas, generated sprites, or a texture
// another module owns (a render texture, a downloaded image) reached through its GL name.
//
// CPU-side images keep their RGBA8 pixels; the GL renderer uploads them lazily and again whenever
// the revision changes. Nothing here touches GL, so layout, text and tests run without a context.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tb::ui {

class UiTexture {
public:
    // A width x height image of tightly packed RGBA8 rows, top row first (all transparent when empty).
    static std::shared_ptr<UiTexture> Create(int width, int height, std::vector<uint8_t> rgba = {},
                                             std::string name = {});
    // Wraps a GL texture owned elsewhere; 'glName' is asked each time it is drawn (0 draws nothing).
    static std::shared_ptr<UiTexture> External(std::function<unsigned()> glName, int width, int height,
                                               std::string name = {});
    // Decodes a PNG file (any channel count, to RGBA8). Null, with a logged reason naming the file, when
    // it cannot be read. Decode at load time, not mid-level: it blocks the calling thread.
    static std::shared_ptr<UiTexture> LoadPNG(const std::string& path);
    // One opaque white pixel: what untextured graphics sample.
    static const std::shared_ptr<UiTexture>& White();

    UiTexture(const UiTexture&) = delete;
    UiTexture& operator=(const UiTexture&) = delete;
    ~UiTexture();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    bool external() const { return static_cast<bool>(external_); }
    unsigned externalName() const { return external_ ? external_() : 0; }

    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Writable pixels; call MarkChanged after editing so the GPU copy is refreshed.
    std::vector<uint8_t>& mutablePixels() { return pixels_; }
    void MarkChanged() { ++revision_; }
    // Resizes (clearing to transparent) and marks the image changed.
    void Resize(int width, int height);
    uint32_t revision() const { return revision_; }

    // Sampling past the edges repeats the image (scrolling textures) instead of clamping (atlases).
    bool repeat = false;

    // The GL renderer's copy of this image (name and the revision it holds); 0 before the first upload.
    unsigned gpuName = 0;
    uint32_t gpuRevision = 0;
    // Set by the GL renderer so a texture that dies frees its GPU copy.
    static void SetGpuDeleter(void (*deleter)(unsigned name));

private:
    UiTexture() = default;
    int width_ = 0, height_ = 0;
    std::string name_;
    std::vector<uint8_t> pixels_;
    uint32_t revision_ = 1;
    std::function<unsigned()> external_;
};

using UiTexturePtr = std::shared_ptr<UiTexture>;

}  // namespace tb::ui
