// The executable refuses a number it could not play before anything starts: exit status 2 and one
// line naming the flag, at once, where such values used to hang the frame loop or run it on NaN time.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

// 'env' goes before the executable ("env -u DISPLAY ..."); headless unless told otherwise.
Outcome RunTidebite(const std::string& args, const std::string& env = "", bool headless = true) {
    // timeout: a value that slips through would otherwise hang this test instead of failing it.
    const std::string command =
        "timeout 60 " + env + " \"" TIDEBITE_EXE "\" " + (headless ? "--headless " : "") + args + " 2>&1";
    Outcome o;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return o;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) o.output += buffer;
    const int raw = pclose(pipe);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

TEST(CommandLine, UnplayableNumbersExitWithStatusTwoNamingTheFlag) {
    const struct {
        const char* args;
        const char* flag;
    } cases[] = {
        {"--seconds nan", "--seconds"},
        {"--seconds inf", "--seconds"},
        {"--fixed-dt 1e-300", "--fixed-dt"},
        {"--fixed-dt nan", "--fixed-dt"},
        {"--frames -1", "--frames"},
        {"--play-level 50", "--play-level"},
        {"--seed -1", "--seed"},
        {"--screenshot s.png --at inf", "--at"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome o = RunTidebite(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.output.rfind(std::string("tidebite: ") + c.flag + " expects ", 0), 0u) << o.output;
    }
}

// The clock's start is read when the run starts: a text that is no date stops it, naming the flag.
TEST(CommandLine, NowThatIsNoDateStopsTheRun) {
    Outcome bad = RunTidebite("--now yesterday --frames 1");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("--now expects a date and time such as 2026-03-29T09:00:00, got 'yesterday'"),
              std::string::npos)
        << bad.output;
    Outcome good = RunTidebite("--now 2026-03-29T09:00:00 --frames 1");
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_NE(good.output.find("Local clock set to 2026-03-29T09:00:00"), std::string::npos) << good.output;
}

// --version and --help answer at once: nothing starts, so nothing of the engine is logged.
TEST(CommandLine, VersionAndHelpAnswerBeforeAnythingStarts) {
    Outcome version = RunTidebite("--version", "", false);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "tidebite " TIDEBITE_VERSION "\n");

    Outcome help =
        RunTidebite("--help", "env XDG_CONFIG_HOME=/cfg XDG_DATA_HOME=relative HOME=/home/p", false);
    EXPECT_EQ(help.status, 0);
    for (const char* part :
         {"--fullscreen", "--reset-settings", "break free", "left stick",
          "settings and progress: /home/p/.local/share/tidebite/settings.db",
          "key bindings: /cfg/tidebite/bindings.json", "logs: /home/p/.local/state/tidebite/tidebite.log"})
        EXPECT_NE(help.output.find(part), std::string::npos) << part << " in\n" << help.output;
    EXPECT_EQ(help.output.find("[info]"), std::string::npos) << help.output;
}

// A window asked for where there is no screen stops at once instead of running unseen on SDL's
// offscreen driver; naming that driver yourself still works (the tests' own runs do).
TEST(CommandLine, WindowWithoutAScreenIsRefusedAtOnce) {
    char pattern[] = "/tmp/tidebite-noscreen-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string noScreen = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_STATE_HOME=" + dir;
    Outcome refused = RunTidebite("--frames 5 --save-dir " + dir, noScreen, false);
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.output.find("tidebite: no display found; use --headless"), std::string::npos)
        << refused.output;

    Outcome headless = RunTidebite("--frames 5 --save-dir " + dir, noScreen + " SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(headless.status, 0) << headless.output;
    Outcome asked =
        RunTidebite("--frames 5 --save-dir " + dir, noScreen + " SDL_VIDEODRIVER=offscreen", false);
    EXPECT_EQ(asked.status, 0) << asked.output;
    std::filesystem::remove_all(dir);
}

}  // namespace
