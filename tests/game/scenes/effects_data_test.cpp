/*
 * Checks the effects data loader through both of its entries. Loading by path must accept the
 * shipped file and give a few known values; parsing from text must refuse the same file with one
 * value spoiled. The bad copies are made in memory from the shipped JSON, so each differs from a
 * loadable file in one place.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/scenes/effects_data.h"

namespace tb::game {
namespace {

using nlohmann::json;

json Shipped() {
    std::ifstream in(kEffectsDataPath);
    return json::parse(in);
}

TEST(EffectsData, ShippedFileLoadsWithItsTuning) {
    std::string error;
    auto data = LoadEffectsData(kEffectsDataPath, error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->splash.drops.count, 50);
    EXPECT_FLOAT_EQ(data->splash.crown.end_alpha, 0.6f);
    EXPECT_FLOAT_EQ(data->splash.drops.grow, 1);  // left out: keeps its size
    EXPECT_EQ(data->gore.model, "creatures/Gore.glb");
}

// Each bad value is refused with the field and the reason.
TEST(EffectsData, BadValuesNameTheirFieldAndReason) {
    const struct {
        const char* pointer;
        json value;
        // Searched for as a substring, so an entry that gives only the field leaves the wording of
        // the reason free. Raising speed_min to 5 is reported against speed_max, because the rule
        // compares the two.
        const char* expected;
    } cases[] = {
        {"/splash/drops/count", 0, "splash.drops.count: must be at least 1"},
        {"/blood/splat/lifetime", -1, "blood.splat.lifetime: must be above 0"},
        {"/poison/speed_min", 5, "poison.speed_max: must not be below speed_min"},
        {"/splash/foam/colour_a", json::array({1, 2, 1, 1}),
         "splash.foam.colour_a: expected four numbers from 0 to 1"},
        {"/splash/foam/colour_b", json::array({1, 1}), "splash.foam.colour_b"},
        {"/splash/crown/texture", "../../secret", "splash.crown.texture: must be a texture name"},
        {"/gore/model", "/etc/passwd", "gore.model: must be a path inside assets/models/"},
        {"/blood_floor/size", "big", "blood_floor.size"},
        {"/shortest_life", 1.5, "shortest_life: expected above 0, up to 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        // A fresh copy each turn keeps one case's bad value out of the next.
        json j = Shipped();
        j[json::json_pointer(c.pointer)] = c.value;
        std::string error;
        EXPECT_FALSE(ParseEffectsData(j.dump(), "effects.json", error));
        // A match at position 0 means the message begins with the name passed to the parser.
        EXPECT_EQ(error.rfind("effects.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tb::game
