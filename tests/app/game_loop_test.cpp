// The game loop through the built executable, headless in a 1280 x 720 window, each run from a
// fresh save: a mission won pays and is stored, a clock left alone runs out, a stranded shark
// fails its mission (once with a continue, then without), the pause menu quits to the main menu, and
// the built-in player wins every mission.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMissions = 50;

struct Run {
    int exitCode = -1;
    nlohmann::json report;
    fs::path save;  // kept until the run is destroyed, so a test can read what was stored
    ~Run() { fs::remove_all(save); }
};

// One headless run with a save folder of its own; 'tag' keeps parallel runs apart.
std::unique_ptr<Run> Play(const std::string& tag, const std::string& arguments) {
    auto run = std::make_unique<Run>();
    // The process id keeps apart the same case run at once from another checkout on this machine.
    const std::string name = "tidebite_loop_" + std::to_string(getpid()) + "_" + tag;
    const fs::path report = fs::temp_directory_path() / (name + ".json");
    run->save = fs::temp_directory_path() / (name + "_save");
    fs::remove(report);
    fs::remove_all(run->save);
    // Two workers each: the cases run side by side under ctest -j and a seeded run plays the same
    // on any number of workers.
    const std::string command = std::string("TIDEBITE_WORKERS=2 \"") + TIDEBITE_EXE + "\" --headless " +
                                arguments + " --save-dir \"" + run->save.string() + "\" --report \"" +
                                report.string() + "\" > /dev/null 2>&1";
    run->exitCode = std::system(command.c_str());
    std::ifstream in(report);
    if (in) run->report = nlohmann::json::parse(in, nullptr, false);
    fs::remove(report);
    return run;
}

// The sections of a beach run's report, or a failed assertion naming what is missing.
void ExpectBeachReport(const Run& run) {
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.report.is_object());
    for (const char* section : {"mission", "hud", "level"})
        ASSERT_TRUE(run.report.contains(section)) << section << " in " << run.report.dump();
    EXPECT_TRUE(run.report["errors"].empty()) << run.report["errors"].dump();
}

TEST(GameLoop, WonMissionPaysItsRewardAndIsStored) {
    auto run = Play("won", "--play-level 0 --autoplay --seconds 300");
    ExpectBeachReport(*run);
    const nlohmann::json& r = run->report;
    const nlohmann::json& mission = r["mission"];
    ASSERT_TRUE(mission["finished"].get<bool>()) << mission.dump();
    EXPECT_FALSE(mission["_failed"].get<bool>());
    EXPECT_EQ(r["hud"]["finish_screen"], 0);
    EXPECT_GT(mission["_questReward"].get<int>(), 0);
    EXPECT_EQ(r["credits"].get<int>(),
              tb::game::StoredKeys::CreditsDefault + mission["_questReward"].get<int>());

    tb::StoredSettings::Install(
        tb::SettingsStore::OpenFile((run->save / tb::SettingsStore::kFileName).string()));
    EXPECT_EQ(tb::StoredSettings::GetInt(tb::game::StoredKeys::FinishedLevels), 1);
    EXPECT_EQ(tb::StoredSettings::GetInt(tb::game::StoredKeys::Credits), r["credits"].get<int>());
    const std::vector<int> kills = tb::game::StoredArrays::GetIntArray(tb::game::StoredKeys::TotalKills);
    tb::StoredSettings::Close();
    ASSERT_EQ(kills.size(), 3u);
    EXPECT_EQ(kills[0], r["kills"].get<int>());
    EXPECT_EQ(kills[0], mission["_NPCKilled"].get<int>());
    EXPECT_EQ(kills[1], mission["_MaleKilled"].get<int>());
    EXPECT_EQ(kills[2], mission["_FemaleKilled"].get<int>());
}

// A phone's run: the timeline (made by the built-in player's thumbs under --autoplay --touch) holds
// nothing but touches on the on-screen stick and buttons, and replayed it wins mission 1.
TEST(GameLoop, TouchOnlyRunWinsMissionOne) {
    const char* timeline = "content/input/mission1_touch.txt";
    std::ifstream in(timeline);
    ASSERT_TRUE(in) << timeline;
    bool mobile = false;
    int touches = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("tidebite-input", 0) == 0) continue;
        if (line == "mobile 1") {
            mobile = true;
            continue;
        }
        const std::string event =
            line.substr(line.find(' ') + 1, line.find(' ', line.find(' ') + 1) - line.find(' ') - 1);
        EXPECT_EQ(event.rfind("touch-", 0), 0u) << line;
        ++touches;
    }
    EXPECT_TRUE(mobile) << "the replay must run as a phone, keyboard and mouse off";
    EXPECT_GT(touches, 0);

    auto run = Play("touch", std::string("--play-level 0 --input ") + timeline + " --seconds 30");
    ExpectBeachReport(*run);
    const nlohmann::json& mission = run->report["mission"];
    EXPECT_TRUE(mission["finished"].get<bool>()) << mission.dump();
    EXPECT_FALSE(mission["_failed"].get<bool>());
    EXPECT_GE(mission["_NPCKilled"].get<int>(), 5);
}

// How a mission ends without a win: the finish screen shown (-1 out of oxygen, -2 out of time)
// and whether the continue is still offered.
struct Failure {
    const char* name;
    const char* arguments;
    int finishScreen;
    bool continueOffered;
};

TEST(GameLoop, LostMissionShowsItsFailureAndTheContinueOnce) {
    const Failure failures[] = {
        {"timeout", "--play-level 3 --seconds 270", -2, true},
        {"stranded", "--play-level 0 --input content/input/beach_strand.txt --seconds 40", -1, true},
        // After the continue the shark lies on the sand again: the second death offers none.
        {"stranded_twice", "--play-level 0 --input content/input/beach_strand_continue.txt --seconds 80", -1,
         false},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        auto run = Play(f.name, f.arguments);
        ExpectBeachReport(*run);
        const nlohmann::json& r = run->report;
        EXPECT_FALSE(r["mission"]["finished"].get<bool>());
        EXPECT_TRUE(r["mission"]["_failed"].get<bool>());
        EXPECT_TRUE(r["level"]["_fail"].get<bool>());
        EXPECT_EQ(r["hud"]["finish_screen"], f.finishScreen);
        EXPECT_EQ(r["hud"]["continue_offered"], f.continueOffered);
        EXPECT_EQ(r["credits"], tb::game::StoredKeys::CreditsDefault);  // a lost mission pays nothing
    }
}

TEST(GameLoop, ContinueBringsTheSharkBackIntoPlay) {
    // Between the two deaths of beach_strand_continue.txt: the reward card has played.
    auto run = Play("revived", "--play-level 0 --input content/input/beach_strand_continue.txt --seconds 60");
    ExpectBeachReport(*run);
    const nlohmann::json& r = run->report;
    EXPECT_FALSE(r["shark"]["_dead"].get<bool>());
    EXPECT_GT(r["shark"]["o2Health"].get<double>(), 0);
    EXPECT_FALSE(r["mission"]["_failed"].get<bool>());
    EXPECT_EQ(r["hud"]["finish_screen"], -100);
    EXPECT_FALSE(r["level"]["busy"].get<bool>());
    EXPECT_FALSE(r["hud"]["continue_offered"].get<bool>());
    // The level remembers that it failed once (that is what makes the continue a one-time offer).
    EXPECT_TRUE(r["level"]["_fail"].get<bool>());
}

TEST(GameLoop, PauseMenuQuitsToTheMainMenu) {
    // Frames, not seconds: the pause menu stops the game clock.
    auto paused = Play("paused", "--play-level 3 --input content/input/beach_pause_quit.txt --frames 1300");
    ExpectBeachReport(*paused);
    EXPECT_TRUE(paused->report["hud"]["pause_menu"].get<bool>());
    EXPECT_EQ(paused->report["scene"], 2);

    auto quit = Play("quit", "--play-level 3 --input content/input/beach_pause_quit.txt --frames 1800");
    ASSERT_EQ(quit->exitCode, 0);
    ASSERT_TRUE(quit->report.is_object());
    EXPECT_EQ(quit->report["scene"], 1);
    EXPECT_TRUE(quit->report["errors"].empty()) << quit->report["errors"].dump();
}

// One case a mission, so ctest runs them side by side.
class EveryMission : public testing::TestWithParam<int> {};

TEST_P(EveryMission, IsWonByTheBuiltInPlayer) {
    const int mission = GetParam();
    auto run = Play("mission" + std::to_string(mission),
                    "--play-level " + std::to_string(mission) + " --autoplay --seconds 600");
    ExpectBeachReport(*run);
    const nlohmann::json& m = run->report["mission"];
    EXPECT_TRUE(m["finished"].get<bool>()) << m.dump();
    EXPECT_EQ(m["play_level"], mission);
}

INSTANTIATE_TEST_SUITE_P(Missions, EveryMission, testing::Range(0, kMissions));

}  // namespace
