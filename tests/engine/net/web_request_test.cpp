#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "engine/core/sequence.h"
#include "engine/net/curl_backend.h"
#include "engine/net/web_request.h"
#include "tests/engine/net/local_http_server.h"
#include "tests/engine/net/net_test_support.h"
#include "tests/support/fixtures.h"

namespace tb::net {
namespace {

using test::WaitDone;

class HttpTest : public test::CoreFixture {
protected:
    void SetUp() override {
        test::CoreFixture::SetUp();
        server.AddResponse("/204", 204, "");
        server.AddResponse("/200", 200, "hello, beach");
        server.AddResponse("/404", 404, "missing");
        server.AddResponse("/to-200", 302, "", "Location: /200\r\n");
        server.Add("/hang", [](int, const std::atomic<bool>& stopping) {
            while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        InstallBackend(MakeCurlBackend());
    }
    void TearDown() override {
        InstallBackend(nullptr);
        test::CoreFixture::TearDown();
    }
    test::LocalHttpServer server;
};

// The ways a request fails are in net_faults_test.cpp.
TEST_F(HttpTest, ResultsForEachKindOfAnswer) {
    struct Case {
        const char* path;
        RequestResult result;
        long status;
        const char* body;
        const char* error;  // part of the error text; "" for none
    };
    const Case cases[] = {
        {"/204", RequestResult::Success, 204, "", ""},
        {"/200", RequestResult::Success, 200, "hello, beach", ""},
        {"/to-200", RequestResult::Success, 200, "hello, beach", ""},
        {"/404", RequestResult::ProtocolError, 404, "missing", "HTTP/1.1 404 Not Found"},
    };
    std::vector<WebRequestPtr> requests;
    for (auto& c : cases) requests.push_back(Get(server.Url(c.path), {.timeoutSeconds = 5}));
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto& c = cases[i];
        auto& r = *requests[i];
        ASSERT_TRUE(WaitDone(r)) << c.path;
        EXPECT_EQ(r.result(), c.result) << c.path << ": " << r.error();
        EXPECT_EQ(r.statusCode(), c.status) << c.path;
        EXPECT_EQ(r.text(), c.body) << c.path;
        if (c.result != RequestResult::Success)
            EXPECT_NE(r.error().find(c.error), std::string::npos) << c.path << ": " << r.error();
        else
            EXPECT_EQ(r.error(), "") << c.path;
    }
}

TEST_F(HttpTest, RefusesOtherSchemesAndReportsUnreachableHosts) {
    std::string closedPort = fmt::format("http://127.0.0.1:{}/", test::FreeLoopbackPort());
    for (std::string url : {std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/"), closedPort}) {
        auto r = Get(url);
        ASSERT_TRUE(WaitDone(*r)) << url;
        EXPECT_EQ(r->result(), RequestResult::ConnectionError) << url;
        EXPECT_EQ(r->text(), "") << url;
        EXPECT_NE(r->error(), "") << url;
    }
}

TEST_F(HttpTest, AbortFinishesAHangingRequest) {
    auto r = Get(server.Url("/hang"), {.timeoutSeconds = 30});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(r->text(), "");
    r->Abort();
    ASSERT_TRUE(WaitDone(*r, 2));
    EXPECT_EQ(r->error(), "Request aborted");
}

Sequence Probe(std::string url, std::vector<std::string>* log) {
    log->push_back("sent");
    auto answered = Get(std::move(url), {.timeoutSeconds = 5})->Wait();
    co_await answered;
    log->push_back("answered");
}

TEST_F(HttpTest, SequencesAwaitRequestsAcrossFrames) {
    std::vector<std::string> log;
    StartGlobalSequence(Probe(server.Url("/204"), &log));
    EXPECT_EQ(log, (std::vector<std::string>{"sent"}));
    for (int i = 0; i < 500 && log.size() < 2; ++i) {
        Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"sent", "answered"}));
}

// curl reads a timeout of 0 as "no limit"; a request never waits for ever, whatever it is given.
TEST(RequestOptionsTest, EveryTimeoutIsBounded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> cases[] = {
        {0, kDefaultTimeoutSeconds},
        {-1, kDefaultTimeoutSeconds},
        {nan, kDefaultTimeoutSeconds},
        {inf, kMaxTimeoutSeconds},
        {1e300, kMaxTimeoutSeconds},
        {0.25, 0.25},
        {kMaxTimeoutSeconds, kMaxTimeoutSeconds},
    };
    for (auto [given, used] : cases) {
        WebRequest request("https://example.invalid/", {.timeoutSeconds = given});
        EXPECT_EQ(request.options().timeoutSeconds, used) << given;
    }
    EXPECT_EQ(WebRequest("https://example.invalid/", {}).options().timeoutSeconds, 10);
}

TEST(NullNetTest, AnswersFromItsTableAndOtherwiseFails) {
    auto backend = std::make_unique<NullNetBackend>();
    auto* null = backend.get();
    null->Respond("https://probe.example/204", {204, ""});
    null->Respond("https://notice.example/get", {200, R"({"title":"Hi"})"});
    null->Respond("https://notice.example/gone", {404, "no"});
    InstallBackend(std::move(backend));
    EXPECT_EQ(GetReachability(), Reachability::NotReachable);
    null->SetReachability(Reachability::Reachable);
    EXPECT_EQ(GetReachability(), Reachability::Reachable);

    auto probe = Get("https://probe.example/204");
    EXPECT_TRUE(probe->succeeded());
    EXPECT_EQ(probe->statusCode(), 204);
    EXPECT_EQ(Get("https://notice.example/get")->text(), R"({"title":"Hi"})");
    EXPECT_EQ(Get("https://notice.example/gone")->result(), RequestResult::ProtocolError);
    EXPECT_EQ(Get("https://notice.example/get", {.maxBodyBytes = 4})->result(),
              RequestResult::ConnectionError);
    auto other = Get("https://elsewhere.example/");
    EXPECT_EQ(other->result(), RequestResult::ConnectionError);
    EXPECT_EQ(null->requestCount(), 5);
    InstallBackend(nullptr);
}

}  // namespace
}  // namespace tb::net
