#pragma once
// Image download: a GET whose body is decoded (PNG, JPEG...) to RGBA8 on the network thread, and
// turned into a texture on the main thread when first asked for.
//
//   auto image = net::GetImage(notice.media);
//   auto loaded = image->Wait();   // named: see web_request.h
//   co_await loaded;
//   if (image->succeeded()) sprite = image->texture();   // width() x height()
//   else Log::Errorf("Error loading image:{}", image->error());
//
// Bodies longer than the request's cap are refused as they arrive, and images wider or taller than
// the caps before they are decoded, so a hostile server costs at most a few megabytes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/web_request.h"
#include "engine/render/texture.h"

namespace tb::net {

struct ImageOptions {
    RequestOptions request{.timeoutSeconds = 20, .maxBodyBytes = 2u << 20};
    int maxWidth = 2048;
    int maxHeight = 2048;
};

class ImageRequest {
public:
    bool isDone() const { return request_->isDone(); }
    bool succeeded() const { return request_->succeeded(); }
    const std::string& error() const { return request_->error(); }
    long statusCode() const { return request_->statusCode(); }
    detail::WaitAwaiter Wait() const { return request_->Wait(); }
    void Abort() { request_->Abort(); }

    // Valid once succeeded.
    int width() const;
    int height() const;
    const std::vector<uint8_t>& pixels() const;  // RGBA8 rows, top row first
    // Made from the pixels on first call (main thread only); null until succeeded.
    TexturePtr texture();

    struct Decoded;
    ImageRequest(WebRequestPtr request, std::shared_ptr<Decoded> decoded)
        : request_(std::move(request)), decoded_(std::move(decoded)) {}

private:
    WebRequestPtr request_;
    std::shared_ptr<Decoded> decoded_;
    TexturePtr texture_;
};

std::shared_ptr<ImageRequest> GetImage(std::string url, ImageOptions options = {});

}  // namespace tb::net
