#include "engine/core/profile.h"

#include <gtest/gtest.h>

#include <string>

namespace tb {
namespace {

const profile::Zone& ZoneNamed(const char* name) {
    return profile::Zones()[static_cast<size_t>(profile::ZoneId(name))];
}

// Zones are found by text, so a name built at run time (a service's) lands in the zone of the
// literal with the same text; figures add up per zone and a reset zeroes them but keeps the zones.
TEST(ProfileZones, SumPerNameAndReset) {
    std::string built = std::string("profile test ") + "stage";
    const int literal = profile::ZoneId("profile test stage");
    EXPECT_EQ(profile::ZoneId(built.c_str()), literal);
    EXPECT_NE(profile::ZoneId("profile test other"), literal);

    profile::Reset();
    profile::Add(literal, 1.5);
    profile::Add(profile::ZoneId(built.c_str()), 2.0);
    EXPECT_DOUBLE_EQ(ZoneNamed("profile test stage").totalMs, 3.5);
    EXPECT_EQ(ZoneNamed("profile test stage").calls, 2);
    EXPECT_EQ(ZoneNamed("profile test other").calls, 0);

    const size_t zones = profile::Zones().size();
    profile::Reset();
    EXPECT_EQ(profile::Zones().size(), zones);
    EXPECT_EQ(ZoneNamed("profile test stage").calls, 0);
}

TEST(ProfileZones, ScopeTimesItsBlockWhenCompiledIn) {
    profile::Reset();
    { TB_PROFILE_ZONE("profile test scope"); }
    EXPECT_EQ(ZoneNamed("profile test scope").calls, profile::Enabled() ? 1 : 0);
}

}  // namespace
}  // namespace tb
