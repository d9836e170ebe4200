/*
 * Packs arrays into bytes, encodes those as Base64 and keeps the text as a string entry; the
 * readers undo the steps in reverse. The first byte is a type tag, which each array reader checks
 * so that one kind is not read as another. Sizes are tested before the block is indexed, and a
 * mismatch drops the whole array rather than returning part of it. The overloads with defaults
 * only test whether the key exists before handing over to the plain readers.
 */
#include "game/foundation/stored_arrays.h"

#include <algorithm>
#include <optional>

#include "engine/core/log.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/text_codec.h"

namespace tb::game {

namespace {

void LogCorrupt(std::string_view key) {
    Log::Warningf("Corrupt preference file for {}", key);
}

// Shifting an unsigned copy gives the same byte order on every machine, negatives included: 258
// becomes 02 01 00 00.
void PutInt32(std::vector<uint8_t>& block, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int b = 0; b < 4; ++b) block.push_back(static_cast<uint8_t>(u >> (8 * b)));
}

// Does no bounds check: the caller must already know that four bytes exist from 'at' on.
int32_t ReadInt32(const std::vector<uint8_t>& block, size_t at) {
    uint32_t u = 0;
    for (int b = 0; b < 4; ++b) u |= uint32_t(block[at + b]) << (8 * b);
    return static_cast<int32_t>(u);
}

// The decoded block of an array entry, or nothing (logged) when the entry is not Base64 at all.
std::optional<std::vector<uint8_t>> DecodeEntry(std::string_view key, std::string_view text) {
    auto block = TextCodec::Base64Decode(text);
    if (!block) LogCorrupt(key);
    return block;
}

// A negative size gives an empty vector; converted to an unsigned size it would ask for a huge
// one.
template <class T>
std::vector<T> Filled(T value, int size) {
    return std::vector<T>(size > 0 ? size : 0, value);
}

}  // namespace

bool StoredArrays::SetBool(std::string_view name, bool value) {
    return StoredSettings::SetInt(name, value ? 1 : 0);
}

bool StoredArrays::GetBool(std::string_view name, bool defaultValue) {
    // Only 1 reads as true, so a stored 2 is false whatever the default.
    return StoredSettings::GetInt(name, defaultValue ? 1 : 0) == 1;
}

bool StoredArrays::SetIntArray(std::string_view key, const std::vector<int>& intArray) {
    std::vector<uint8_t> block;
    block.reserve(1 + 4 * intArray.size());
    block.push_back(uint8_t(ArrayType::Int32));
    for (int v : intArray) PutInt32(block, v);
    return StoredSettings::SetString(key, TextCodec::Base64Encode(block));
}

bool StoredArrays::SetBoolArray(std::string_view key, const std::vector<bool>& boolArray) {
    std::vector<uint8_t> block;
    block.push_back(uint8_t(ArrayType::Bool));
    PutInt32(block, static_cast<int32_t>(boolArray.size()));
    // Rounds up to whole bytes: ten elements need two after the five of tag and count, seven in
    // all. The zero fill already stands for false.
    block.resize(5 + (boolArray.size() + 7) / 8, 0);
    // Element 9 goes to bit 1 of byte 6.
    for (size_t i = 0; i < boolArray.size(); ++i)
        if (boolArray[i]) block[5 + i / 8] |= uint8_t(1u << (i % 8));
    return StoredSettings::SetString(key, TextCodec::Base64Encode(block));
}

bool StoredArrays::SetStringArray(std::string_view key, const std::vector<std::string>& stringArray) {
    std::vector<uint8_t> header;
    header.push_back(uint8_t(ArrayType::String));
    std::string body;
    for (const std::string& s : stringArray) {
        // Lengths count UTF-16 units, not bytes, and the reader cuts by the same measure. Both
        // early returns come before the store call, so an earlier entry under the key survives.
        auto units = TextCodec::Utf16Length(s);
        if (!units) {
            Log::Warningf("Strings must be valid UTF-8 text when setting {}", key);
            return false;
        }
        // Each length has a single byte in the header, so a larger one would wrap.
        if (*units > kMaxStringUnits) {
            Log::Warningf("Strings cannot be longer than 255 characters when setting {}", key);
            return false;
        }
        header.push_back(static_cast<uint8_t>(*units));
        body += s;
    }
    // {"ab", "c"} has the header 03 02 01 and is stored as "AwIB|abc". Base64 never contains a
    // bar, so the first one ends the header even when elements hold bars themselves.
    return StoredSettings::SetString(key, TextCodec::Base64Encode(header) + "|" + body);
}

std::vector<int> StoredArrays::GetIntArray(std::string_view key) {
    if (!StoredSettings::HasKey(key)) return {};
    auto block = DecodeEntry(key, StoredSettings::GetString(key));
    if (!block) return {};
    // Expects a tag plus whole four-byte elements: nine bytes hold two. The empty test must come
    // first, as size() - 1 would wrap. A lone tag is a valid empty array.
    if (block->empty() || (block->size() - 1) % 4 != 0) {
        LogCorrupt(key);
        return {};
    }
    if ((*block)[0] != uint8_t(ArrayType::Int32)) {
        Log::Warningf("{} is not a Int32 array", key);
        return {};
    }
    std::vector<int> out((block->size() - 1) / 4);
    for (size_t i = 0; i < out.size(); ++i) out[i] = ReadInt32(*block, 1 + 4 * i);
    return out;
}

std::vector<bool> StoredArrays::GetBoolArray(std::string_view key) {
    if (!StoredSettings::HasKey(key)) return {};
    auto block = DecodeEntry(key, StoredSettings::GetString(key));
    if (!block) return {};
    // Five bytes are the tag and the count; the reads and the subtraction below rely on them.
    if (block->size() < 5) {
        LogCorrupt(key);
        return {};
    }
    if ((*block)[0] != uint8_t(ArrayType::Bool)) {
        Log::Warningf("{} is not a boolean array", key);
        return {};
    }
    // No writer stores a negative count or more elements than it has bits for; trusting such a
    // count would let one damaged entry ask for gigabytes.
    int64_t count = ReadInt32(*block, 1);
    // Seven bytes leave 16 bits, so a count up to 16 passes.
    int64_t bits = int64_t(block->size() - 5) * 8;
    if (count < 0 || count > bits) {
        LogCorrupt(key);
        return {};
    }
    std::vector<bool> out(static_cast<size_t>(count));
    for (size_t i = 0; i < out.size(); ++i) out[i] = ((*block)[5 + i / 8] >> (i % 8)) & 1u;
    return out;
}

std::vector<std::string> StoredArrays::GetStringArray(std::string_view key) {
    if (!StoredSettings::HasKey(key)) return {};
    std::string text = StoredSettings::GetString(key);
    size_t bar = text.find('|');
    // Even a one-byte header takes four Base64 characters with padding, so an earlier bar cannot
    // follow a valid one.
    if (bar == std::string::npos || bar < 4) {
        LogCorrupt(key);
        return {};
    }
    auto header = DecodeEntry(key, std::string_view(text).substr(0, bar));
    if (!header) return {};
    if (header->empty() || (*header)[0] != uint8_t(ArrayType::String)) {
        Log::Warningf("{} is not a string array", key);
        return {};
    }
    // The body is converted as a whole because the header's lengths are offsets in UTF-16 units,
    // not in the stored bytes.
    auto units = TextCodec::ToUtf16(std::string_view(text).substr(bar + 1));
    if (!units) {
        LogCorrupt(key);
        return {};
    }
    std::vector<std::string> out;
    out.reserve(header->size() - 1);
    size_t at = 0;
    for (size_t i = 1; i < header->size(); ++i) {
        size_t len = (*header)[i];
        // Only an overrun is refused; units left after the last element are ignored.
        if (at + len > units->size()) {
            LogCorrupt(key);
            return {};
        }
        auto element = TextCodec::ToUtf8(std::u16string_view(*units).substr(at, len));
        if (!element) {  // the lengths cut a character in two
            LogCorrupt(key);
            return {};
        }
        out.push_back(std::move(*element));
        at += len;
    }
    return out;
}

// Testing the key rather than the result keeps a stored empty array empty instead of replacing it
// with defaults.
std::vector<int> StoredArrays::GetIntArray(std::string_view key, int defaultValue, int defaultSize) {
    return StoredSettings::HasKey(key) ? GetIntArray(key) : Filled(defaultValue, defaultSize);
}

std::vector<bool> StoredArrays::GetBoolArray(std::string_view key, bool defaultValue, int defaultSize) {
    return StoredSettings::HasKey(key) ? GetBoolArray(key) : Filled(defaultValue, defaultSize);
}

std::vector<std::string> StoredArrays::GetStringArray(std::string_view key, std::string_view defaultValue,
                                                      int defaultSize) {
    // Filled takes its element type from its argument, so the view must become a string first.
    return StoredSettings::HasKey(key) ? GetStringArray(key) : Filled(std::string(defaultValue), defaultSize);
}

}  // namespace tb::game
