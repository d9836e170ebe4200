// The built-in player hunts the beach in free mode: two minutes of headless play must bring a
// convincing tally on every seed, keep the shark alive and log no error, and replay exactly.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Play {
    int exitCode = -1;
    nlohmann::json report;
};

// One headless run of the beach with the built-in player; the report is read back from a file.
Play PlayBeach(int seed, const std::string& tag) {
    const fs::path report = fs::temp_directory_path() / ("tidebite_autoplay_" + tag + ".json");
    // Each run keeps its own save, so parallel runs never share a store (nor touch the user's).
    const fs::path save = fs::temp_directory_path() / ("tidebite_autoplay_" + tag + "_save");
    fs::remove(report);
    fs::remove_all(save);
    const std::string command = std::string("\"") + TIDEBITE_EXE +
                                "\" --headless --play-level -2 --autoplay --seconds 120 --seed " +
                                std::to_string(seed) + " --save-dir \"" + save.string() + "\" --report \"" +
                                report.string() + "\" > /dev/null 2>&1";
    Play play;
    play.exitCode = std::system(command.c_str());
    std::ifstream in(report);
    if (in) play.report = nlohmann::json::parse(in, nullptr, false);
    fs::remove(report);
    fs::remove_all(save);
    return play;
}

TEST(Autoplay, HuntsEverySeedWithoutDyingOrErrors) {
    std::vector<std::future<Play>> runs;
    for (int seed = 1; seed <= 10; ++seed)
        runs.push_back(std::async(std::launch::async, PlayBeach, seed, "seed" + std::to_string(seed)));
    for (int seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Play play = runs[seed - 1].get();
        ASSERT_EQ(play.exitCode, 0);
        const nlohmann::json& r = play.report;
        ASSERT_TRUE(r.is_object());
        EXPECT_GE(r.value("kills", 0), 8);
        EXPECT_GE(r.value("people_alive", 0) + r.value("kills", 0), 100);  // the beach opens with its crowd
        EXPECT_FALSE(r["shark"].value("_dead", true));
        EXPECT_TRUE(r["errors"].empty()) << r["errors"].dump();
    }
}

TEST(Autoplay, SameSeedPlaysTheSameHunt) {
    auto first = std::async(std::launch::async, PlayBeach, 4, "replay_a");
    auto second = std::async(std::launch::async, PlayBeach, 4, "replay_b");
    nlohmann::json a = first.get().report, b = second.get().report;
    ASSERT_TRUE(a.is_object() && b.is_object());
    a.erase("real_time");
    b.erase("real_time");
    EXPECT_EQ(a, b);
}

}  // namespace
