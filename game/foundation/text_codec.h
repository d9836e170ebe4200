#pragma once
// Text encodings the stored arrays are built on: standard Base64 (padded, no line breaks) and
// UTF-16 code-unit counting and slicing over UTF-8 strings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::game::TextCodec {

std::string Base64Encode(const std::vector<uint8_t>& bytes);
// Nothing when the text is not canonical padded Base64 (wrong length, stray characters, bad padding).
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

// The string's length in UTF-16 code units; nothing when it is not valid UTF-8.
std::optional<size_t> Utf16Length(std::string_view utf8);
std::optional<std::u16string> ToUtf16(std::string_view utf8);
// Nothing when the units hold a lone surrogate (a slice cut through a pair).
std::optional<std::string> ToUtf8(std::u16string_view utf16);

}  // namespace tb::game::TextCodec
