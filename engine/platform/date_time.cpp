/*
 * Keeps a date and time as a count of 100-nanosecond ticks of wall-clock time from the start of
 * 1970, with no time zone stored. The calendar fields are worked out from that count on request.
 * The device's zone comes in when Unix time is turned into wall time and when an offset is asked
 * for. Stored text is tried as ISO 8601 first and then in the locale's forms. Clock can freeze the
 * value that Now and Today return.
 */
#include "engine/platform/date_time.h"

#include <fmt/format.h>
#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <cmath>
#include <cstring>

namespace tb {
namespace {

// C++ division rounds towards zero, which would put times before 1970 on the wrong day. Here -1 /
// 86400 gives -1, and FloorMod gives 86399, the last second of the day before. The divisor must
// not be zero.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
int64_t FloorMod(int64_t a, int64_t b) {
    return a - FloorDiv(a, b) * b;
}

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    int64_t era = FloorDiv(y, 400);
    int64_t yoe = y - era * 400;
    // Days since 1 March: the 153 / 5 pattern gives 0 for March, 31 for April and 61 for May.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 moves the start from 1 March of year 0 to 1 January
    // 1970. For 2024-03-01, era is 5 and doe 8766, so the result is 730485 + 8766 - 719468 =
    // 19783.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year;
    int month, day;
};

// The inverse of DaysFromCivil. For 19783, z becomes 739251, era 5 and doe 8766; yoe is then 24,
// doy 0 and mp 0, which gives 2024-03-01.
Civil CivilFromDays(int64_t z) {
    z += 719468;
    int64_t era = FloorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so the last day of a leap year doesn't spill
    // into the next year.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int day = int(doy - (153 * mp + 2) / 5 + 1);
    int month = int(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

// The month must be 1 to 12, as it indexes the table. 2000 is a leap year and 1900 isn't.
int DaysInMonth(int64_t y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

std::optional<DateTime>& FrozenNow() {
    static std::optional<DateTime> now;
    return now;
}

// A small cursor over the text being parsed.
struct Reader {
    std::string_view s;
    size_t i = 0;
    // Needs exactly count digits. On failure the cursor may already have moved and out may hold
    // part of the number, so callers give up rather than try again.
    bool Digits(int count, int& out) {
        out = 0;
        for (int k = 0; k < count; ++k, ++i) {
            if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    }
    bool Take(char c) {
        if (i < s.size() && s[i] == c) return ++i, true;
        return false;
    }
    bool AtEnd() const { return i == s.size(); }
};

// ISO 8601: yyyy-MM-dd, optionally T (or a space) HH:mm[:ss[.fraction]], optionally Z or an offset.
std::optional<DateTime> ParseIso(std::string_view text) {
    Reader r{text};
    int y, mo, d, h = 0, mi = 0, sec = 0;
    int64_t fraction = 0;
    if (!r.Digits(4, y) || !r.Take('-') || !r.Digits(2, mo) || !r.Take('-') || !r.Digits(2, d))
        return std::nullopt;
    // Checked here because DateTime::Local would quietly roll 31 February over into March. The
    // month is tested before DaysInMonth uses it as an index.
    if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo)) return std::nullopt;
    // Empty means the text named no zone, which is different from an offset of 0.
    std::optional<int> offsetMinutes;
    if (r.Take('T') || r.Take(' ')) {
        if (!r.Digits(2, h) || !r.Take(':') || !r.Digits(2, mi)) return std::nullopt;
        if (r.Take(':') && !r.Digits(2, sec)) return std::nullopt;
        if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
        if (r.Take('.')) {
            int digits = 0;
            for (int digit; r.i < text.size() && text[r.i] >= '0' && text[r.i] <= '9'; ++digits) {
                r.Digits(1, digit);
                // Ticks hold seven decimals; further digits are read but dropped. A fraction of .5
                // gives 5, which the padding below turns into 5000000.
                if (digits < 7) fraction = fraction * 10 + digit;
            }
            if (digits == 0) return std::nullopt;
            for (int k = digits; k < 7; ++k) fraction *= 10;
        }
        if (r.Take('Z')) {
            offsetMinutes = 0;
        } else if (r.i < text.size() && (text[r.i] == '+' || text[r.i] == '-')) {
            // The colon is optional: +05:30 gives 330 and -0800 gives -480.
            int sign = text[r.i++] == '-' ? -1 : 1, oh, om;
            if (!r.Digits(2, oh)) return std::nullopt;
            r.Take(':');
            if (!r.Digits(2, om) || oh > 14 || om > 59) return std::nullopt;
            offsetMinutes = sign * (oh * 60 + om);
        }
    }
    if (!r.AtEnd()) return std::nullopt;
    // Without a zone the fields are taken as wall time just as written.
    if (!offsetMinutes) return DateTime::Local(y, mo, d, h, mi, sec, fraction);
    // Subtracting the offset gives UTC, so 12:00+02:00 becomes 10:00 UTC, and FromUnixTime then
    // converts it to the device's zone.
    int64_t unix = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + sec - int64_t(*offsetMinutes) * 60;
    return DateTime::FromUnixTime(unix, fraction);
}

// The culture's general form ("12/22/2026 9:14:33 PM", "22.12.2026 21:14:33"): the device locale's
// date order with a 24- or 12-hour time, and the invariant month/day/year form.
std::optional<DateTime> ParseCulture(std::string_view text) {
    // strptime_l needs a terminated string, which a string_view doesn't promise.
    std::string s(text);
    locale_t user = newlocale(LC_ALL_MASK, "", nullptr);
    if (!user) user = newlocale(LC_ALL_MASK, "C", nullptr);
    if (!user) return std::nullopt;
    // The order settles ambiguous dates: under a day-first locale 03/04/2026 is 3 April, and
    // month-first is tried when the locale's own form fails.
    std::string dateFormats[] = {nl_langinfo_l(D_FMT, user), "%m/%d/%Y", "%Y/%m/%d"};
    const char* timeFormats[] = {"%H:%M:%S", "%I:%M:%S %p", "%H:%M", "%I:%M %p"};
    std::optional<DateTime> result;
    for (auto& date : dateFormats) {
        for (const char* time : timeFormats) {
            std::string format = date + " " + time;
            // Starts clean for each format, since a failed attempt may have filled in some fields.
            struct tm tm {};
            const char* end = strptime_l(s.c_str(), format.c_str(), &tm, user);
            if (!end) continue;
            while (*end == ' ') ++end;
            // Leftover text rejects the format. This is how 9:14:33 PM gets past %H:%M:%S, which
            // stops before PM, and on to the 12-hour form.
            if (*end) continue;
            result = DateTime::Local(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                                     tm.tm_sec);
            break;
        }
        if (result) break;
    }
    freelocale(user);
    return result;
}

}  // namespace

TimeSpan TimeSpan::FromUnits(double value, int64_t unit) {
    return TimeSpan(int64_t(std::llround(value * double(unit))));
}

DateTime DateTime::Local(int year, int month, int day, int hour, int minute, int second,
                         int64_t subSecondTicks) {
    // Months outside 1 to 12 carry into the year: month 14 of 2025 becomes February 2026, and
    // month 0 the December before. Days, hours, minutes and seconds carry too, because they are
    // simply added up.
    int64_t y = year + FloorDiv(month - 1, 12);
    int m = int(FloorMod(month - 1, 12)) + 1;
    int64_t days = DaysFromCivil(y, m, 1) + day - 1;
    int64_t secs = days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
    return FromWallTicks(secs * TimeSpan::kTicksPerSecond + subSecondTicks);
}

DateTime DateTime::FromUnixTime(int64_t seconds, int64_t subSecondTicks) {
    time_t t = static_cast<time_t>(seconds);
    struct tm local {};
    localtime_r(&t, &local);
    return Local(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                 local.tm_sec, subSecondTicks);
}

DateTime DateTime::Now() {
    if (FrozenNow()) return *FrozenNow();
    struct timespec ts {};
    // Nanoseconds divided by 100 are ticks.
    clock_gettime(CLOCK_REALTIME, &ts);
    return FromUnixTime(ts.tv_sec, ts.tv_nsec / 100);
}

DateTime DateTime::Today() {
    return Now().Date();
}

int DateTime::year() const {
    return int(CivilFromDays(FloorDiv(wall_, TimeSpan::kTicksPerDay)).year);
}
int DateTime::month() const {
    return CivilFromDays(FloorDiv(wall_, TimeSpan::kTicksPerDay)).month;
}
int DateTime::day() const {
    return CivilFromDays(FloorDiv(wall_, TimeSpan::kTicksPerDay)).day;
}
int DateTime::hour() const {
    // The floored remainder keeps the hour in 0 to 23 before 1970 as well: one tick before the
    // start of 1970 reads as hour 23 of 1969-12-31.
    return int(FloorMod(wall_, TimeSpan::kTicksPerDay) / TimeSpan::kTicksPerHour);
}
int DateTime::minute() const {
    return int(FloorMod(wall_, TimeSpan::kTicksPerHour) / TimeSpan::kTicksPerMinute);
}
int DateTime::second() const {
    return int(FloorMod(wall_, TimeSpan::kTicksPerMinute) / TimeSpan::kTicksPerSecond);
}
int64_t DateTime::subSecondTicks() const {
    return FloorMod(wall_, TimeSpan::kTicksPerSecond);
}
DateTime DateTime::Date() const {
    return FromWallTicks(FloorDiv(wall_, TimeSpan::kTicksPerDay) * TimeSpan::kTicksPerDay);
}

// Uses the zone the device has now, as the value doesn't remember one, and the offset in force on
// that date, so summer and winter can differ.
int DateTime::UtcOffsetMinutes() const {
    struct tm tm {};
    tm.tm_year = year() - 1900;
    tm.tm_mon = month() - 1;
    tm.tm_mday = day();
    tm.tm_hour = hour();
    tm.tm_min = minute();
    tm.tm_sec = second();
    // -1 makes mktime work out for itself whether summer time applies.
    tm.tm_isdst = -1;
    time_t t = mktime(&tm);
    struct tm local {};
    localtime_r(&t, &local);
    return int(local.tm_gmtoff / 60);
}

// Writes neither fraction nor offset, so ParseIso reads it back as the same wall time in whichever
// zone the device is then.
std::string DateTime::ToStoredText() const {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year(), month(), day(), hour(), minute(),
                       second());
}

std::string DateTime::ToRoundTrip() const {
    int offset = UtcOffsetMinutes();
    // The sign is written separately, so -210 comes out as -03:30 without a second minus on the
    // minutes.
    int magnitude = offset < 0 ? -offset : offset;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}{}{:02}:{:02}", year(), month(), day(),
                       hour(), minute(), second(), subSecondTicks(), offset < 0 ? '-' : '+', magnitude / 60,
                       magnitude % 60);
}

std::optional<DateTime> DateTime::ParseStoredText(std::string_view text) {
    if (auto iso = ParseIso(text)) return iso;
    return ParseCulture(text);
}

std::optional<DateTime> DateTime::ParseRoundTrip(std::string_view text) {
    return ParseIso(text);
}

// Counts midnights crossed, not full 24 hours: 23:59 to 00:01 the next day is 1. The result is
// negative when b falls on an earlier day.
int DaysBetween(DateTime a, DateTime b) {
    return int((b.Date() - a.Date()).ticks() / TimeSpan::kTicksPerDay);
}

void Clock::Freeze(DateTime now) {
    FrozenNow() = now;
}
// Does nothing unless the clock is frozen; the real clock can't be moved.
void Clock::Advance(TimeSpan span) {
    if (FrozenNow()) FrozenNow() = *FrozenNow() + span;
}
void Clock::Unfreeze() {
    FrozenNow().reset();
}
bool Clock::frozen() {
    return FrozenNow().has_value();
}

}  // namespace tb
