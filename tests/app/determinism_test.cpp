// A replayed run gives the same report whether its parallel work runs on one worker (everything on
// the main thread, in order) or on every hardware thread.

#include <gtest/gtest.h>

#include <string>

#include "tests/app/game_run.h"

namespace {

using tb::test::GameRun;

// Runs the built game headless with 'args' and TIDEBITE_WORKERS=workers, in its own save folder.
GameRun RunGame(const std::string& args, const std::string& workers, const std::string& tag) {
    return tb::test::RunGame("TIDEBITE_WORKERS='" + workers + "'", args, "determinism_" + tag);
}

struct Replay {
    const char* what;
    const char* args;  // run from the source root (tests run there), where content/ is
};

TEST(Determinism, OneWorkerAndAllWorkersGiveTheSameReport) {
    const Replay replays[] = {
        {"the beach with the built-in player", "--play-level -2 --autoplay --seed 3 --frames 400"},
        {"the shark pool replaying a timeline",
         "--scene shark-pool --input content/input/shark_pool_strand.txt --frames 400"},
    };
    int n = 0;
    for (const auto& r : replays) {
        SCOPED_TRACE(r.what);
        const std::string tag = std::to_string(n++);
        GameRun one = RunGame(r.args, "1", tag + "_one");
        GameRun all = RunGame(r.args, "0", tag + "_all");
        ASSERT_EQ(one.exitCode, 0) << one.log;
        ASSERT_EQ(all.exitCode, 0) << all.log;
        ASSERT_TRUE(one.report.is_object() && all.report.is_object());
        EXPECT_EQ(one.report.value("frames", 0), 400);
        one.report.erase("real_time");
        all.report.erase("real_time");
        EXPECT_EQ(one.report, all.report);
    }
}

TEST(Determinism, AWorkerCountThatIsNotANumberStopsTheRun) {
    for (const char* bad : {"many", "-2", "4x", ""}) {
        SCOPED_TRACE(bad);
        GameRun run = RunGame("--frames 1", bad, "bad");
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.log.find("TIDEBITE_WORKERS"), std::string::npos) << run.log;
    }
}

}  // namespace
