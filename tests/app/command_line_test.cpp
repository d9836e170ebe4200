// The executable refuses a number it could not play before anything starts: exit status 2 and one
// line naming the flag, at once, where such values used to hang the frame loop or run it on NaN time.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome RunTidebite(const std::string& args) {
    // timeout: a value that slips through would otherwise hang this test instead of failing it.
    const std::string command = "timeout 60 \"" TIDEBITE_EXE "\" --headless " + args + " 2>&1";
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

}  // namespace
