// A key the player rebinds in the config folder's bindings file steers the shark in a replayed run.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/game_run.h"

namespace {

namespace fs = std::filesystem;

// The shark pool with 'I' held from frame 30: forward only when the bindings say so.
tb::test::GameRun SwimWithI(const fs::path& config, const std::string& tag) {
    // The script goes into the config folder, which must already exist, since opening a file
    // stream creates no folders.
    const fs::path input = config / "swim_i.txt";
    // The stream is a temporary, closed at the end of this statement, so the script is on disk
    // before the game starts.
    std::ofstream(input) << "tidebite-input 1\n30 key I down\n";
    // This assignment follows RunGame's own XDG_CONFIG_HOME in the command, and the shell keeps
    // the later one.
    return tb::test::RunGame("XDG_CONFIG_HOME='" + config.string() + "'",
                             "--scene shark-pool --input \"" + input.string() + "\" --frames 240", tag);
}

// at() throws on a missing key, so a report without a shark fails the test instead of giving a
// number.
float SharkZ(const tb::test::GameRun& run) {
    return run.report.at("shark").at("position").at(2).get<float>();
}

TEST(Rebinding, AKeyReboundInTheBindingsFileSteersTheShark) {
    const fs::path config = fs::temp_directory_path() / ("tidebite_rebinding_" + std::to_string(getpid()));
    fs::remove_all(config);
    fs::create_directories(config / "tidebite");

    // The baseline has to run before bindings.json is written, because all three runs share this
    // folder.
    const auto unbound = SwimWithI(config, "rebinding_default");
    ASSERT_EQ(unbound.exitCode, 0) << unbound.log;

    std::ofstream(config / "tidebite" / "bindings.json")
        << R"({"axes": [{"name": "Vertical", "negative": ["K"], "positive": ["I"], "gamepad": "LeftY"}],
               "buttons": [{"name": "Ability", "keys": ["E"]}]})";
    const auto rebound = SwimWithI(config, "rebinding_player");
    ASSERT_EQ(rebound.exitCode, 0) << rebound.log;
    // The absolute difference makes the check independent of which way along z is forward.
    EXPECT_GT(std::abs(SharkZ(rebound) - SharkZ(unbound)), 1.0f) << "the shark swam on the rebound key";
    EXPECT_NE(rebound.log.find("key 'E': Attack and Ability"), std::string::npos)
        << "the conflict the player made is named\n"
        << rebound.log;

    // Opening the file again truncates it, so nothing of the earlier bindings remains.
    std::ofstream(config / "tidebite" / "bindings.json")
        << R"({"axes": [{"name": "Vertical", "positive": ["Spce"]}]})";
    const auto broken = SwimWithI(config, "rebinding_broken");
    EXPECT_EQ(broken.exitCode, 0) << "a broken file leaves the defaults in play\n" << broken.log;
    EXPECT_NE(broken.log.find("unknown key 'Spce'"), std::string::npos) << broken.log;
    fs::remove_all(config);
}

}  // namespace
