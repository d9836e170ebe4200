#include "tests/engine/net/stuck_resolver.h"

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>

namespace tb::test {
namespace {

// A stuck lookup gives up on its own after this long, so a broken test fails instead of hanging.
constexpr auto kSafetyRelease = std::chrono::seconds(20);

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false;
    int started = 0;
    int blocked = 0;
};

State& Shared() {
    static State* state = new State;  // never destroyed: abandoned lookups may outlive main
    return *state;
}

bool IsStuckName(const char* name) {
    constexpr std::string_view suffix = ".stuck.test";
    std::string_view n = name ? name : "";
    return n.size() > suffix.size() && n.substr(n.size() - suffix.size()) == suffix;
}

// Returns true when the lookup was held and must fail.
bool HoldIfStuck(const char* name) {
    if (!IsStuckName(name)) return false;
    State& s = Shared();
    std::unique_lock lock(s.mutex);
    if (!s.armed) return false;
    ++s.started;
    ++s.blocked;
    s.changed.notify_all();
    s.changed.wait_for(lock, kSafetyRelease, [&] { return !s.armed; });
    --s.blocked;
    s.changed.notify_all();
    return true;
}

}  // namespace

StuckResolver::StuckResolver() {
    std::lock_guard lock(Shared().mutex);
    Shared().armed = true;
    Shared().started = 0;
}

StuckResolver::~StuckResolver() {
    State& s = Shared();
    std::unique_lock lock(s.mutex);
    s.armed = false;
    s.changed.notify_all();
    s.changed.wait(lock, [&] { return s.blocked == 0; });
}

int StuckResolver::started() const {
    std::lock_guard lock(Shared().mutex);
    return Shared().started;
}

int StuckResolver::blocked() const {
    std::lock_guard lock(Shared().mutex);
    return Shared().blocked;
}

bool StuckResolver::WaitBlocked(int count, double seconds) const {
    State& s = Shared();
    std::unique_lock lock(s.mutex);
    return s.changed.wait_for(lock, std::chrono::duration<double>(seconds),
                              [&] { return s.blocked >= count; });
}

}  // namespace tb::test

// Takes the place of the C library's function for the whole test executable (libcurl included).
extern "C" int getaddrinfo(const char* name, const char* service, const addrinfo* hints, addrinfo** result) {
    if (tb::test::HoldIfStuck(name)) return EAI_AGAIN;
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(name, service, hints, result);
}
