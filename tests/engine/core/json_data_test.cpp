/*
 * Covers two ways of reading JSON. Records declared with TB_JSON_RECORD are converted whole by
 * ToJsonText and FromJsonText, which match fields by name and report one error. JsonData instead
 * reads field by field: each call gets the object, its path and a key, returns whether the read
 * went well, and notes problems as file, field path and reason. Its first problem stays the error
 * while later ones are added to the list.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/json_data.h"

namespace tb {
namespace {

struct Link {
    std::string url;
    int clicks = 0;
};
// The names listed become the JSON keys, so renaming a field changes the text that is read and
// written.
TB_JSON_RECORD(Link, url, clicks)

struct Card {
    std::string title;
    std::string show_always = "0";
    int count = 3;
    Link link;
};
TB_JSON_RECORD(Card, title, show_always, count, link)

TEST(JsonRecordTest, RoundTripsByFieldName) {
    // Each value differs from its default, so a field that was dropped on the way would show. The
    // quotes in the title check escaping.
    Card in{"Hello \"sea\"", "1", 7, {"https://example.com", 2}};
    Card out;
    std::string error;
    ASSERT_TRUE(FromJsonText(ToJsonText(in), out, error)) << error;
    EXPECT_EQ(out.title, in.title);
    EXPECT_EQ(out.show_always, "1");
    EXPECT_EQ(out.count, 7);
    EXPECT_EQ(out.link.url, "https://example.com");
    EXPECT_EQ(out.link.clicks, 2);
    EXPECT_NE(ToJsonText(in).find("\"show_always\":\"1\""), std::string::npos);
}

// An explicit null counts as missing, so show_always keeps "0". The same goes for an empty nested
// object, which leaves the link's own defaults in place.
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
    // Syntax errors share one fixed message, while type errors name the field by its dotted path
    // through nested records, as in link.clicks.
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
        Card out{"kept"};
        std::string error;
        EXPECT_FALSE(FromJsonText(c.text, out, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(out.title, "kept");
    }
}

// Every reader's problems read the same: the file, the field as a path into it, the reason.
TEST(JsonDataTest, ProblemsNameTheFileTheFieldAndTheReason) {
    // Each field is wrong for the reader that a case below points at it, except ok, which is
    // valid. "pitch" is absent on purpose.
    const auto doc = nlohmann::json::parse(R"({
        "yaw": "north", "speed": -2, "at": [1, 2], "sky": "blueish", "name": "",
        "tags": ["a", 3], "list": {}, "boat": 4, "count": "three", "ok": 1.5
    })");
    // The readers below capture these by reference and share them, so a value can linger from an
    // earlier case.
    Vector3 v;
    Color c;
    float f = 0;
    int n = 0;
    std::string text;
    std::vector<std::string> texts;
    struct Case {
        const char* what;
        std::function<bool(JsonData&)> read;
        const char* message;  // empty: no problem
    };
    // An optional field that is missing reads as success, so true doesn't prove that a value was
    // stored. The path argument is only a label: the "any type" case reads count from doc itself
    // but reports points[2].count. When the parent is not an object, the message names the parent,
    // boat, and not boat.speed. doc is const, so doc["boat"] requires the key to exist.
    const std::vector<Case> cases = {
        {"missing", [&](JsonData& d) { return d.Number(doc, "", "pitch", f); }, "d.json: pitch: missing"},
        {"optional and missing", [&](JsonData& d) { return d.Number(doc, "", "pitch", f, false); }, ""},
        {"number", [&](JsonData& d) { return d.Number(doc, "", "yaw", f); },
         "d.json: yaw: expected a number"},
        {"positive", [&](JsonData& d) { return d.Positive(doc, "", "speed", f); },
         "d.json: speed: must be above 0"},
        {"vector", [&](JsonData& d) { return d.Vec3(doc, "", "at", v); }, "d.json: at: expected 3 numbers"},
        {"colour", [&](JsonData& d) { return d.Colour(doc, "", "sky", c); },
         "d.json: sky: expected a colour like \"#88ccff\""},
        {"empty text", [&](JsonData& d) { return d.Text(doc, "", "name", text); },
         "d.json: name: must not be empty"},
        {"texts", [&](JsonData& d) { return d.TextList(doc, "", "tags", texts); },
         "d.json: tags: expected a list of texts"},
        {"list", [&](JsonData& d) { return d.Array(doc, "", "list", 0) != nullptr; },
         "d.json: list: expected a list"},
        {"nested in a non-object", [&](JsonData& d) { return d.Number(doc["boat"], "boat", "speed", f); },
         "d.json: boat: expected an object"},
        {"any type", [&](JsonData& d) { return d.Get(doc, "points[2]", "count", n); },
         "d.json: points[2].count: wrong type"},
        {"fine", [&](JsonData& d) { return d.Positive(doc, "", "ok", f) && f == 1.5f; }, ""},
    };
    for (const Case& k : cases) {
        // A new reader per case, because the first problem sticks and would hide later ones.
        JsonData data("d.json");
        const bool read = k.read(data);
        // An empty message means no problem is expected, so the reader must return true exactly
        // then.
        EXPECT_EQ(read, *k.message == 0) << k.what;
        EXPECT_EQ(data.error(), k.message) << k.what;
    }
}

TEST(JsonDataTest, WholeFileProblemsAndEveryProblemKept) {
    struct Case {
        const char* text;
        const char* message;
    };
    // "(file)" takes the field's place when the text as a whole is at fault. Valid JSON is still
    // refused if its top level is not an object.
    for (const Case& c : {Case{"{ nope", "d.json: (file): not valid JSON"},
                          Case{"[1]", "d.json: (file): not a JSON object"}}) {
        JsonData data("d.json");
        EXPECT_FALSE(data.Parse(c.text));
        EXPECT_EQ(data.error(), c.message);
    }
    // Messages use the name given here, not the path passed to ReadFile, so the two differ on
    // purpose.
    JsonData missing("no/such.json");
    EXPECT_FALSE(missing.ReadFile("/nonexistent/no/such.json"));
    EXPECT_EQ(missing.error(), "no/such.json: (file): cannot be read");
    // A reader that skips bad entries finds them all; the first stays the error.
    JsonData data("d.json");
    // JsonItem builds an index path, sprites[1], and JsonField a dotted one, sprites.b. Both
    // problems are kept in the order they were found, so error() gives the first and
    // problems().back() the last.
    data.Fail(JsonItem("sprites", 1), "bad");
    data.Fail(JsonField("sprites", "b"), "worse");
    EXPECT_EQ(data.error(), "d.json: sprites[1]: bad");
    EXPECT_EQ(data.problems().back(), "d.json: sprites.b: worse");
}

}  // namespace
}  // namespace tb
