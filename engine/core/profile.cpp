/*
 * Keeps the table of timing zones, where a zone's id is its index. ZoneId hands out the ids that
 * Add then uses, and Reset clears figures without removing entries, so ids held in static
 * variables stay good.
 */
#include "engine/core/profile.h"

#include <cstring>

namespace tb::profile {
namespace {

std::vector<Zone>& Table() {
    static std::vector<Zone> zones = [] {
        std::vector<Zone> z;
        z.reserve(64);  // zones are few; registering one during play should not move the table
        return z;
    }();
    return zones;
}

}  // namespace

int ZoneId(const char* name) {
    auto& zones = Table();
    for (size_t i = 0; i < zones.size(); ++i)
        if (zones[i].name == name) return static_cast<int>(i);
    // Equal text can live at different addresses, so compare contents before adding a zone.
    for (size_t i = 0; i < zones.size(); ++i)
        if (std::strcmp(zones[i].name, name) == 0) return static_cast<int>(i);
    zones.push_back({name});
    return static_cast<int>(zones.size() - 1);
}

void Add(int zone, double ms) {
    Zone& z = Table()[static_cast<size_t>(zone)];
    z.totalMs += ms;
    z.calls += 1;
}

const std::vector<Zone>& Zones() {
    return Table();
}

void Reset() {
    for (auto& z : Table()) z.totalMs = 0, z.calls = 0;
}

bool Enabled() {
#if TIDEBITE_PROFILE
    return true;
#else
    return false;
#endif
}

}  // namespace tb::profile
