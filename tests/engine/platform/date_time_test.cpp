/*
 * Checks DateTime, TimeSpan and Clock against fixed dates in one known time zone. The fixture
 * swaps the process's TZ for Central European rules before a test and puts the old value back
 * afterwards, so expected offsets and day lengths don't depend on the machine. The tests then
 * cover calendar arithmetic, counting days, two text formats and a frozen clock. TZ and the frozen
 * clock are process-wide state, which is why the fixture's teardown resets both.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/platform/date_time.h"

namespace tb {
namespace {

// Central European time without needing the zone database: summer time starts on the last Sunday of
// March at 02:00 (a 23-hour day) and ends on the last Sunday of October at 03:00.
class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty optional means TZ was unset, which teardown must tell apart from a TZ set to an
        // empty text.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        // The sign is POSIX style, so CET-1 is one hour ahead of UTC.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library picks up the restored TZ only when it is read again.
        tzset();
        Clock::Unfreeze();
    }
    std::optional<std::string> saved_;
};

TEST_F(DateTimeTest, AddingDaysFollowsTheCalendarAcrossDaylightSaving) {
    // Adding a plain 24 hours to this midnight would give 01:00 on the 30th, because 02:00 to
    // 03:00 is skipped.
    DateTime before = DateTime::Local(2026, 3, 29);  // 23 hours long
    EXPECT_EQ(before.AddDays(1), DateTime::Local(2026, 3, 30));
    EXPECT_EQ(before.AddDays(-1), DateTime::Local(2026, 3, 28));
    // Midnight comes before the 02:00 change, so the day still starts on winter time.
    EXPECT_EQ(before.UtcOffsetMinutes(), 60);
    EXPECT_EQ(before.AddDays(1).UtcOffsetMinutes(), 120);
    EXPECT_EQ(DateTime::Local(2026, 12, 31).AddDays(1), DateTime::Local(2027, 1, 1));
    EXPECT_EQ(DateTime::Local(2028, 2, 28).AddDays(1).day(), 29);  // leap year
    // Out-of-range parts roll over: month 13 becomes January of the next year and day 32 of
    // January becomes 1 February.
    EXPECT_EQ(DateTime::Local(2026, 13, 1), DateTime::Local(2027, 1, 1));
    EXPECT_EQ(DateTime::Local(2026, 1, 32), DateTime::Local(2026, 2, 1));
    EXPECT_EQ(DateTime::Local(2026, 3, 1, 10).AddHours(3).hour(), 13);
    EXPECT_LT(DateTime::Local(2026, 3, 1), DateTime::Local(2026, 3, 1, 0, 0, 1));
}

TEST_F(DateTimeTest, DaysBetweenCountsCalendarDaysNotElapsedHours) {
    struct Case {
        DateTime a, b;
        int days;
    };
    // Dividing elapsed hours by 24 would give 0 for the 23-hour day. The last row is 2 days to 1
    // January 2026, 365 to 1 January 2027 and 1 more, so 368. Swapped dates give a negative count.
    const Case cases[] = {
        {DateTime::Local(2026, 3, 29), DateTime::Local(2026, 3, 30), 1},                // 23 hours apart
        {DateTime::Local(2026, 10, 25), DateTime::Local(2026, 10, 26), 1},              // 25 hours apart
        {DateTime::Local(2026, 3, 28, 23, 59), DateTime::Local(2026, 3, 29, 0, 1), 1},  // minutes apart
        {DateTime::Local(2026, 3, 28, 0, 1), DateTime::Local(2026, 3, 28, 23, 59), 0},
        {DateTime::Local(2026, 4, 2), DateTime::Local(2026, 3, 30), -3},
        {DateTime::Local(2025, 12, 30), DateTime::Local(2027, 1, 2), 368},
    };
    for (auto& c : cases)
        EXPECT_EQ(DaysBetween(c.a, c.b), c.days) << c.a.ToStoredText() << " to " << c.b.ToStoredText();
}

TEST_F(DateTimeTest, RoundTripFormatHasSevenDigitsAndTheLocalOffset) {
    // The last argument counts ten-millionths of a second, so 1234567 prints as .1234567.
    DateTime summer = DateTime::Local(2026, 6, 1, 14, 3, 5, 1234567);
    EXPECT_EQ(summer.ToRoundTrip(), "2026-06-01T14:03:05.1234567+02:00");
    EXPECT_EQ(DateTime::Local(2026, 1, 9, 8).ToRoundTrip(), "2026-01-09T08:00:00.0000000+01:00");
    EXPECT_EQ(DateTime::ParseRoundTrip(summer.ToRoundTrip()), summer);
    // Another offset, or UTC, comes back as the same moment in local time.
    EXPECT_EQ(DateTime::ParseRoundTrip("2026-01-10T12:00:00.0000000Z"), DateTime::Local(2026, 1, 10, 13));
    // A short fraction is scaled up, so .5 is 5000000 units. 12:00 at -05:00 is 17:00 UTC, which
    // is 18:00 in winter time here.
    EXPECT_EQ(DateTime::ParseRoundTrip("2026-01-10T12:00:00.5-05:00"),
              DateTime::Local(2026, 1, 10, 18, 0, 0, 5000000));
    // The offset needs its full hours and minutes.
    EXPECT_FALSE(DateTime::ParseRoundTrip("2026-01-10T12:00:00.1234567+2"));
}

TEST_F(DateTimeTest, StoredTextReadsIsoThenTheCultureFormAndRejectsTheRest) {
    DateTime day = DateTime::Local(2026, 3, 29, 14, 3, 5);
    EXPECT_EQ(day.ToStoredText(), "2026-03-29T14:03:05");
    EXPECT_EQ(DateTime::ParseStoredText(day.ToStoredText()), day);
    EXPECT_EQ(DateTime::ParseStoredText(DateTime::Local(2026, 3, 29).ToStoredText()),
              DateTime::Local(2026, 3, 29));
    EXPECT_EQ(DateTime::ParseStoredText("2026-03-29"), DateTime::Local(2026, 3, 29));
    // The culture form puts the month first and takes either a 12-hour time with AM or PM or a
    // 24-hour one.
    EXPECT_EQ(DateTime::ParseStoredText("3/29/2026 2:03:05 PM"), day);
    EXPECT_EQ(DateTime::ParseStoredText("03/29/2026 14:03:05"), day);
    // Unlike DateTime::Local, parsing does not roll over: 30 February and month 13 are refused,
    // and so is text left over after a valid date.
    for (const char* bad : {"", "yesterday", "2026-02-30", "2026-13-01", "2026-03-29T25:00:00",
                            "29/29/2026 10:00:00", "2026-03-29T14:03:05 and more"})
        EXPECT_FALSE(DateTime::ParseStoredText(bad)) << bad;
}

TEST_F(DateTimeTest, CountdownComponentsAndFrozenClock) {
    Clock::Freeze(DateTime::Local(2026, 5, 2, 21, 30));
    EXPECT_EQ(DateTime::Today(), DateTime::Local(2026, 5, 2));
    // Now is 21:30:00, so last is 21:29:59 and three hours later is 00:29:59 the next day. That
    // leaves 2:59:59, a countdown that crosses midnight.
    DateTime last = DateTime::Now().AddSeconds(-1);
    TimeSpan left = last.AddHours(3) - DateTime::Now();
    EXPECT_EQ(left.hours(), 2);
    EXPECT_EQ(left.minutes(), 59);
    EXPECT_EQ(left.seconds(), 59);
    // An elapsed countdown is negative: 00:29:59 minus 01:30:00 is below the zero TimeSpan.
    EXPECT_LT(last.AddHours(3) - DateTime::Now().AddHours(4), TimeSpan());
    Clock::Unfreeze();
    EXPECT_GT(DateTime::Now().year(), 2020);
}

}  // namespace
}  // namespace tb
