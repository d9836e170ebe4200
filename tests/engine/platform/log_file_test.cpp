// A run's log reaches its file, and opening a new one keeps only the last few runs' files.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/log_file.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty text, so a missing log fails the comparison
// instead of throwing.
std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so the pattern must be a
        // writable array.
        char pattern[] = "/tmp/tidebite-logs-XXXXXX";
        dir = mkdtemp(pattern);
        folder = dir + "/state/tidebite";  // not there yet: opening makes it
    }
    void TearDown() override { fs::remove_all(dir); }

    // One run: opens the log, logs 'line', closes it.
    void Run(const std::string& line) {
        std::string error;
        // The log stays open as long as this local lives. Leaving Run closes it, so the next Run
        // opens the folder with no earlier log still in use.
        auto file = LogFile::Open(folder, "tidebite", 3, error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->path(), folder + "/tidebite.log");
        Log::Warning(line);
    }

    std::string dir, folder;
};

TEST_F(LogFileTest, EachRunGetsAFileAndOnlyTheLastFewAreKept) {
    // The limit of 3 includes the current file. After run three, tidebite.log holds three, .1
    // holds two and .2 holds one. Opening for run four moves three and two up a number and drops
    // one.
    for (const char* run : {"run one", "run two", "run three", "run four"}) Run(run);
    EXPECT_EQ(Read(folder + "/tidebite.log"), "[warning] run four\n");
    EXPECT_EQ(Read(folder + "/tidebite.1.log"), "[warning] run three\n");
    EXPECT_EQ(Read(folder + "/tidebite.2.log"), "[warning] run two\n");
    int files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 3) << "run one's file is dropped";
}

TEST_F(LogFileTest, EveryLineLoggedFromAnyThreadReachesTheFile) {
    {
        std::string error;
        auto file = LogFile::Open(folder, "tidebite", 3, error);
        ASSERT_TRUE(file) << error;
        Log::SetConsoleLevel(LogLevel::Error);  // the file gets every line; the console need not
        // The worker is joined inside this block, before the file closes, and the text is read
        // only after the block ends. The order of the two threads' lines is left open; the 1000
        // line ends show that none of the 2 x 500 lines is missing.
        std::thread worker([] {
            for (int i = 0; i < 500; ++i) Log::Infof("worker {}", i);
        });
        for (int i = 0; i < 500; ++i) Log::Infof("main {}", i);
        worker.join();
        // The console level is shared by the whole process, so it is set back for later tests.
        Log::SetConsoleLevel(LogLevel::Info);
    }
    const std::string text = Read(folder + "/tidebite.log");
    EXPECT_NE(text.find("[info] main 499\n"), std::string::npos);
    EXPECT_NE(text.find("[info] worker 499\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1000);
}

TEST_F(LogFileTest, AnUnusableFolderIsReported) {
    // The temporary stream closes at the end of the statement. A regular file named state then
    // stands where a parent folder is needed, so the log folder can't be created.
    std::ofstream(dir + "/state") << "a file where the folder should be";
    std::string error;
    EXPECT_FALSE(LogFile::Open(folder, "tidebite", 3, error));
    EXPECT_NE(error.find(folder), std::string::npos) << error;
}

}  // namespace
}  // namespace tb
