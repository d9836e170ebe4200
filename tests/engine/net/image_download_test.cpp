#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <chrono>
#include <thread>

#include "engine/net/curl_backend.h"
#include "engine/net/image_download.h"
#include "tests/engine/net/local_http_server.h"

namespace tb::net {
namespace {

std::string Png(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size_t(size));
        },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

bool WaitDone(const ImageRequest& r) {
    for (int i = 0; i < 2000 && !r.isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return r.isDone();
}

class ImageDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.AddResponse("/small.png", 200, Png(3, 2));
        server.AddResponse("/wide.png", 200, Png(5000, 1));
        server.AddResponse("/text", 200, "<html>not a picture</html>");
        server.AddResponse("/cut.png", 200, Png(64, 64).substr(0, 120));
        InstallBackend(MakeCurlBackend());
    }
    void TearDown() override { InstallBackend(nullptr); }
    test::LocalHttpServer server;
};

TEST_F(ImageDownloadTest, DecodesToPixelsAndATexture) {
    auto image = GetImage(server.Url("/small.png"));
    ASSERT_TRUE(WaitDone(*image));
    ASSERT_TRUE(image->succeeded()) << image->error();
    EXPECT_EQ(image->width(), 3);
    EXPECT_EQ(image->height(), 2);
    ASSERT_EQ(image->pixels().size(), 3u * 2u * 4u);
    EXPECT_EQ(image->pixels()[5], uint8_t(5 * 7));
    auto texture = image->texture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(image->texture(), texture);  // made once
}

TEST_F(ImageDownloadTest, RefusesWhatIsNotAnImageOrTooLarge) {
    struct Case {
        const char* path;
        ImageOptions options;
        const char* error;
    };
    ImageOptions tinyBody;
    tinyBody.request.maxBodyBytes = 10;
    const Case cases[] = {
        {"/wide.png", {}, "larger than the 4096x4096 allowed"},
        {"/text", {}, "Not an image"},
        {"/cut.png", {}, "cannot be decoded"},
        {"/small.png", tinyBody, "larger than 10 bytes"},
        {"/missing.png", {}, "404"},
    };
    for (auto& c : cases) {
        auto image = GetImage(server.Url(c.path), c.options);
        ASSERT_TRUE(WaitDone(*image)) << c.path;
        EXPECT_FALSE(image->succeeded()) << c.path;
        EXPECT_NE(image->error().find(c.error), std::string::npos) << c.path << ": " << image->error();
        EXPECT_EQ(image->texture(), nullptr);
        EXPECT_TRUE(image->pixels().empty());
    }
}

}  // namespace
}  // namespace tb::net
