/*
 * Checks how integer, boolean and string arrays are packed into single text settings and read
 * back. Writers are compared with exact stored text, since saved data depends on that layout, and
 * readers are then given the same text, extreme values and damaged entries. A failed read yields
 * an empty array and a logged reason, while defaults apply to keys that do not exist.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"

namespace tb::game {
namespace {

// Installs a new in-memory store before each test and closes it afterwards, so short keys such as
// "i" and "s" can be reused between tests without one seeing another's data.
class StoredArraysTest : public ::testing::Test {
protected:
    void SetUp() override { StoredSettings::Install(SettingsStore::InMemory()); }
    void TearDown() override { StoredSettings::Close(); }
};

TEST_F(StoredArraysTest, WritesTheExactSaveFormat) {
    // An integer array takes one leading byte plus four per element: 1 + 3 * 4 = 13 bytes, which
    // Base64 turns into 20 characters.
    ASSERT_TRUE(StoredArrays::SetIntArray("i", {5, 3, 2}));
    EXPECT_EQ(StoredSettings::GetString("i"), "AQUAAAADAAAAAgAAAA==");
    // Booleans are packed as bits after a 5-byte header, so three flags and six flags both need 5
    // + 1 = 6 bytes, or 8 characters.
    ASSERT_TRUE(StoredArrays::SetBoolArray("b", {true, false, true}));
    EXPECT_EQ(StoredSettings::GetString("b"), "AgMAAAAF");
    ASSERT_TRUE(StoredArrays::SetBoolArray("six", {false, false, false, false, false, true}));
    EXPECT_EQ(StoredSettings::GetString("six"), "AgYAAAAg");
    // The part before the bar holds a leading byte and one length byte per string. The texts
    // follow the bar with no separators, so the lengths alone tell where "WhiteShark" ends and
    // "Gold" begins.
    ASSERT_TRUE(StoredArrays::SetStringArray("s", {"WhiteShark", "Gold"}));
    EXPECT_EQ(StoredSettings::GetString("s"), "AwoE|WhiteSharkGold");
    // An empty array still writes its leading byte and the bar, which keeps it distinct from a
    // missing key.
    ASSERT_TRUE(StoredArrays::SetStringArray("empty", {}));
    EXPECT_EQ(StoredSettings::GetString("empty"), "Aw==|");

    EXPECT_EQ(StoredArrays::GetIntArray("i"), (std::vector<int>{5, 3, 2}));
    EXPECT_EQ(StoredArrays::GetBoolArray("six"),
              (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(StoredArrays::GetStringArray("s"), (std::vector<std::string>{"WhiteShark", "Gold"}));
    EXPECT_TRUE(StoredArrays::GetStringArray("empty").empty());
}

TEST_F(StoredArraysTest, RoundTripsExtremesAndNonAsciiText) {
    // Both ends of the 32-bit range and a negative number show that sign and all four bytes
    // survive.
    std::vector<int> ints{INT32_MIN, -1, 0, INT32_MAX};
    StoredArrays::SetIntArray("i", ints);
    EXPECT_EQ(StoredArrays::GetIntArray("i"), ints);
    // Lengths count UTF-16 units: the shark emoji is two of them, "é" one.
    std::vector<std::string> texts{"é", "\xF0\x9F\xA6\x88", "", "plain"};
    StoredArrays::SetStringArray("s", texts);
    // Four strings need 1 + 4 = 5 header bytes, which pad out to 8 Base64 characters. Comparing
    // just those checks the lengths 1, 2, 0 and 5 apart from the text.
    EXPECT_EQ(StoredSettings::GetString("s").substr(0, 8), "AwECAAU=");
    EXPECT_EQ(StoredArrays::GetStringArray("s"), texts);
}

TEST_F(StoredArraysTest, StringLengthLimitIs255Units) {
    // Each length is stored in one byte, so 255 is the largest that fits.
    ASSERT_TRUE(StoredArrays::SetStringArray("s", {std::string(255, 'a')}));
    LogCapture log;
    // One string that is too long rejects the whole array: "new" is not saved either, and the
    // entry written before stays as it was.
    EXPECT_FALSE(StoredArrays::SetStringArray("s", {"new", std::string(256, 'a')}));
    EXPECT_TRUE(log.Contains("Strings cannot be longer than 255 characters when setting s"));
    EXPECT_EQ(StoredArrays::GetStringArray("s"), (std::vector<std::string>{std::string(255, 'a')}));  // kept
}

TEST_F(StoredArraysTest, UnreadableEntriesGiveEmptyArraysAndSayWhy) {
    struct Case {
        const char* stored;
        int kind;  // 0 int[], 1 bool[], 2 string[]
        const char* message;
    };
    // Two kinds of failure are told apart: data whose shape is wrong, and well-formed data of
    // another array type. The third case, for example, is 5 bytes long and passes the (5 - 1) % 4
    // length check, so the complaint is about its type.
    const Case cases[] = {
        {"AQID", 0, "Corrupt preference file for k"},      // a 3-byte block: (3 - 1) % 4 != 0
        {"AQIDBA==", 0, "Corrupt preference file for k"},  // 4 bytes
        {"AgMAAAA=", 0, "k is not a Int32 array"},
        {"not base64!", 0, "Corrupt preference file for k"},
        {"AgMA", 1, "Corrupt preference file for k"},  // shorter than 5 bytes
        {"AQUAAAAD", 1, "k is not a boolean array"},
        {"Av////8F", 1, "Corrupt preference file for k"},  // count -1
        {"AgAAAAEF", 1, "Corrupt preference file for k"},  // count 16M with one byte of bits
        {"Aw|x", 2, "Corrupt preference file for k"},      // bar before position 4
        {"AwoE", 2, "Corrupt preference file for k"},      // no bar
        {"AQoE|WhiteSharkGold", 2, "k is not a string array"},
        {"AwoE|WhiteShark", 2, "Corrupt preference file for k"},        // elements run past the end
        {"AwE=|\xF0\x9F\xA6\x88", 2, "Corrupt preference file for k"},  // a length cutting a pair in two
        {"A!oE|WhiteSharkGold", 2, "Corrupt preference file for k"},
    };
    for (const Case& c : cases) {
        StoredSettings::SetString("k", c.stored);
        // Created anew for each case, so a message logged for an earlier entry cannot satisfy this
        // one's check.
        LogCapture log;
        size_t n = c.kind == 0   ? StoredArrays::GetIntArray("k").size()
                   : c.kind == 1 ? StoredArrays::GetBoolArray("k").size()
                                 : StoredArrays::GetStringArray("k").size();
        EXPECT_EQ(n, 0u) << c.stored;
        EXPECT_TRUE(log.Contains(c.message)) << c.stored;
        // An existing but unreadable entry is not replaced by the default.
        EXPECT_TRUE(StoredArrays::GetIntArray("k", 7, 3).empty() || c.kind != 0) << c.stored;
    }
}

TEST_F(StoredArraysTest, DefaultsAndBooleans) {
    // The store starts empty, so the default is repeated as many times as the size asks: one skin
    // name here, three zeros for the kills below.
    EXPECT_EQ(StoredArrays::GetStringArray(StoredKeys::PurchasedSkin, StoredKeys::DefaultSkin, 1),
              (std::vector<std::string>{"WhiteShark"}));
    EXPECT_EQ(StoredArrays::GetIntArray(StoredKeys::TotalKills, 0, StoredKeys::TotalKillsSize),
              (std::vector<int>{0, 0, 0}));
    // A negative size counts as zero elements instead of failing.
    EXPECT_TRUE(StoredArrays::GetBoolArray("missing", true, -4).empty());
    EXPECT_TRUE(StoredArrays::GetIntArray("missing").empty());

    // A stored 2 reads as false, unlike a nonzero integer in C++, and because the key exists the
    // default of true does not step in.
    StoredSettings::SetInt("flag", 2);
    EXPECT_FALSE(StoredArrays::GetBool("flag", true));
    EXPECT_TRUE(StoredArrays::GetBool("absent", true));
    ASSERT_TRUE(StoredArrays::SetBool("flag", true));
    EXPECT_EQ(StoredSettings::GetInt("flag"), 1);
}

}  // namespace
}  // namespace tb::game
