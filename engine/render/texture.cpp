/*
 * Turns image bytes or raw RGBA pixels into textures whose GL side is created late. The loaders
 * decode to RGBA8 and pass through FromPixels to SetPixels, which checks the size and stores a CPU
 * copy marked dirty. glName is where GL work starts: it uploads dirty pixels, reapplies sampler
 * settings that changed, and returns the name. The setters therefore only record values and raise
 * a flag. External textures skip the upload and the deletion, but share the sampler handling.
 */
#include "engine/render/texture.h"
#include "engine/core/asset_file.h"

#include <GLES3/gl3.h>
#include <stb_image.h>

#include <algorithm>
#include <iterator>

#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/render/lighting.h"

namespace tb {
namespace {

size_t ByteCount(int w, int h) {
    // Widened before multiplying, because an int product would overflow for large images: 32768 x
    // 32768 x 4 is 4294967296.
    return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::string error;
    auto read = ReadAssetBytes(path, error);
    if (!read) return false;
    bytes = std::move(*read);
    return true;
}

}  // namespace

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::span<const uint8_t> rgba,
                                             bool mipmaps, std::string name) {
    std::shared_ptr<Texture> t(new Texture());
    // Set before SetPixels runs, so that its error messages can name the texture.
    t->name_ = name.empty() ? "(unnamed)" : std::move(name);
    t->mipmaps_ = mipmaps;
    t->filter_ = mipmaps ? FilterMode::Trilinear : FilterMode::Bilinear;
    if (!t->SetPixels(width, height, rgba)) return nullptr;
    return t;
}

bool Texture::DecodePNG(std::span<const uint8_t> bytes, std::vector<uint8_t>& rgba, int& width, int& height,
                        std::string& error) {
    if (bytes.empty()) {
        error = "no data";
        return false;
    }
    // stb_image takes the length as an int, so a larger size could not be passed on correctly.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image expand any channel count to RGBA, so the buffer always holds
    // width x height x 4 bytes. 'channels' receives the file's own count, which is not used.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
        return false;
    }
    // Copied out so that the stb_image buffer can be freed here. The outputs are written only on
    // success, leaving the caller's values alone after a failure.
    rgba.assign(data, data + ByteCount(w, h));
    stbi_image_free(data);
    width = w;
    height = h;
    return true;
}

std::shared_ptr<Texture> Texture::LoadPNGFromMemory(std::span<const uint8_t> bytes, std::string name,
                                                    bool mipmaps) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    if (!DecodePNG(bytes, rgba, w, h, error)) {
        Log::Errorf("Texture '{}': the image could not be decoded ({})", name, error);
        return nullptr;
    }
    return FromPixels(w, h, rgba, mipmaps, std::move(name));
}

std::shared_ptr<Texture> Texture::LoadPNG(const std::string& path, bool mipmaps) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        Log::Errorf("Texture '{}': the file could not be read", path);
        return nullptr;
    }
    return LoadPNGFromMemory(bytes, path, mipmaps);
}

std::shared_ptr<Texture> Texture::Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t px[4] = {r, g, b, a};
    // Cannot be null: the size is positive and four bytes are exactly what 1x1 needs.
    auto t = FromPixels(1, 1, px, false, "solid");
    t->SetFilterMode(FilterMode::Point);
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    // Created once on first use and shared until the program exits. As with any new texture, no GL
    // call happens until it is drawn.
    static std::shared_ptr<Texture> white = Solid(255, 255, 255);
    return white;
}

std::shared_ptr<Texture> Texture::WrapExternal(unsigned glName, int width, int height, std::string name) {
    std::shared_ptr<Texture> t(new Texture());
    t->external_ = true;
    t->gl_ = glName;
    t->width_ = width;
    t->height_ = height;
    t->name_ = std::move(name);
    t->mipmaps_ = false;
    // There are no CPU pixels to upload. samplerDirty_ keeps its default of true, so the first
    // glName() still applies the filter and wrap settings.
    t->dirty_ = false;
    t->wrap_ = TextureWrapMode::Clamp;
    return t;
}

Texture::~Texture() {
    // External names belong to whoever created them, and without an open display there is no
    // context to delete from.
    if (gl_ && !external_ && Display::isOpen()) glDeleteTextures(1, &gl_);
}

// All checks come before any change, so a rejected call leaves the previous image and size in
// place. Extra bytes beyond width x height x 4 are ignored.
bool Texture::SetPixels(int width, int height, std::span<const uint8_t> rgba) {
    if (width <= 0 || height <= 0) {
        Log::Errorf("Texture '{}': size {}x{} is not valid", name_, width, height);
        return false;
    }
    if (rgba.size() < ByteCount(width, height)) {
        Log::Errorf("Texture '{}': {} bytes given, {}x{} RGBA needs {}", name_, rgba.size(), width, height,
                    ByteCount(width, height));
        return false;
    }
    // The GL image belongs to someone else, so it is not replaced from here.
    if (external_) return false;
    width_ = width;
    height_ = height;
    pixels_.assign(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(ByteCount(width, height)));
    // Uploaded when first drawn, so images can be decoded and built on a loading thread.
    dirty_ = true;
    samplerDirty_ = true;
    return true;
}

void Texture::SetFilterMode(FilterMode mode) {
    filter_ = mode;
    samplerDirty_ = true;
}

void Texture::SetWrapMode(TextureWrapMode mode) {
    wrap_ = mode;
    samplerDirty_ = true;
}

void Texture::SetMipLimit(int levels) {
    // A negative limit counts as 0, the full resolution.
    mipLimit_ = std::max(0, levels);
    samplerDirty_ = true;
}

// Needs a current context and pixels_ filled for the current size. It leaves the texture bound on
// the active unit, which ApplySampler relies on.
void Texture::Upload() const {
    if (!gl_) glGenTextures(1, &gl_);
    glBindTexture(GL_TEXTURE_2D, gl_);
    // Tells GL that rows are tightly packed, whatever alignment other code has set.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows arrive top first and GL's first row is t = 0: upload bottom-up so uv (0, 0) is the bottom-left.
    std::vector<uint8_t> flipped(pixels_.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    // Destination row y takes source row height - 1 - y: in a three-row image, row 0 is filled
    // from row 2 and row 1 stays in place.
    for (int y = 0; y < height_; ++y)
        std::copy_n(&pixels_[static_cast<size_t>(height_ - 1 - y) * row], row,
                    &flipped[static_cast<size_t>(y) * row]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
    dirty_ = false;
    // ApplySampler returns early when nothing is flagged, so the flag is raised to make sure the
    // new image gets its parameters.
    samplerDirty_ = true;
    ApplySampler();
    if (!keepPixels_) {
        // Upload is const because it runs lazily from glName(), but pixels_ is not mutable, hence
        // the cast. Clearing alone would keep the capacity; shrink_to_fit asks for the memory
        // back.
        auto& mutablePixels = const_cast<std::vector<uint8_t>&>(pixels_);
        mutablePixels.clear();
        mutablePixels.shrink_to_fit();
    }
}

// Acts on the texture bound to GL_TEXTURE_2D on the active unit, so callers must bind this one
// first.
void Texture::ApplySampler() const {
    if (!samplerDirty_) return;
    // A mipmap filter on a texture without a full chain makes it incomplete in GL, so those
    // filters are used only where Upload has generated the levels.
    const bool mips = mipmaps_ && !external_;
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    switch (filter_) {
        case FilterMode::Point:
            minFilter = mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
            magFilter = GL_NEAREST;
            break;
        case FilterMode::Bilinear:
            minFilter = mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
            break;
        case FilterMode::Trilinear:
            minFilter = mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            break;
    }
    GLint wrap = wrap_ == TextureWrapMode::Repeat  ? GL_REPEAT
                 : wrap_ == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE
                                                   : GL_MIRRORED_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Remembered so that glName() can notice a later change of the quality setting.
    appliedGlobalLimit_ = QualitySettings::masterTextureLimit();
    if (mips) {
        // Never skip past the last level: a limit larger than the chain samples the 1x1 level.
        int levels = 1;
        // Counts the halvings of the longer side: 256x64 has 9 levels, so the base level is at
        // most 8. With a texture limit of 1 and a global limit of 2, sampling starts at level 3,
        // which is 32x8.
        for (int s = std::max(width_, height_); s > 1; s >>= 1) ++levels;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL,
                        std::min(mipLimit_ + appliedGlobalLimit_, levels - 1));
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    }
    samplerDirty_ = false;
}

unsigned Texture::glName() const {
    if (!Display::isOpen()) return 0;
    if (dirty_ && !external_) {
        // Dirty with no pixels means no image has been set yet, so there is nothing to upload and
        // the current name, 0 for a new texture, is returned.
        if (pixels_.empty()) return gl_;
        Upload();
    }
    // The global limit can change without touching any texture, so it is compared on each request.
    // Only mipmapped textures depend on it.
    if (appliedGlobalLimit_ != QualitySettings::masterTextureLimit() && mipmaps_ && !external_)
        samplerDirty_ = true;
    if (samplerDirty_) {
        glBindTexture(GL_TEXTURE_2D, gl_);
        ApplySampler();
    }
    return gl_;
}

void Texture::Bind(int unit) const {
    // Fetched before the unit is selected. The name is 0 without a display.
    unsigned name = glName();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, name);
}

}  // namespace tb
