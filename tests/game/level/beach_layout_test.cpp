/*
 * Loads the shipped beach layout as it stands, then feeds the parser copies of the same JSON with
 * one thing broken in each and compares the complete error text. Because the broken copies start
 * from the real file, the cases depend on its contents: they address array entries and prop names
 * that the layout has to keep. The text passed as file name is what the messages begin with.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/clip_library.h"
#include "game/scenes/beach_layout.h"

namespace tb::game {
namespace {

// Returns the raw text, so that a test can break it before parsing. A file that cannot be opened
// gives an empty string, on which json::parse throws in the caller.
std::string ShippedLayout() {
    std::ifstream in(ClipLibrary::ResolvePath("content/data/beach.json"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BeachLayoutTest, ShippedLayoutLoadsWithTheSpawnInTheSea) {
    std::string error;
    auto layout = LoadBeachLayout("content/data/beach.json", error);
    // Stops the test here on failure, since the lines below dereference the layout.
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->spawnPosition, Vector3(71.35f, 0.2f, 985.91f));
    EXPECT_FLOAT_EQ(layout->spawnYaw, -90.0f);
    EXPECT_FALSE(layout->introductionViews.empty());
    EXPECT_LE(layout->smoothFollow, 0.3f);  // a follow that keeps up with the shark
}

// Each broken field is named with the file and what is wrong with it.
TEST(BeachLayoutTest, BadFieldsNameTheFileTheFieldAndTheProblem) {
    // The pointer follows JSON Pointer rules, where "~1" stands for a slash inside a key:
    // "beach~1BeachBall.glb" finds the key "beach/BeachBall.glb".
    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* expected;
    };
    const Case cases[] = {
        {"/spawn/position", nlohmann::json::array({1, 2}), "beach.json: spawn.position: expected 3 numbers"},
        {"/spawn/position", nlohmann::json::array({500, 0, 0}),
         "beach.json: spawn.position: lies outside levelBoundary"},
        {"/waterVolumes/0/shape", "sphere",
         "beach.json: waterVolumes[0].shape: expected \"box\" or \"cylinder\""},
        {"/waterVolumes/0/size", nlohmann::json::array({1, 0, 1}),
         "beach.json: waterVolumes[0].size: every extent must be above 0"},
        {"/models/terrain/model", "../../etc/passwd",
         "beach.json: models.terrain.model: must be a path inside assets/models/"},
        {"/props/0/model", "beach/Nothing.glb",
         "beach.json: props[0].model: no such model file assets/models/beach/Nothing.glb"},
        {"/introductionViews/0/time", -1, "beach.json: introductionViews[0].time: must be above 0"},
        {"/camera/smoothFollow", 0, "beach.json: camera.smoothFollow: must be above 0"},
        {"/sky/top", "blue-ish", "beach.json: sky.top: expected a colour like \"#88ccff\""},
        {"/propShapes/beach~1BeachBall.glb/shape", "cone",
         "beach.json: propShapes.beach/BeachBall.glb.shape: expected \"box\", \"sphere\", \"capsule\" or "
         "\"convex\""},
        {"/propShapes/beach~1Umbrella_Red.glb/radius", -0.1,
         "beach.json: propShapes.beach/Umbrella_Red.glb.radius: must not be below 0"},
        {"/firstIntroduction/keys/1/time", 0,
         "beach.json: firstIntroduction.keys[1].time: keys must come in increasing time"},
    };
    for (const Case& c : cases) {
        // Parsed afresh for each case, so the damage of one case cannot hide the error of the
        // next.
        nlohmann::json doc = nlohmann::json::parse(ShippedLayout());
        // Assigning through a pointer also creates a missing object member, so a path the layout
        // no longer has would be added rather than replaced.
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        std::string error;
        EXPECT_FALSE(ParseBeachLayout(doc.dump(), "beach.json", error)) << c.pointer;
        EXPECT_EQ(error, c.expected);
    }
    // A missing key cannot be written as a replacement value, so it is tested outside the table.
    // The same error string then serves three calls, and the exact comparisons need each call to
    // overwrite it, not append.
    nlohmann::json doc = nlohmann::json::parse(ShippedLayout());
    doc.erase("levelBoundary");
    std::string error;
    EXPECT_FALSE(ParseBeachLayout(doc.dump(), "beach.json", error));
    EXPECT_EQ(error, "beach.json: levelBoundary: missing");
    EXPECT_FALSE(ParseBeachLayout("{ not json", "beach.json", error));
    EXPECT_EQ(error, "beach.json: (file): not valid JSON");
    EXPECT_FALSE(ParseBeachLayout("[1, 2]", "beach.json", error));
    EXPECT_EQ(error, "beach.json: (file): not a JSON object");
}

}  // namespace
}  // namespace tb::game
