#pragma once
// Number texts the interface shows.
//
//   FormatGrouped(1234567)     "1,234,567"   ("n0": digit groups with the locale's separator, no decimals)
//   FormatPadded(5, 2)         "05"          ("00" and "D2"; FormatPadded(7, 3) is "000"'s "007")
//   FormatPadded(-1, 2)        "-01"         (a negative value keeps its minus sign)
//   FormatFixed(1.25, 2)       "1.25"        ("0.00"; FormatFixed(x, 1) is "0.0"), halves away from zero
//
// Each has a parser for round trips. Fixed-point texts always use "." so they read the same everywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

std::string FormatGrouped(int64_t value);
std::string FormatGrouped(int64_t value, std::string_view separator);
// The device locale's digit-group separator ("," when the locale has none).
const std::string& GroupSeparator();
std::optional<int64_t> ParseGrouped(std::string_view text, std::string_view separator);

std::string FormatPadded(int64_t value, int minDigits);
std::string FormatFixed(double value, int decimals);
std::optional<double> ParseFixed(std::string_view text);

}  // namespace tb
