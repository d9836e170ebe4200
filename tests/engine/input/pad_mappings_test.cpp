/*
 * Checks how SDL game controller mappings are parsed from text, how bad lines are reported, and
 * which source wins when several map the same pad. AddPadMappings returns the number of lines it
 * added and a message for each refusal; LoadPadMappings takes two file paths. The lines built by
 * Line share one GUID, so the name SDL gives for that GUID shows which mapping is in force. SDL
 * keeps its mappings between calls, so the precedence test restarts the controller subsystem for
 * each case.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/data_root.h"
#include "engine/core/text_file.h"
#include "engine/input/pad_mappings.h"

namespace tb {
namespace {

// A pad no built-in list knows, so whatever SDL answers for it came from the text under test.
constexpr const char* kGuid = "03000000ad1b0000fe0f000000000000";
constexpr const char* kControls = "a:b0,b:b1,leftx:a0,lefty:a1";

// Joins the parts with commas, so extra must bring its own trailing comma, as in "platform:Nowhere
// OS,".
std::string Line(const std::string& name, const std::string& extra = "") {
    return std::string(kGuid) + "," + name + "," + kControls + "," + extra;
}

class PadMappingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable while the controller subsystem starts, so a value from the
        // surrounding shell must be gone before that.
        unsetenv("SDL_GAMECONTROLLERCONFIG");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
        folder_ = std::filesystem::temp_directory_path() /
                  ("tb_pads_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    // Runs even when SetUp skipped, with folder_ still empty; the error code keeps a failed
    // removal from throwing.
    void TearDown() override {
        unsetenv("SDL_GAMECONTROLLERCONFIG");
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = (folder_ / name).string();
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
    // The name SDL now maps the test pad under, or empty.
    static std::string MappedName() {
        // SDL hands over an allocated string that the caller must free, so it is copied first. It
        // reads GUID,name,controls, which puts the name between the first two commas.
        char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(kGuid));
        if (!mapping) return {};
        std::string s(mapping);
        SDL_free(mapping);
        const size_t a = s.find(',');
        return s.substr(a + 1, s.find(',', a + 1) - a - 1);
    }
    std::filesystem::path folder_;
};

TEST_F(PadMappingsTest, EachLineIsTakenSkippedOrRefusedWithItsReason) {
    // Names the platform the test runs on, so the line is taken. The last case shows that a
    // platform field does not count as a control.
    const std::string here = std::string("platform:") + SDL_GetPlatform() + ",";
    struct Case {
        std::string line;
        int added;
        const char* reason;  // in the refusal; null when nothing is refused
    } cases[] = {
        {Line("Test Pad", here), 1, nullptr},
        {Line("Any Platform"), 1, nullptr},
        {"  " + Line("Padded\r"), 1, nullptr},
        {Line("Elsewhere", "platform:Nowhere OS,"), 0, nullptr},
        {"# " + Line("Commented"), 0, nullptr},
        {"", 0, nullptr},
        {"just words", 0, "no GUID"},
        {"03000000ad1b,Short,a:b0,", 0, "not 32 hexadecimal"},
        {"03000000ad1b0000fe0f0000000000zz,Bad Hex,a:b0,", 0, "not 32 hexadecimal"},
        {std::string(kGuid) + ",,a:b0,", 0, "no pad name"},
        {std::string(kGuid) + ",No Colon,a:b0,leftx,", 0, "'leftx' is not control:input"},
        {std::string(kGuid) + ",Empty Input,a:,", 0, "'a:' is not control:input"},
        {std::string(kGuid) + ",Nothing Mapped," + here, 0, "maps no control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const PadMappingLoad load = AddPadMappings(c.line, "pads.txt");
        // The taken lines share a GUID, and one that replaces an earlier mapping still counts as
        // added.
        EXPECT_EQ(load.added, c.added);
        if (!c.reason) {
            // The message is evaluated just on failure, so front() is not called on an empty list.
            EXPECT_TRUE(load.refused.empty()) << load.refused.front();
        } else {
            ASSERT_EQ(load.refused.size(), 1u);
            EXPECT_EQ(load.refused[0].rfind("pads.txt:1: ", 0), 0u) << load.refused[0];
            EXPECT_NE(load.refused[0].find(c.reason), std::string::npos) << load.refused[0];
        }
    }
}

TEST_F(PadMappingsTest, ABadLineIsNamedByItsNumberAndTheRestStillLoad) {
    const PadMappingLoad load =
        AddPadMappings("# pads\n" + Line("First") + "\nbroken\n\n" + Line("Last"), "db");
    EXPECT_EQ(load.added, 2);
    ASSERT_EQ(load.refused.size(), 1u);
    // Comment lines count towards the number: "broken" is third, after "# pads" and First.
    EXPECT_EQ(load.refused[0].rfind("db:3: ", 0), 0u) << load.refused[0];
    // First and Last map the same GUID, so the later line replaces the earlier one.
    EXPECT_EQ(MappedName(), "Last");
}

TEST_F(PadMappingsTest, ShippedThenPlayerThenEnvironment) {
    const std::string bundled = Write("bundled.txt", Line("Bundled") + "\n");
    const std::string player = Write("player.txt", Line("Player") + "\n");
    // This file is not created: an absent file or an empty path must not stop the other sources
    // from counting.
    const std::string missing = (folder_ / "none.txt").string();
    struct Case {
        std::string bundled, player;
        const char* env;
        const char* wins;
    } cases[] = {
        {bundled, missing, nullptr, "Bundled"},
        {bundled, player, nullptr, "Player"},
        {bundled, player, "Env", "Env"},
        {missing, "", "Env", "Env"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wins);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);  // forget the previous case's mappings
        if (c.env)
            setenv("SDL_GAMECONTROLLERCONFIG", Line(c.env).c_str(), 1);
        else
            unsetenv("SDL_GAMECONTROLLERCONFIG");
        // SDL takes the environment's mapping here, before the two files are loaded. The third
        // case therefore checks that a file line for the same pad does not end up replacing it.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        LoadPadMappings(c.bundled, c.player);
        EXPECT_EQ(MappedName(), c.wins);
    }
}

TEST_F(PadMappingsTest, TheShippedFileLoadsWhole) {
    const std::optional<std::string> text =
        ReadTextFile(DataRoot::Resolve("content/input/gamecontrollerdb.txt"));
    ASSERT_TRUE(text);
    const PadMappingLoad load = AddPadMappings(*text, "gamecontrollerdb.txt");
    EXPECT_TRUE(load.refused.empty()) << load.refused.front();
    // Lines for other platforms are skipped without a refusal, so the count depends on where the
    // test runs.
    if (std::string(SDL_GetPlatform()) == "Linux") {
        EXPECT_GE(load.added, 10);
    }
}

}  // namespace
}  // namespace tb
