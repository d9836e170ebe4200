/*
 * Downloads pictures from a local HTTP server through the curl backend and checks the decoded
 * pixels, the size limits and the error texts. Png makes the pictures in memory, SetUp registers
 * them under their paths and installs the backend, and the tests call GetImage and wait with
 * WaitDone before they read a result. TearDown uninstalls the backend while the server, a member
 * of the fixture, is still running.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/net/curl_backend.h"
#include "engine/net/image_download.h"
#include "tests/engine/net/local_http_server.h"
#include "tests/engine/net/net_test_support.h"

namespace tb::net {
namespace {

std::string Png(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    // Byte i is i * 7 modulo 256, so a test can work out what any decoded byte should be.
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7);
    std::string out;
    // The lambda captures nothing, as the C callback requires, and reaches the string through ctx.
    // It appends, so output in several pieces would also be joined correctly.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size_t(size));
        },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

using test::WaitDone;

class ImageDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.AddResponse("/small.png", 200, Png(3, 2));
        // The sizes lie at and past the default limit of 2048 on either axis. The other side is
        // one pixel, which keeps the bodies small.
        server.AddResponse("/wide.png", 200, Png(5000, 1));
        server.AddResponse("/2048x1.png", 200, Png(2048, 1));
        server.AddResponse("/2049x1.png", 200, Png(2049, 1));
        server.AddResponse("/1x2049.png", 200, Png(1, 2049));
        // A valid picture padded past the 2 MB a download may be.
        server.AddResponse("/heavy.png", 200, Png(3, 2) + std::string(2u << 20, '\0'));
        server.AddResponse("/text", 200, "<html>not a picture</html>");
        // The PNG signature and header chunk take 33 bytes, so 120 bytes still give the size but
        // not all of the pixels.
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
    // PNG loses nothing, so the second pixel's green byte comes back as 35.
    EXPECT_EQ(image->pixels()[5], uint8_t(5 * 7));
    auto texture = image->texture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(image->texture(), texture);  // made once
}

TEST_F(ImageDownloadTest, AcceptsImagesUpToTheSizeCaps) {
    auto image = GetImage(server.Url("/2048x1.png"));
    ASSERT_TRUE(WaitDone(*image));
    ASSERT_TRUE(image->succeeded()) << image->error();
    EXPECT_EQ(image->width(), 2048);
    ImageOptions larger;
    // Only the width limit is raised. The same picture is refused with default options in the next
    // test.
    larger.maxWidth = 5000;
    auto wide = GetImage(server.Url("/wide.png"), larger);
    ASSERT_TRUE(WaitDone(*wide));
    EXPECT_TRUE(wide->succeeded()) << wide->error();
}

TEST_F(ImageDownloadTest, RefusesWhatIsNotAnImageOrTooLarge) {
    struct Case {
        const char* path;
        ImageOptions options;
        const char* error;
    };
    ImageOptions tinyBody;
    tinyBody.request.maxBodyBytes = 10;
    // Each side is checked on its own: 2049 x 1 has few pixels but is still refused. The limit for
    // /heavy.png is 2 << 20 = 2097152 bytes, and tinyBody shows that a request can lower it.
    const Case cases[] = {
        {"/wide.png", {}, "larger than the 2048x2048 allowed"},
        {"/2049x1.png", {}, "Image of 2049x1 is larger than the 2048x2048 allowed"},
        {"/1x2049.png", {}, "Image of 1x2049 is larger than the 2048x2048 allowed"},
        {"/heavy.png", {}, "larger than 2097152 bytes"},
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
        // A failed download gives no texture and no pixels, even where the size could be read.
        EXPECT_EQ(image->texture(), nullptr);
        EXPECT_TRUE(image->pixels().empty());
    }
}

}  // namespace
}  // namespace tb::net
