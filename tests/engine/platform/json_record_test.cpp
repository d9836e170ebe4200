#include <gtest/gtest.h>

#include "engine/platform/json_record.h"

namespace tb {
namespace {

struct Card {
    std::string title;
    std::string show_always = "0";
    int count = 3;
};
TB_JSON_RECORD(Card, title, show_always, count)

TEST(JsonRecordTest, RoundTripsByFieldName) {
    Card in{"Hello \"sea\"", "1", 7};
    Card out;
    std::string error;
    ASSERT_TRUE(FromJsonText(ToJsonText(in), out, error)) << error;
    EXPECT_EQ(out.title, in.title);
    EXPECT_EQ(out.show_always, "1");
    EXPECT_EQ(out.count, 7);
    EXPECT_NE(ToJsonText(in).find("\"show_always\":\"1\""), std::string::npos);
}

TEST(JsonRecordTest, MissingFieldsKeepDefaultsAndUnknownOnesAreIgnored) {
    Card out;
    std::string error;
    ASSERT_TRUE(FromJsonText(R"({"title":"Only a title","extra":{"x":1}})", out, error)) << error;
    EXPECT_EQ(out.title, "Only a title");
    EXPECT_EQ(out.show_always, "0");
    EXPECT_EQ(out.count, 3);
}

TEST(JsonRecordTest, BadTextFailsWithAReason) {
    for (const char* bad : {"", "[]", "not json", R"({"title": 5})", "\"text\""}) {
        Card out;
        std::string error;
        EXPECT_FALSE(FromJsonText(bad, out, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
}  // namespace tb
