#pragma once
// A name lookup that never answers, for tests: while a StuckResolver is alive, looking up any host
// under ".stuck.test" blocks inside getaddrinfo until the StuckResolver goes away. Every other name is
// looked up as usual. The test executable replaces the C library's getaddrinfo, so the real resolver
// path of libcurl is what gets stuck.

namespace tb::test {

class StuckResolver {
public:
    StuckResolver();
    // Lets every stuck lookup fail and waits until they have all returned.
    ~StuckResolver();
    StuckResolver(const StuckResolver&) = delete;
    StuckResolver& operator=(const StuckResolver&) = delete;

    // Lookups of stuck names begun so far, and those still blocked right now.
    int started() const;
    int blocked() const;
    // Waits (up to 'seconds') until at least 'count' lookups are blocked.
    bool WaitBlocked(int count, double seconds = 5) const;
};

}  // namespace tb::test
