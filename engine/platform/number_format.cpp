/*
 * Turns numbers into interface text and back. The grouped form takes its separator from the device
 * locale or the caller; the padded and fixed forms do not consult the locale. Both parsers accept
 * a text only when the whole of it is consumed, and answer nullopt otherwise.
 */
#include "engine/platform/number_format.h"

#include <fmt/format.h>
#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <cmath>

namespace tb {

const std::string& GroupSeparator() {
    // Worked out once, on the first call. The separator is copied into s before freelocale,
    // because the text belongs to the locale object.
    static const std::string separator = [] {
        std::string s;
        if (locale_t user = newlocale(LC_NUMERIC_MASK, "", nullptr)) {
            s = nl_langinfo_l(THOUSANDS_SEP, user);
            freelocale(user);
        }
        return s.empty() ? std::string(",") : s;
    }();
    return separator;
}

std::string FormatGrouped(int64_t value) {
    return FormatGrouped(value, GroupSeparator());
}

std::string FormatGrouped(int64_t value, std::string_view separator) {
    std::string digits = fmt::format("{}", value);
    size_t first = digits[0] == '-' ? 1 : 0;
    std::string out = digits.substr(0, first);
    size_t count = digits.size() - first;
    for (size_t i = 0; i < count; ++i) {
        // For 1234567 count is 7, so separators go in before i = 1 and i = 4.
        if (i > 0 && (count - i) % 3 == 0) out += separator;
        out += digits[first + i];
    }
    return out;
}

std::optional<int64_t> ParseGrouped(std::string_view text, std::string_view separator) {
    std::string digits;
    for (size_t i = 0; i < text.size();) {
        // Group sizes are not checked, so with a comma "12,34" reads as 1234; a leading comma
        // stays in digits and fails the parse.
        if (!separator.empty() && text.substr(i, separator.size()) == separator && !digits.empty()) {
            i += separator.size();
            continue;
        }
        digits += text[i++];
    }
    int64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return value;
}

std::string FormatPadded(int64_t value, int minDigits) {
    if (value < 0) {
        // Unsigned negation also covers the smallest int64_t, whose magnitude does not fit an
        // int64_t.
        uint64_t magnitude = uint64_t(0) - uint64_t(value);
        return fmt::format("-{:0{}}", magnitude, minDigits);
    }
    return fmt::format("{:0{}}", value, minDigits);
}

std::string FormatFixed(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;  // std::round: halves away from zero
    // -0.04 at one decimal rounds to -0, which compares equal to 0 and is replaced here.
    if (rounded == 0) rounded = 0;                       // no "-0.0"
    return fmt::format("{:.{}f}", rounded, decimals);
}

std::optional<double> ParseFixed(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace tb
