/*
 * GetImage attaches a decoding step to an ordinary web request, starts it, and returns a wrapper
 * that shares the decoded pixels with that step. The step runs inside WebRequest::Finish before
 * the done flag is set, so the accessors can read the pixels without a lock once succeeded() is
 * true. Until then they answer zero, an empty vector or null.
 */
#include "engine/net/image_download.h"

#include <fmt/format.h>
#include <stb_image.h>

namespace tb::net {

struct ImageRequest::Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

int ImageRequest::width() const {
    return succeeded() ? decoded_->width : 0;
}
int ImageRequest::height() const {
    return succeeded() ? decoded_->height : 0;
}

const std::vector<uint8_t>& ImageRequest::pixels() const {
    static const std::vector<uint8_t> none;
    return succeeded() ? decoded_->pixels : none;
}

TexturePtr ImageRequest::texture() {
    if (!texture_ && succeeded())
        texture_ =
            Texture::FromPixels(decoded_->width, decoded_->height, decoded_->pixels, false, request_->url());
    return texture_;
}

std::shared_ptr<ImageRequest> GetImage(std::string url, ImageOptions options) {
    auto request = std::make_shared<WebRequest>(std::move(url), options.request);
    auto decoded = std::make_shared<ImageRequest::Decoded>();
    // Set before Start, because a backend may finish the request inside that call, as the null one
    // does.
    request->processBody = [decoded, options](const std::string& body, std::string& error) {
        auto* bytes = reinterpret_cast<const stbi_uc*>(body.data());
        int size = static_cast<int>(body.size());
        int w = 0, h = 0, channels = 0;
        // Reads the size without decoding the pixels, so the caps apply before memory is taken for
        // them.
        if (!stbi_info_from_memory(bytes, size, &w, &h, &channels)) {
            error = fmt::format("Not an image ({})",
                                stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
            return false;
        }
        if (w > options.maxWidth || h > options.maxHeight) {
            error = fmt::format("Image of {}x{} is larger than the {}x{} allowed", w, h, options.maxWidth,
                                options.maxHeight);
            return false;
        }
        // The 4 forces four channels whatever the file holds: a 2x3 image gives 2 * 3 * 4 = 24
        // bytes.
        stbi_uc* data = stbi_load_from_memory(bytes, size, &w, &h, &channels, 4);
        if (!data) {
            error = fmt::format("Image cannot be decoded ({})",
                                stbi_failure_reason() ? stbi_failure_reason() : "corrupt");
            return false;
        }
        decoded->width = w;
        decoded->height = h;
        decoded->pixels.assign(data, data + size_t(w) * size_t(h) * 4);
        stbi_image_free(data);
        return true;
    };
    Backend().Start(request);
    return std::make_shared<ImageRequest>(std::move(request), std::move(decoded));
}

}  // namespace tb::net
