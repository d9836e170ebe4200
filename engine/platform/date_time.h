#pragma once
// The device's local clock and calendar.
//
// A DateTime is a local wall-clock reading (year, month, day, time of day, 100 ns ticks), as the
// calendar on the device shows it. Arithmetic is wall-clock arithmetic: today at midnight plus one
// day is tomorrow at midnight even across a daylight-saving change, and DaysBetween counts calendar
// days, not elapsed 24-hour periods.
//
// Texts:
// - ToStoredText / ParseStoredText: what the stored settings keep ("2026-03-29T00:00:00", invariant
//   of language and region). Parsing also accepts the device culture's general date-and-time form
//   (as older saves may hold) and gives nullopt for anything else.
// - ToRoundTrip / ParseRoundTrip: ISO 8601 with seven fractional-second digits and the local UTC
//   offset ("2026-03-29T14:03:05.1234567+02:00"); parsing converts any offset to local time.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

class TimeSpan {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
    static TimeSpan FromDays(double d) { return FromUnits(d, kTicksPerDay); }
    static TimeSpan FromHours(double h) { return FromUnits(h, kTicksPerHour); }
    static TimeSpan FromMinutes(double m) { return FromUnits(m, kTicksPerMinute); }
    static TimeSpan FromSeconds(double s) { return FromUnits(s, kTicksPerSecond); }

    constexpr int64_t ticks() const { return ticks_; }
    double totalDays() const { return double(ticks_) / kTicksPerDay; }
    double totalHours() const { return double(ticks_) / kTicksPerHour; }
    double totalSeconds() const { return double(ticks_) / kTicksPerSecond; }
    // The components of a countdown: whole days, then hours 0-23, minutes 0-59, seconds 0-59
    // (all negative for a negative span).
    int days() const { return int(ticks_ / kTicksPerDay); }
    int hours() const { return int(ticks_ / kTicksPerHour % 24); }
    int minutes() const { return int(ticks_ / kTicksPerMinute % 60); }
    int seconds() const { return int(ticks_ / kTicksPerSecond % 60); }

    constexpr auto operator<=>(const TimeSpan&) const = default;
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }

private:
    static TimeSpan FromUnits(double value, int64_t unit);
    int64_t ticks_ = 0;
};

class DateTime {
public:
    constexpr DateTime() = default;  // 1970-01-01 00:00:00
    // A local date and time; out-of-range parts carry over (month 13 is January of the next year).
    static DateTime Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                          int64_t subSecondTicks = 0);
    // Now on the device clock (or the frozen test time, see Clock).
    static DateTime Now();
    // Today at local midnight.
    static DateTime Today();
    // Local time of a moment given as seconds since the Unix epoch (UTC).
    static DateTime FromUnixTime(int64_t seconds, int64_t subSecondTicks = 0);

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int64_t subSecondTicks() const;
    DateTime Date() const;  // the same day at midnight

    DateTime AddDays(double days) const { return *this + TimeSpan::FromDays(days); }
    DateTime AddHours(double hours) const { return *this + TimeSpan::FromHours(hours); }
    DateTime AddMinutes(double minutes) const { return *this + TimeSpan::FromMinutes(minutes); }
    DateTime AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }
    DateTime operator+(TimeSpan s) const { return FromWallTicks(wall_ + s.ticks()); }
    DateTime operator-(TimeSpan s) const { return FromWallTicks(wall_ - s.ticks()); }
    TimeSpan operator-(DateTime o) const { return TimeSpan(wall_ - o.wall_); }
    constexpr auto operator<=>(const DateTime&) const = default;

    // Offset of local time from UTC at this wall-clock time, in minutes (east positive).
    int UtcOffsetMinutes() const;

    std::string ToStoredText() const;
    std::string ToRoundTrip() const;
    static std::optional<DateTime> ParseStoredText(std::string_view text);
    static std::optional<DateTime> ParseRoundTrip(std::string_view text);

private:
    static DateTime FromWallTicks(int64_t t) {
        DateTime d;
        d.wall_ = t;
        return d;
    }
    int64_t wall_ = 0;  // ticks since 1970-01-01 00:00 on the local wall clock
};

// Whole calendar days from a's date to b's date (negative when b is earlier), whatever the times of day.
int DaysBetween(DateTime a, DateTime b);

class Clock {
public:
    // Tests (and the autoplayer) freeze the clock so calendar logic runs on a chosen day.
    static void Freeze(DateTime now);
    // Moves a frozen clock on (a run started at a chosen time lets it follow the frame clock);
    // nothing when the clock is not frozen.
    static void Advance(TimeSpan span);
    static void Unfreeze();
    static bool frozen();
};

}  // namespace tb
