#pragma once
// Profile zones: named stages whose time is summed over a run, for the benchmark and for finding
// where a frame's milliseconds go. Builds configured with TIDEBITE_PROFILE=OFF (the release preset)
// compile every zone out, so the shipped game pays nothing for them.
//
//   void Physics::Step() { TB_PROFILE_ZONE("physics"); ... }
//
// Zone names are string literals (or other strings that outlive the run): a zone is found by the
// name's address first, so a zone costs two clock reads and no allocation once it has been seen.

#include <chrono>
#include <vector>

namespace tb::profile {

struct Zone {
    const char* name;
    double totalMs = 0;   // since the last Reset
    long long calls = 0;  // since the last Reset
};

// The zone for this name, made on first use. Zones with equal text are one zone.
int ZoneId(const char* name);
void Add(int zone, double ms);
// Every zone seen so far, in the order first seen.
const std::vector<Zone>& Zones();
// Zeroes every zone's figures (the zones stay).
void Reset();
// Whether zones are compiled into this build.
bool Enabled();

class Scope {
public:
    explicit Scope(int zone) : zone_(zone), start_(std::chrono::steady_clock::now()) {}
    ~Scope() {
        Add(zone_,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    int zone_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace tb::profile

#define TB_PROFILE_CONCAT2(a, b) a##b
#define TB_PROFILE_CONCAT(a, b) TB_PROFILE_CONCAT2(a, b)

#if TIDEBITE_PROFILE
// Times the rest of the enclosing block under a fixed name.
#define TB_PROFILE_ZONE(name)                                                             \
    static const int TB_PROFILE_CONCAT(tbZoneId, __LINE__) = ::tb::profile::ZoneId(name); \
    ::tb::profile::Scope TB_PROFILE_CONCAT(tbZone, __LINE__)(TB_PROFILE_CONCAT(tbZoneId, __LINE__))
// Times the rest of the enclosing block under a name known only at run time (a service's name).
#define TB_PROFILE_ZONE_DYNAMIC(name) \
    ::tb::profile::Scope TB_PROFILE_CONCAT(tbZone, __LINE__)(::tb::profile::ZoneId(name))
#else
#define TB_PROFILE_ZONE(name) static_cast<void>(0)
#define TB_PROFILE_ZONE_DYNAMIC(name) static_cast<void>(0)
#endif
