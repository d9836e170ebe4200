// What the network layer does when the network misbehaves: every fault ends the request with a
// logged failure, on time, without a crash, and quitting never waits for the network.

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/net/curl_backend.h"
#include "engine/net/url.h"
#include "engine/net/web_request.h"
#include "tests/engine/net/local_http_server.h"
#include "tests/engine/net/net_test_support.h"
#include "tests/engine/net/stuck_resolver.h"
#include "tests/support/fixtures.h"

// Part of the stb_image_write library, left out of its header's declarations.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int length, int* outLength, int quality);

namespace tb::net {
namespace {

using test::LocalHttpServer;
using test::WaitDone;

void WaitForStop(const std::atomic<bool>& stopping, std::chrono::milliseconds time) {
    auto until = std::chrono::steady_clock::now() + time;
    while (!stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Headers, then one byte a second.
void Trickle(int s, const std::atomic<bool>& stopping) {
    LocalHttpServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
    for (int i = 0; i < 100 && !stopping; ++i) {
        LocalHttpServer::Send(s, "x");
        WaitForStop(stopping, std::chrono::seconds(1));
    }
}

std::string Deflated(size_t bytes) {
    std::string plain(bytes, 'z');
    int length = 0;
    unsigned char* packed =
        stbi_zlib_compress(reinterpret_cast<unsigned char*>(plain.data()), int(plain.size()), &length, 9);
    std::string out(reinterpret_cast<char*>(packed), size_t(length));
    free(packed);
    return out;
}

constexpr long kAnyStatus = -1;

class NetFaults : public test::CoreFixture {
protected:
    void SetUp() override {
        test::CoreFixture::SetUp();
        server.AddResponse("/200", 200, "hello, beach");
        server.AddResponse("/500", 500, "");
        server.AddResponse("/502", 502, "<html>bad gateway</html>");
        server.AddResponse("/503", 503, R"({"retry":true})", "Retry-After: 120\r\n");
        server.AddResponse("/64k", 200, std::string(kDefaultMaxBodyBytes, 'j'));
        server.AddResponse("/64k+1", 200, std::string(kDefaultMaxBodyBytes + 1, 'j'));
        server.AddResponse("/big", 200, std::string(3 << 20, 'b'));
        server.AddResponse("/to-file", 302, "", "Location: file:///etc/passwd\r\n");
        server.Add("/big-chunked", [](int s, const std::atomic<bool>&) {
            LocalHttpServer::Send(s, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
            std::string chunk = fmt::format("{:x}\r\n{}\r\n", 16 << 10, std::string(16 << 10, 'c'));
            for (int i = 0; i < 40; ++i) LocalHttpServer::Send(s, chunk);
            LocalHttpServer::Send(s, "0\r\n\r\n");
        });
        server.Add("/garbage", [](int s, const std::atomic<bool>&) {
            LocalHttpServer::Send(s, "\x01\x02 this is not HTTP at all \xff\xfe\r\n\r\n");
        });
        server.Add("/bad-chunks", [](int s, const std::atomic<bool>&) {
            LocalHttpServer::Send(
                s, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nnot a chunk\r\n");
        });
        server.Add("/short-body", [](int s, const std::atomic<bool>&) {
            LocalHttpServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly this much");
        });
        server.Add("/reset", [](int s, const std::atomic<bool>&) { LocalHttpServer::ResetOnClose(s); });
        server.Add("/reset-in-body", [](int s, const std::atomic<bool>&) {
            LocalHttpServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npart of it");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            LocalHttpServer::ResetOnClose(s);
        });
        server.Add("/hang", [](int, const std::atomic<bool>& stopping) {
            WaitForStop(stopping, std::chrono::seconds(60));
        });
        server.Add("/hang-after-headers", [](int s, const std::atomic<bool>& stopping) {
            LocalHttpServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
            WaitForStop(stopping, std::chrono::seconds(60));
        });
        server.Add("/slow", Trickle);
        InstallBackend(MakeCurlBackend());
    }
    void TearDown() override {
        InstallBackend(nullptr);
        test::CoreFixture::TearDown();
    }

    struct Case {
        std::string url;
        RequestOptions options;
        RequestResult result;
        long status;        // kAnyStatus where the fault may strike before or after the headers
        std::string body;   // what the caller is handed
        std::string error;  // part of the error text; "" for any
    };
    // Starts every case at once (the backend runs them side by side, so slow ones hold up nobody),
    // then checks each result and that each failure was logged.
    void Check(const std::vector<Case>& cases) {
        LogCapture log;
        std::vector<WebRequestPtr> requests;
        for (auto& c : cases) requests.push_back(Get(c.url, c.options));
        // All finished before reading the log, which the backend's thread writes to.
        for (size_t i = 0; i < cases.size(); ++i) ASSERT_TRUE(WaitDone(*requests[i])) << cases[i].url;
        for (size_t i = 0; i < cases.size(); ++i) {
            auto& c = cases[i];
            auto& r = *requests[i];
            EXPECT_EQ(r.result(), c.result) << c.url << ": " << r.error();
            if (c.status != kAnyStatus) {
                EXPECT_EQ(r.statusCode(), c.status) << c.url;
            }
            EXPECT_TRUE(r.text() == c.body)
                << c.url << ": " << r.text().size() << " bytes, " << c.body.size() << " expected";
            if (c.result == RequestResult::Success) {
                EXPECT_EQ(r.error(), "") << c.url;
                continue;
            }
            EXPECT_NE(r.error(), "") << c.url;
            EXPECT_NE(r.error().find(c.error), std::string::npos) << c.url << ": " << r.error();
            std::string where = c.url.substr(0, c.url.find('?'));
            EXPECT_TRUE(log.Contains(fmt::format("GET {} failed: {}", where, r.error()))) << c.url;
        }
    }

    LocalHttpServer server;
};

TEST_F(NetFaults, BrokenRepliesFailWithoutAPartialBody) {
    const auto kConnection = RequestResult::ConnectionError;
    const auto kProtocol = RequestResult::ProtocolError;
    Check({
        {server.Url("/hang"), {.timeoutSeconds = 0.5}, kConnection, 0, "", "Request timeout"},
        {server.Url("/hang-after-headers"), {.timeoutSeconds = 0.5}, kConnection, 200, "", "Request timeout"},
        {server.Url("/slow"), {.timeoutSeconds = 1.5}, kConnection, 200, "", "Request timeout"},
        {server.Url("/reset"), {}, kConnection, 0, "", ""},
        {server.Url("/reset-in-body"), {}, kConnection, kAnyStatus, "", ""},
        {server.Url("/short-body"), {}, kConnection, 200, "", ""},
        {server.Url("/garbage"), {}, kConnection, 0, "", ""},
        {server.Url("/bad-chunks"), {}, kConnection, 200, "", ""},
        {server.Url("/to-file"), {}, kConnection, 302, "", "Redirect refused"},
        {fmt::format("http://127.0.0.1:{}/", test::FreeLoopbackPort()), {}, kConnection, 0, "", ""},
        // Server errors keep their status and body for the caller to read, and still count as failures.
        {server.Url("/500"), {}, kProtocol, 500, "", "HTTP/1.1 500 Internal Server Error"},
        {server.Url("/502"), {}, kProtocol, 502, "<html>bad gateway</html>", "HTTP/1.1 502 Bad Gateway"},
        {server.Url("/503"), {}, kProtocol, 503, R"({"retry":true})", "HTTP/1.1 503 Service Unavailable"},
    });
}

TEST_F(NetFaults, BodiesAreCappedAtSixtyFourKilobytesUnlessTheCallerAsksForMore) {
    const auto kOk = RequestResult::Success;
    const auto kTooLong = RequestResult::ConnectionError;
    // 8 MB once inflated: the cap counts what the caller would get, not what came over the wire.
    server.AddResponse("/deflate-bomb", 200, Deflated(8 << 20), "Content-Encoding: deflate\r\n");
    Check({
        {server.Url("/64k"), {}, kOk, 200, std::string(kDefaultMaxBodyBytes, 'j'), ""},
        {server.Url("/64k+1"), {}, kTooLong, 200, "", "larger than 65536 bytes"},
        {server.Url("/big"), {}, kTooLong, 200, "", "larger than 65536 bytes"},
        {server.Url("/big-chunked"), {}, kTooLong, 200, "", "larger than 65536 bytes"},
        {server.Url("/deflate-bomb"),
         {.maxBodyBytes = 1 << 20},
         kTooLong,
         200,
         "",
         "larger than 1048576 bytes"},
        {server.Url("/big-chunked"), {.maxBodyBytes = 1 << 20}, kOk, 200, std::string(640 << 10, 'c'), ""},
        {server.Url("/64k+1"),
         {.maxBodyBytes = 1 << 20},
         kOk,
         200,
         std::string(kDefaultMaxBodyBytes + 1, 'j'),
         ""},
    });
}

// Certificates are verified, a server that speaks no TLS is refused, and https never redirects down to
// http, while http may move up to https.
TEST_F(NetFaults, TlsIsVerifiedAndNeverDowngraded) {
    test::TlsServer tls;
    if (!tls.available()) GTEST_SKIP() << tls.whyNot();
    std::string plainTarget = EscapeUrl(server.Url("/200"));
    server.AddResponse("/up-to-tls", 302, "", fmt::format("Location: {}\r\n", tls.Url("/ok")));
    const auto kFailed = RequestResult::ConnectionError;
    Check({
        {fmt::format("https://127.0.0.1:{}/200", server.port()), {}, kFailed, 0, "", "SSL"},
        {tls.Url("/ok"), {}, kFailed, 0, "", "certificate"},
    });

    InstallBackend(MakeCurlBackend({.trustedCertificates = tls.certificateFile()}));
    int plainRequests = server.requestCount();
    Check({
        {tls.Url("/ok"), {}, RequestResult::Success, 200, "secure", ""},
        {tls.Url("/redirect?to=" + EscapeUrl(tls.Url("/ok"))), {}, RequestResult::Success, 200, "secure", ""},
        {tls.Url("/redirect?to=" + plainTarget), {}, kFailed, 302, "", "Redirect refused"},
    });
    EXPECT_EQ(server.requestCount(), plainRequests);  // the downgrade was never followed
    Check({{server.Url("/up-to-tls"), {}, RequestResult::Success, 200, "secure", ""}});
}

Sequence AwaitFailure(WebRequestPtr request, std::string* error) {
    auto finished = request->Wait();
    co_await finished;
    *error = request->error();
}

// The lookups below block in the system resolver until the test ends. The request must still end
// at its timeout, be reported to the sequence awaiting it, and quitting must not wait for the lookup.
TEST_F(NetFaults, AStuckNameLookupNeitherOutlastsItsTimeoutNorHoldsUpQuitting) {
    test::StuckResolver stuck;
    auto timed = Get("http://cdn.stuck.test/news.json", {.timeoutSeconds = 0.5});
    std::string reported;
    StartGlobalSequence(AwaitFailure(timed, &reported));
    ASSERT_TRUE(stuck.WaitBlocked(1));
    auto other = Get(server.Url("/200"));  // the stuck lookup holds up no other request
    ASSERT_TRUE(WaitDone(*other, 5));
    EXPECT_TRUE(other->succeeded()) << other->error();

    ASSERT_TRUE(WaitDone(*timed, 5));
    EXPECT_EQ(stuck.blocked(), 1);  // the lookup is still stuck: the timeout did not wait for it
    EXPECT_EQ(timed->result(), RequestResult::ConnectionError);
    EXPECT_EQ(timed->error(), "Request timeout");
    for (int i = 0; i < 10 && reported.empty(); ++i) Step(1);
    EXPECT_EQ(reported, "Request timeout");

    auto abandoned = Get("http://img.stuck.test/", {.timeoutSeconds = 60});
    ASSERT_TRUE(stuck.WaitBlocked(2));
    abandoned->Abort();
    ASSERT_TRUE(WaitDone(*abandoned, 5));
    EXPECT_EQ(abandoned->error(), "Request aborted");
    EXPECT_EQ(stuck.blocked(), 2);

    auto pending = Get("http://api.stuck.test/", {.timeoutSeconds = 60});
    ASSERT_TRUE(stuck.WaitBlocked(3));
    InstallBackend(nullptr);        // what quitting does
    EXPECT_EQ(stuck.blocked(), 3);  // back while every lookup is still stuck
    ASSERT_TRUE(pending->isDone());
    EXPECT_EQ(pending->error(), "Request aborted (shutting down)");
    EXPECT_EQ(stuck.started(), 3);
}

}  // namespace
}  // namespace tb::net
