#pragma once
// Booleans and arrays kept in the stored settings under one key each. The byte layouts are the
// save format, so writers produce exactly these bytes and readers accept exactly them:
//   int[]    Base64( 01, then each element as 32-bit little-endian )
//   bool[]   Base64( 02, count as 32-bit little-endian, the bits least significant first )
//   string[] Base64( 03, each element's length in UTF-16 units, 0..255 ) "|" elements back to back
// A bool is a plain integer entry, 1 or 0.
//
// Unreadable entries never fail the caller: the reader logs why and answers an empty array.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tb::game {

class StoredArrays {
public:
    enum class ArrayType : uint8_t {
        Float = 0,
        Int32 = 1,
        Bool = 2,
        String = 3,
        Vector2 = 4,
        Vector3 = 5,
        Quaternion = 6,
        Color = 7
    };

    static bool SetBool(std::string_view name, bool value);
    static bool GetBool(std::string_view name, bool defaultValue = false);

    // False (and nothing stored) when the array cannot be encoded or the store refuses it.
    static bool SetIntArray(std::string_view key, const std::vector<int>& intArray);
    static bool SetBoolArray(std::string_view key, const std::vector<bool>& boolArray);
    static bool SetStringArray(std::string_view key, const std::vector<std::string>& stringArray);

    // The stored array; empty when the key is missing or its entry is unreadable.
    static std::vector<int> GetIntArray(std::string_view key);
    static std::vector<bool> GetBoolArray(std::string_view key);
    static std::vector<std::string> GetStringArray(std::string_view key);

    // As above when the key exists (an unreadable entry still gives an empty array); otherwise
    // defaultSize copies of defaultValue.
    static std::vector<int> GetIntArray(std::string_view key, int defaultValue, int defaultSize);
    static std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue, int defaultSize);
    static std::vector<std::string> GetStringArray(std::string_view key, std::string_view defaultValue,
                                                   int defaultSize);

    static constexpr size_t kMaxStringUnits = 255;
};

}  // namespace tb::game
