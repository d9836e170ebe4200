// The options screen's content: the shipped file reads whole, and a damaged one is refused naming
// the file, the field and the reason.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/core/data_root.h"
#include "game/settings/options_data.h"

namespace tb::game {
namespace {

using nlohmann::json;

// Checks the options content from both ends: LoadOptionsData must accept the shipped file, and
// ParseOptionsData must refuse copies of it with one thing broken. Shipped reads the same file as
// plain JSON without going through that loader, so a case can edit it and dump it back to text. If
// the file cannot be read, json::parse throws on the empty text and the test fails there.
json Shipped() {
    std::ifstream in(DataRoot::Resolve(kOptionsDataPath));
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

TEST(OptionsData, TheShippedFileReadsWhole) {
    OptionsData data;
    std::string error;
    ASSERT_TRUE(LoadOptionsData(data, error)) << error;
    // Stops the test on a wrong count, since the lines below index up to the fourth preset.
    ASSERT_EQ(data.presets.size(), 4u);
    EXPECT_EQ(data.presets[0].name, "LOW");
    EXPECT_EQ(data.presets[3].values[size_t(OptionIndex::Resolution)], 0);  // never carried
    // Choices are stored as positions in Low, Medium, High, Ultra, counted from zero, so Ultra is
    // 3.
    EXPECT_EQ(data.presets[3].values[6], 3);                                // detail: Ultra
    ASSERT_EQ(data.descriptions.size(), size_t(kOptionCount));
    for (const auto& d : data.descriptions) EXPECT_FALSE(d.text.empty()) << d.option;
    // Descriptions are kept in option order, so an OptionIndex finds its own entry directly.
    EXPECT_EQ(data.descriptions[size_t(OptionIndex::FrameRate)].option, "FrameRate");
}

TEST(OptionsData, ADamagedFileNamesTheFieldAndTheReason) {
    struct Case {
        void (*damage)(json&);
        const char* error;
    };
    // Each case breaks one thing, so one exact message is expected. Indices in messages count from
    // zero, and a duplicate is reported at the later entry: presets[1] takes the name of
    // presets[0]. Keys must match the file's spelling, because indexing a mutable json object with
    // an unknown key adds it instead of failing.
    const Case cases[] = {
        {[](json& j) { j.erase("presets"); }, "options.json: presets: missing"},
        {[](json& j) { j["presets"][1]["values"]["TextureQuality"] = "Huge"; },
         "options.json: presets[1].values.TextureQuality: must be one of Low, Medium, High, Ultra"},
        {[](json& j) { j["presets"][0]["values"]["Gore"] = "Off"; },
         "options.json: presets[0].values.Gore: a preset never sets this option; it is the player's"},
        {[](json& j) { j["presets"][2]["values"].erase("WetEffects"); },
         "options.json: presets[2].values.WetEffects: missing"},
        {[](json& j) { j["presets"][1]["name"] = "LOW"; },
         "options.json: presets[1].name: names another preset too"},
        {[](json& j) { j["descriptions"][3]["option"] = "Resolution"; },
         "options.json: descriptions[3].option: described twice"},
        {[](json& j) { j["descriptions"][0]["height"] = 5; },
         "options.json: descriptions[0].height: must be 40..400"},
        {[](json& j) { j["descriptions"][2]["option"] = "Fog"; },
         "options.json: descriptions[2].option: no such option"},
        {[](json& j) { j["desktop"][0].erase("text"); }, "options.json: desktop[0].text: missing"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, because the damage is done in place and would otherwise pile
        // up.
        json j = Shipped();
        c.damage(j);
        OptionsData data;
        std::string error;
        EXPECT_FALSE(ParseOptionsData(j.dump(), "options.json", data, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace tb::game
