/*
 * Runs web requests through the curl backend against a local server, then checks the table-driven
 * NullNetBackend without a network. Each HttpTest gets its own server, whose routes are registered
 * before the backend is installed; a test then calls Get and polls with WaitDone before it checks
 * the outcome. A sequence awaits its request instead, and resumes while the test steps frames. The
 * certificate test starts an openssl process of its own, because LocalHttpServer speaks plain
 * HTTP. Whoever installs a backend removes it again with InstallBackend(nullptr).
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/sequence.h"
#include "engine/net/curl_backend.h"
#include "engine/net/web_request.h"
#include "tests/engine/net/local_http_server.h"
#include "tests/support/fixtures.h"

namespace tb::net {
namespace {

// Polls every 5 ms against the steady clock, so a change of the system time cannot stretch or cut
// the wait. The final isDone call decides, so a request that finishes right at the deadline still
// counts.
bool WaitDone(const WebRequest& r, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!r.isDone() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return r.isDone();
}

// A loopback port that nobody listens on (free at the moment of the call).
int FreeLoopbackPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0, so the kernel picks a port, which getsockname then writes into addr.
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    // Nothing listened on this socket, so connections to the port are refused until some process
    // takes it, as openssl does in the certificate test.
    close(s);
    return ntohs(addr.sin_port);
}

// Answers with headers and then one byte at a time, too slowly to finish in time.
void Trickle(int s, const std::atomic<bool>& stopping) {
    test::LocalHttpServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
    // The whole body would take about ten seconds (100 bytes, 100 ms apart), far beyond the 0.8 s
    // that the /slow case allows. Testing stopping before each byte ends the route within about
    // one pause.
    for (int i = 0; i < 100 && !stopping; ++i) {
        test::LocalHttpServer::Send(s, "x");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Sends not even a status line, which is why the /hang case expects status 0 when its timeout
// strikes.
void NeverAnswer(int, const std::atomic<bool>& stopping) {
    while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

class HttpTest : public test::CoreFixture {
protected:
    void SetUp() override {
        test::CoreFixture::SetUp();
        server.AddResponse("/204", 204, "");
        server.AddResponse("/200", 200, "hello, beach");
        server.AddResponse("/404", 404, "missing");
        server.AddResponse("/500", 500, "");
        server.AddResponse("/big", 200, std::string(3 << 20, 'b'));
        server.AddResponse("/to-file", 302, "", "Location: file:///etc/passwd\r\n");
        server.AddResponse("/to-200", 302, "", "Location: /200\r\n");
        server.Add("/big-chunked", [](int s, const std::atomic<bool>&) {
            test::LocalHttpServer::Send(s, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
            // A chunk is its length in hexadecimal, then the data: 64 << 10 is 65536, written as
            // 10000. Forty of them make 2621440 bytes, and no Content-Length announces that total.
            std::string chunk = fmt::format("{:x}\r\n{}\r\n", 64 << 10, std::string(64 << 10, 'c'));
            for (int i = 0; i < 40; ++i) test::LocalHttpServer::Send(s, chunk);
            test::LocalHttpServer::Send(s, "0\r\n\r\n");
        });
        server.Add("/garbage", [](int s, const std::atomic<bool>&) {
            test::LocalHttpServer::Send(s, "\x01\x02 this is not HTTP at all \xff\xfe\r\n\r\n");
        });
        // The headers are valid and only the chunk length "zz" is not hexadecimal, so the request
        // fails with status 200 already received.
        server.Add("/bad-chunks", [](int s, const std::atomic<bool>&) {
            test::LocalHttpServer::Send(
                s, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nnot a chunk\r\n");
        });
        server.Add("/slow", Trickle);
        server.Add("/hang", NeverAnswer);
        InstallBackend(MakeCurlBackend());
    }
    void TearDown() override {
        // The backend goes while the server still exists, since the server member is destroyed
        // only after TearDown has returned.
        InstallBackend(nullptr);
        test::CoreFixture::TearDown();
    }
    test::LocalHttpServer server;
};

TEST_F(HttpTest, ResultsForEachKindOfAnswer) {
    struct Case {
        const char* path;
        RequestResult result;
        long status;
        const char* body;
        const char* error;  // part of the error text; "" for none
        // Only /hang and /slow set a shorter limit, because they are meant to run into it.
        double timeout = 5;
    };
    const Case cases[] = {
        {"/204", RequestResult::Success, 204, "", ""},
        {"/200", RequestResult::Success, 200, "hello, beach", ""},
        {"/to-200", RequestResult::Success, 200, "hello, beach", ""},
        {"/404", RequestResult::ProtocolError, 404, "missing", "HTTP/1.1 404 Not Found"},
        {"/500", RequestResult::ProtocolError, 500, "", "HTTP/1.1 500"},
        {"/hang", RequestResult::ConnectionError, 0, "", "Request timeout", 0.5},
        {"/slow", RequestResult::ConnectionError, 200, "", "Request timeout", 0.8},
        {"/big", RequestResult::ConnectionError, 200, "", "larger than 1048576 bytes"},
        {"/big-chunked", RequestResult::ConnectionError, 200, "", "larger than 1048576 bytes"},
        {"/garbage", RequestResult::ConnectionError, 0, "", ""},
        {"/bad-chunks", RequestResult::ConnectionError, 200, "", ""},
        {"/to-file", RequestResult::ConnectionError, 302, "", ""},
    };
    // All at once: the worker runs transfers side by side, so the slow ones hold up nobody.
    std::vector<WebRequestPtr> requests;
    for (auto& c : cases) requests.push_back(Get(server.Url(c.path), {.timeoutSeconds = c.timeout}));
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto& c = cases[i];
        auto& r = *requests[i];
        ASSERT_TRUE(WaitDone(r)) << c.path;
        EXPECT_EQ(r.result(), c.result) << c.path << ": " << r.error();
        EXPECT_EQ(r.statusCode(), c.status) << c.path;
        EXPECT_EQ(r.text(), c.body) << c.path;
        if (c.result != RequestResult::Success) {
            EXPECT_NE(r.error(), "") << c.path;
            // An empty c.error is found at position 0 of any string, so such cases demand no more
            // than the non-empty text checked above.
            EXPECT_NE(r.error().find(c.error), std::string::npos) << c.path << ": " << r.error();
        } else {
            EXPECT_EQ(r.error(), "") << c.path;
        }
    }
}

TEST_F(HttpTest, RefusesOtherSchemesAndReportsUnreachableHosts) {
    std::string closedPort = fmt::format("http://127.0.0.1:{}/", FreeLoopbackPort());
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
    // Two seconds is far below the 30-second timeout, so the timeout cannot be what ends the
    // request here.
    ASSERT_TRUE(WaitDone(*r, 2));
    EXPECT_EQ(r->error(), "Request aborted");
}

// The url is taken by value so that the coroutine keeps its own copy while suspended. The log is
// only pointed to, so the caller's vector must outlive the sequence.
Sequence Probe(std::string url, std::vector<std::string>* log) {
    log->push_back("sent");
    auto answered = Get(std::move(url), {.timeoutSeconds = 5})->Wait();
    co_await answered;
    log->push_back("answered");
}

TEST_F(HttpTest, SequencesAwaitRequestsAcrossFrames) {
    std::vector<std::string> log;
    StartGlobalSequence(Probe(server.Url("/204"), &log));
    // The sequence runs up to its co_await inside StartGlobalSequence, so the first entry is there
    // before any frame is stepped.
    EXPECT_EQ(log, (std::vector<std::string>{"sent"}));
    // At most 500 frames with 5 ms between them, some 2.5 seconds. The sleep matters because the
    // transfer needs real time, not just frames.
    for (int i = 0; i < 500 && log.size() < 2; ++i) {
        Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"sent", "answered"}));
}

// A TLS server with a self-signed certificate must be refused: certificates are always verified.
TEST_F(HttpTest, RefusesAnUnverifiedCertificate) {
    if (std::system("command -v openssl > /dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
    // mkdtemp writes the chosen name over the Xs, so this must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/tidebite-tls-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                       dir + "/key.pem -out " + dir + "/cert.pem > /dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    int port = FreeLoopbackPort();
    pid_t server = fork();
    if (server == 0) {
        std::string accept = fmt::format("127.0.0.1:{}", port);
        std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
        execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", accept.c_str(), "-cert",
               cert.c_str(), "-key", key.c_str(), static_cast<char*>(nullptr));
        // Reached only if execlp fails. _exit ends the child without running the exit handlers it
        // inherited from the test process.
        _exit(127);
    }
    std::shared_ptr<WebRequest> r;
    for (int attempt = 0; attempt < 50; ++attempt) {  // until s_server listens
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        r = Get(fmt::format("https://127.0.0.1:{}/", port), {.timeoutSeconds = 5});
        ASSERT_TRUE(WaitDone(*r));
        // Without its first letter the word matches "Connect" and "connect" alike.
        if (r->error().find("onnect") == std::string::npos) break;  // not "Couldn't connect" any more
    }
    kill(server, SIGTERM);
    // The child is reaped before the directory holding its key and certificate is removed.
    waitpid(server, nullptr, 0);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(r->result(), RequestResult::ConnectionError);
    EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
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

    // No WaitDone from here on: the null backend has the outcome ready when Get returns.
    auto probe = Get("https://probe.example/204");
    EXPECT_TRUE(probe->succeeded());
    EXPECT_EQ(probe->statusCode(), 204);
    EXPECT_EQ(Get("https://notice.example/get")->text(), R"({"title":"Hi"})");
    EXPECT_EQ(Get("https://notice.example/gone")->result(), RequestResult::ProtocolError);
    // The stored body is 14 bytes long, over the 4 allowed, so the request fails although its
    // address is in the table.
    EXPECT_EQ(Get("https://notice.example/get", {.maxBodyBytes = 4})->result(),
              RequestResult::ConnectionError);
    auto other = Get("https://elsewhere.example/");
    EXPECT_EQ(other->result(), RequestResult::ConnectionError);
    // One probe, three requests to notice.example and one to elsewhere.example: failed requests
    // count too.
    EXPECT_EQ(null->requestCount(), 5);
    InstallBackend(nullptr);
}

}  // namespace
}  // namespace tb::net
