/*
 * Keeps interface images as CPU pixels and mirrors them to the GPU on demand. MarkChanged and
 * Resize only raise a revision; the next gpuTexture call compares it with the uploaded one and
 * creates or refreshes the copy. Wrapped renderer textures bypass that comparison. PNG files are
 * decoded by stb_image into the same pixel storage.
 */
#include "engine/ui/ui_texture.h"

#include <stb_image.h>

#include "engine/core/asset_file.h"
#include "engine/core/log.h"

namespace tb::ui {

std::shared_ptr<UiTexture> UiTexture::Create(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name) {
    std::shared_ptr<UiTexture> t(new UiTexture());
    t->width_ = width > 0 ? width : 0;
    t->height_ = height > 0 ? height : 0;
    t->name_ = std::move(name);
    t->pixels_ = std::move(rgba);
    // Forces four bytes per pixel: a 2 x 3 image holds 24 bytes, with short input zero-padded and
    // longer input cut.
    t->pixels_.resize(size_t(t->width_) * t->height_ * 4, 0);
    return t;
}

std::shared_ptr<UiTexture> UiTexture::FromTexture(TexturePtr texture) {
    if (!texture) return nullptr;
    std::shared_ptr<UiTexture> t(new UiTexture());
    t->width_ = texture->width();
    t->height_ = texture->height();
    t->name_ = texture->name();
    t->external_ = true;
    t->gpu_ = std::move(texture);
    return t;
}

const TexturePtr& UiTexture::gpuTexture() const {
    // revision_ starts at 1 and gpuRevision_ at 0, so a new image never counts as uploaded before
    // its first pass through here.
    if (external_ || (gpu_ && gpuRevision_ == revision_)) return gpu_;
    if (width_ <= 0 || height_ <= 0) {
        gpu_.reset();
        return gpu_;
    }
    if (!gpu_) {
        // No mipmaps: interface art is drawn near its own size, and atlases would bleed between sprites.
        gpu_ = Texture::FromPixels(width_, height_, pixels_, false, name_);
        if (gpu_) {
            gpu_->SetFilterMode(FilterMode::Bilinear);
            // repeat is read only when the GPU copy is created, so set it before the first draw.
            gpu_->SetWrapMode(repeat ? TextureWrapMode::Repeat : TextureWrapMode::Clamp);
        }
    } else {
        gpu_->SetPixels(width_, height_, pixels_);
    }
    // If creation gave null, gpu_ stays null and the test at the top fails, so the next call tries
    // again.
    gpuRevision_ = revision_;
    return gpu_;
}

std::optional<std::vector<uint8_t>> ReadPngRgba(const std::string& path, int& width, int& height,
                                                std::string& error) {
    auto bytes = ReadAssetBytes(path, error);
    if (!bytes) return std::nullopt;
    int n = 0;
    stbi_uc* data =
        stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &width, &height, &n, 4);
    if (!data) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
        return std::nullopt;
    }
    // The 4 passed to the decoder forces RGBA output whatever channel count n reports, hence four
    // bytes per pixel here.
    std::vector<uint8_t> rgba(data, data + size_t(width) * height * 4);
    stbi_image_free(data);
    return rgba;
}

std::shared_ptr<UiTexture> UiTexture::LoadPNG(const std::string& path) {
    int w = 0, h = 0;
    std::string error;
    auto rgba = ReadPngRgba(path, w, h, error);
    if (!rgba) {
        Log::Errorf("{}: cannot read the image ({})", path, error);
        return nullptr;
    }
    return Create(w, h, std::move(*rgba), path);
}

const std::shared_ptr<UiTexture>& UiTexture::White() {
    static const std::shared_ptr<UiTexture> white = Create(1, 1, {255, 255, 255, 255}, "white");
    return white;
}

void UiTexture::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(size_t(width) * height * 4, 0);
    MarkChanged();
}

}  // namespace tb::ui
