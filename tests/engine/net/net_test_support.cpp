/*
 * Supplies the network tests with an unused loopback port and with an HTTPS server run as a
 * python3 child process. Two pipes tie the child to the test: one brings back its port and
 * certificate path, the other stays open for as long as the child should run. A failed start
 * leaves the reason in whyNot_ and port_ at 0, which is what available() tests.
 */
#include "tests/engine/net/net_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <sstream>

extern char** environ;

namespace tb::test {

int FreeLoopbackPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose, and getsockname reads the choice back.
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

TlsServer::TlsServer() {
    if (std::system("command -v python3 > /dev/null 2>&1 && command -v openssl > /dev/null 2>&1") != 0) {
        whyNot_ = "python3 or openssl is not installed";
        return;
    }
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        whyNot_ = "no pipes";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child must not hold the write end of its own input, or it would never see that input
    // close.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string script = std::string(TIDEBITE_NET_TEST_DIR) + "/tls_server.py";
    const char* argv[] = {"python3", script.c_str(), nullptr};
    int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // With this copy open, read would not report the end of the output if the child died early.
    close(out[1]);
    toServer_ = in[1];
    if (spawned != 0) {
        pid_ = -1;
        close(out[0]);
        whyNot_ = "python3 cannot be started";
        return;
    }
    // One line: "<port> <certificate file>". Making the key takes a moment.
    std::string line;
    char c = 0;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0 && read(out[0], &c, 1) == 1)
        line += c;
    close(out[0]);
    std::istringstream fields(line);
    if (!(fields >> port_ >> certificate_)) {
        // A line cut off after the number would leave port_ set and available() true.
        port_ = 0;
        whyNot_ = "tls_server.py did not start";
    }
}

TlsServer::~TlsServer() {
    if (toServer_ >= 0) close(toServer_);  // the server stops when its input closes
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

std::string TlsServer::Url(const std::string& path) const {
    return fmt::format("https://127.0.0.1:{}{}", port_, path);
}

}  // namespace tb::test
