/*
 * Formats numbers as text and parses them back: whole numbers with grouped digits, whole numbers
 * padded with zeros, and decimals with a fixed number of places. The separator is passed in for
 * grouping, so the results don't hang on the machine's locale. Parsing gives an empty result for
 * text it can't read.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/platform/number_format.h"

namespace tb {
namespace {

TEST(NumberFormatTest, GroupedDigitsRoundTrip) {
    struct Case {
        int64_t value;
        const char* comma;
        const char* dot;
    };
    // The rows sit where grouping goes wrong most easily: 999 and 1000 on either side of the first
    // separator, 100000 with a full leading group that must not start with a separator, and
    // INT64_MIN, whose positive counterpart doesn't fit in int64_t.
    const Case cases[] = {{0, "0", "0"},
                          {999, "999", "999"},
                          {1000, "1,000", "1.000"},
                          {-1234567, "-1,234,567", "-1.234.567"},
                          {100000, "100,000", "100.000"},
                          {INT64_MIN, "-9,223,372,036,854,775,808", "-9.223.372.036.854.775.808"}};
    for (auto& c : cases) {
        EXPECT_EQ(FormatGrouped(c.value, ","), c.comma);
        EXPECT_EQ(FormatGrouped(c.value, "."), c.dot);
        EXPECT_EQ(ParseGrouped(c.comma, ","), c.value);
        // This separator takes three bytes in UTF-8, so it has to be handled as a text, not as one
        // char.
        EXPECT_EQ(ParseGrouped(FormatGrouped(c.value, "\u202f"), "\u202f"),
                  c.value);  // narrow no-break space
    }
    EXPECT_FALSE(GroupSeparator().empty());
    EXPECT_FALSE(ParseGrouped("12a", ","));
    EXPECT_FALSE(ParseGrouped("", ","));
}

TEST(NumberFormatTest, PaddedKeepsTheMinusSignOutsideThePadding) {
    EXPECT_EQ(FormatPadded(5, 2), "05");
    EXPECT_EQ(FormatPadded(123, 2), "123");
    // The width counts digits only: -1 at width 2 is "-01", not "-1".
    EXPECT_EQ(FormatPadded(-1, 2), "-01");
    EXPECT_EQ(FormatPadded(7, 3), "007");
    EXPECT_EQ(FormatPadded(0, 3), "000");
    EXPECT_EQ(FormatPadded(INT64_MIN, 2), "-9223372036854775808");
}

TEST(NumberFormatTest, FixedRoundsHalvesAwayFromZeroAndRoundTrips) {
    // 1.25 and 0.25 are exact in binary, so they are true halves. Rounding halves to even would
    // give 0.2 and -1.2 in the next two checks.
    EXPECT_EQ(FormatFixed(1.25, 2), "1.25");
    EXPECT_EQ(FormatFixed(0.25, 1), "0.3");
    EXPECT_EQ(FormatFixed(-1.25, 1), "-1.3");
    EXPECT_EQ(FormatFixed(2, 1), "2.0");
    // A negative value that rounds to zero loses its minus sign.
    EXPECT_EQ(FormatFixed(-0.04, 1), "0.0");
    EXPECT_EQ(FormatFixed(0.999, 2), "1.00");
    for (double v : {0.0, 1.5, 22.4, -3.1, 100.0}) EXPECT_DOUBLE_EQ(*ParseFixed(FormatFixed(v, 1)), v);
    EXPECT_FALSE(ParseFixed("1,5"));
}

}  // namespace
}  // namespace tb
