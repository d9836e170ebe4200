// A beach whose data is damaged must stop the run: exit status 1, the reason in the report's
// errors, and no frames played on an empty world.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// A folder that sees the real assets and content, except one data file replaced, with the game.
fs::path FolderWithDamaged(const std::string& dataFile, const std::string& text) {
    const fs::path root =
        fs::temp_directory_path() / ("tidebite_damaged_" + fs::path(dataFile).stem().string());
    fs::remove_all(root);
    fs::create_directories(root / "content" / "data");
    const fs::path source = fs::current_path();
    fs::create_directory_symlink(source / "assets", root / "assets");
    for (const auto& entry : fs::directory_iterator(source / "content"))
        if (entry.path().filename() != "data")
            fs::create_symlink(entry.path(), root / "content" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(source / "content" / "data"))
        fs::copy_file(entry.path(), root / "content" / "data" / entry.path().filename());
    std::ofstream(root / "content" / "data" / dataFile, std::ios::trunc) << text;
    // The game takes its data from beside its executable first, so a copy runs from this folder.
    std::error_code linked;
    fs::create_hard_link(TIDEBITE_EXE, root / "tidebite", linked);
    if (linked) fs::copy_file(TIDEBITE_EXE, root / "tidebite");
    return root;
}

TEST(DamagedContent, StopsTheRunWithExitStatusOneAndTheReason) {
    for (const char* file : {"beach.json", "effects.json", "options.json"}) {
        SCOPED_TRACE(file);
        const fs::path root = FolderWithDamaged(file, "");
        const fs::path report = root / "report.json";
        const std::string command = "cd \"" + root.string() +
                                    "\" && env -u TIDEBITE_DATA_DIR ./tidebite --headless --play-level -2 "
                                    "--frames 600 --save-dir save --report \"" +
                                    report.string() + "\" > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream in(report);
        const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r.value("frames", -1), 0);
        ASSERT_EQ(r["errors"].size(), 1u) << r["errors"].dump();
        EXPECT_NE(r["errors"][0].get<std::string>().find(std::string("content/data/") + file),
                  std::string::npos);
        fs::remove_all(root);
    }
}

}  // namespace
