/*
 * A small HTTP server on the loopback address for tests. The constructor takes a free port and
 * starts a thread that accepts connections. Each connection gets its own thread, which reads one
 * request up to the blank line, runs the handler found in routes_ and closes the socket. The
 * threads poll stopping_, so the destructor can end and join them. Serve reads routes_ without
 * taking mutex_, so routes have to be added before requests come in.
 */
#include "tests/engine/net/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <stdexcept>

namespace tb::test {

LocalHttpServer::LocalHttpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // any free port
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 16) != 0)
        throw std::runtime_error("test server cannot listen on 127.0.0.1");
    // The system chose the port, so its number is read back for Url.
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

LocalHttpServer::~LocalHttpServer() {
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    // Joined before connections_ is walked, because Accept adds to that list.
    acceptor_.join();
    std::lock_guard lock(mutex_);
    for (auto& t : connections_) t.join();
}

void LocalHttpServer::AddResponse(std::string path, int status, std::string body, std::string extraHeaders) {
    // Captures by copy, since the handler runs after this call has returned. Each extra header has
    // to end in \r\n; with none, the next \r\n is the blank line before the body.
    Add(std::move(path), [=](int s, const std::atomic<bool>&) {
        Send(s, fmt::format("HTTP/1.1 {} Status\r\nContent-Length: {}\r\nConnection: close\r\n{}\r\n{}",
                            status, body.size(), extraHeaders, body));
    });
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

void LocalHttpServer::Send(int socket, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that would end the test process.
        ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

void LocalHttpServer::ResetOnClose(int socket) {
    // Lingering for zero seconds makes the later close send a reset instead of a normal end of
    // stream.
    linger abort{.l_onoff = 1, .l_linger = 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

void LocalHttpServer::Accept() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // Wakes every 50 ms to look at stopping_ again.
        if (poll(&p, 1, 50) <= 0) continue;
        int s = accept(listener_, nullptr, nullptr);
        if (s < 0) continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, s] { Serve(s); });
    }
}

void LocalHttpServer::Serve(int socket) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
        pollfd p{socket, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
        // A TLS handshake, for example, starts with byte 0x16 and might not contain the blank line
        // this loop waits for.
        if (static_cast<unsigned char>(request[0]) < ' ') break;  // not HTTP: no use waiting for more
    }
    ++requests_;
    // "GET /path HTTP/1.1"
    size_t start = request.find(' ') + 1, end = request.find(' ', start);
    // With no space in the request, npos + 1 wraps to 0, so start > 0 means one was found. For
    // "GET /a?x=1 HTTP/1.1" start is 4, end is 10 and the target is "/a?x=1", which is cut to "/a"
    // below.
    std::string target = start > 0 && end != std::string::npos ? request.substr(start, end - start) : "";
    std::string path = target.substr(0, target.find('?'));
    auto it = routes_.find(path);
    if (it != routes_.end())
        it->second(socket, stopping_);
    else
        Send(socket, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // Closed here for all routes, so a handler must leave the socket open.
    close(socket);
}

}  // namespace tb::test
