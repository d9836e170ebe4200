/*
 * Checks the escaping of query values and the filter OpenUrl applies to addresses, with
 * NullNetBackend recording those that get through.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/net/url.h"
#include "engine/net/web_request.h"

namespace tb::net {
namespace {

TEST(UrlTest, EscapesQueryValues) {
    EXPECT_EQ(EscapeUrl("com.tidebite.game"), "com.tidebite.game");
    // In UTF-8 ü is the two bytes C3 BC, and each is escaped on its own.
    EXPECT_EQ(EscapeUrl("1.0 beta&x=ü/?"), "1.0%20beta%26x%3D%C3%BC%2F%3F");
    EXPECT_EQ(EscapeUrl(""), "");
}

TEST(UrlTest, OpensOnlyWebAddresses) {
    auto backend = std::make_unique<NullNetBackend>();
    // Taken before the move below, which hands over ownership and leaves backend empty.
    auto* null = backend.get();
    InstallBackend(std::move(backend));
    LogCapture log;
    for (const char* good :
         {"https://store.example/app?id=com.other", "http://example.com", "HTTPS://EXAMPLE.COM/x"})
        EXPECT_TRUE(OpenUrl(good)) << good;
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "https://",
                            "example.com", "https://example.com/ ; rm -rf ~", "https://example.com/\nnext",
                            "--help", "mailto:someone@example.com"})
        EXPECT_FALSE(OpenUrl(bad)) << bad;
    EXPECT_EQ(null->opened().size(), 3u);
    // One log line for each of the ten refused addresses, the empty one included.
    EXPECT_EQ(log.Count("only http and https addresses are opened"), 10);
    InstallBackend(nullptr);
}

}  // namespace
}  // namespace tb::net
