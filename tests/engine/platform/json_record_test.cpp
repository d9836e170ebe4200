/*
 * Turns small records into JSON text and back through ToJsonText and FromJsonText, using the
 * fields listed in TB_JSON_RECORD. Card holds a Link, so the tests also reach nested records and
 * the dotted field paths in error messages. Reading fills a record that already exists, which is
 * why defaults and earlier values matter here.
 */
#include <gtest/gtest.h>

#include "engine/platform/json_record.h"

namespace tb {
namespace {

struct Link {
    std::string url;
    int clicks = 0;
};
TB_JSON_RECORD(Link, url, clicks)

struct Card {
    // Several defaults are not zero or empty, so a default that was kept can be told from a field
    // that was cleared.
    std::string title;
    std::string show_always = "0";
    int count = 3;
    Link link;
};
TB_JSON_RECORD(Card, title, show_always, count, link)

TEST(JsonRecordTest, RoundTripsByFieldName) {
    // The quotes inside the title check that escaping survives both directions.
    Card in{"Hello \"sea\"", "1", 7, {"https://example.com", 2}};
    Card out;
    std::string error;
    ASSERT_TRUE(FromJsonText(ToJsonText(in), out, error)) << error;
    EXPECT_EQ(out.title, in.title);
    EXPECT_EQ(out.show_always, "1");
    EXPECT_EQ(out.count, 7);
    EXPECT_EQ(out.link.url, "https://example.com");
    EXPECT_EQ(out.link.clicks, 2);
    // The key is the field's name as listed, and the text "1" stays quoted rather than becoming a
    // number.
    EXPECT_NE(ToJsonText(in).find("\"show_always\":\"1\""), std::string::npos);
}

// A null counts as missing, so show_always keeps "0". An empty nested object likewise leaves the
// nested defaults in place.
TEST(JsonRecordTest, MissingFieldsKeepDefaultsAndUnknownOnesAreIgnored) {
    Card out;
    std::string error;
    ASSERT_TRUE(
        FromJsonText(R"({"title":"Only a title","extra":{"x":1},"show_always":null,"link":{}})", out, error))
        << error;
    EXPECT_EQ(out.title, "Only a title");
    EXPECT_EQ(out.link.clicks, 0);
    EXPECT_EQ(out.show_always, "0");
    EXPECT_EQ(out.count, 3);
}

TEST(JsonRecordTest, BadTextFailsWithAReasonAndLeavesTheRecordAlone) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "not valid JSON"},
        {"not json", "not valid JSON"},
        {"[]", "expected a JSON object, got array"},
        {"\"text\"", "expected a JSON object, got string"},
        {R"({"title": 5})", "field title: type must be string, but is number"},
        {R"({"link": {"clicks": "many"}})", "field link.clicks: type must be number, but is string"},
        {R"({"link": 4})", "field link: expected an object, got number"},
    };
    for (auto& c : cases) {
        // The record starts with a value of its own, so a failed read that reset it would show up.
        Card out{"kept"};
        std::string error;
        EXPECT_FALSE(FromJsonText(c.text, out, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(out.title, "kept");
    }
}

}  // namespace
}  // namespace tb
