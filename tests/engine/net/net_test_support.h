#pragma once
// Helpers shared by the network tests: waiting on requests, a closed port, and an HTTPS server.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>

namespace tb::test {

// Polls until the request (anything with isDone()) has finished or 'seconds' have passed.
template <class Request>
bool WaitDone(const Request& r, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!r.isDone() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return r.isDone();
}

// A loopback port that nobody listens on (free at the moment of the call).
int FreeLoopbackPort();

// tls_server.py run with python3: HTTPS on 127.0.0.1 with its own self-signed certificate.
// available() is false (and the reason is in whyNot()) when python3 or openssl is missing.
class TlsServer {
public:
    TlsServer();
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    bool available() const { return port_ > 0; }
    const std::string& whyNot() const { return whyNot_; }
    std::string Url(const std::string& path) const;
    // The server's certificate, for a client that is told to trust it.
    const std::string& certificateFile() const { return certificate_; }

private:
    pid_t pid_ = -1;
    int toServer_ = -1;
    int port_ = 0;
    std::string certificate_, whyNot_;
};

}  // namespace tb::test
