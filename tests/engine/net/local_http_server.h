#pragma once
// A tiny HTTP server on 127.0.0.1 for network tests: each route answers in its own way, including the
// ways real servers misbehave (never answering, trickling, sending garbage). Like a real server it
// answers at once to bytes that are no HTTP request (a TLS handshake, say).

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tb::test {

class LocalHttpServer {
public:
    // A route writes its whole answer to the connection; 'stopping' tells it to give up.
    using Route = std::function<void(int socket, const std::atomic<bool>& stopping)>;

    LocalHttpServer();
    ~LocalHttpServer();

    void Add(std::string path, Route route) { routes_[std::move(path)] = std::move(route); }
    // A complete response with the given status and body.
    void AddResponse(std::string path, int status, std::string body, std::string extraHeaders = {});
    std::string Url(const std::string& path) const;
    int port() const { return port_; }
    int requestCount() const { return requests_; }

    static void Send(int socket, const std::string& bytes);
    // Makes the close that follows the route send a reset (RST) instead of an orderly end.
    static void ResetOnClose(int socket);

private:
    void Accept();
    void Serve(int socket);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::map<std::string, Route> routes_;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};

}  // namespace tb::test
