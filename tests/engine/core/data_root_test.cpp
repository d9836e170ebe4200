#include "engine/core/data_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tb {
namespace {

namespace fs = std::filesystem;

// A fake install tree: <top>/bin/tidebite, with data folders made where a case asks for them.
class DataRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        top = fs::temp_directory_path() /
              ("data_root_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(top);
        fs::create_directories(top / "bin");
        exe = top / "bin" / "tidebite";
    }
    void TearDown() override { fs::remove_all(top); }
    void MakeData(const fs::path& dir, bool assets = true, bool content = true) {
        if (assets) fs::create_directories(dir / "assets");
        if (content) fs::create_directories(dir / "content");
    }
    fs::path top, exe;
};

TEST_F(DataRootTest, CandidatesComeInLookupOrder) {
    auto c = DataRoot::Candidates(exe, "/elsewhere");
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0], top / "bin");
    EXPECT_EQ(c[1], top / "share" / "tidebite");
    EXPECT_EQ(c[2], fs::path("/elsewhere"));
    EXPECT_EQ(c[3], fs::path("."));
    // No override and no known executable: only what is left.
    EXPECT_EQ(DataRoot::Candidates(exe, "").size(), 3u);
    EXPECT_EQ(DataRoot::Candidates({}, nullptr), std::vector<fs::path>{"."});
}

TEST_F(DataRootTest, FirstFolderHoldingBothDataFoldersWins) {
    const fs::path beside = top / "bin", share = top / "share" / "tidebite", env = top / "env";
    struct Case {
        const char* what;
        std::vector<fs::path> full;     // folders given assets/ and content/
        std::vector<fs::path> partial;  // folders given assets/ only
        fs::path expected;              // empty: none found
    };
    const std::vector<Case> cases = {
        {"beside the executable first", {beside, share, env}, {}, beside},
        {"then the install prefix", {share, env}, {}, share},
        {"then the override", {env}, {}, env},
        {"a folder with assets but no content does not count", {env}, {beside, share}, env},
        {"nothing anywhere", {}, {beside}, {}},
    };
    for (const Case& c : cases) {
        fs::remove_all(top);
        fs::create_directories(top / "bin");
        for (auto& d : c.full) MakeData(d);
        for (auto& d : c.partial) MakeData(d, true, false);
        // The working folder is left out: the test's own may hold the checkout's data.
        auto candidates = DataRoot::Candidates(exe, env.c_str());
        candidates.pop_back();
        auto chosen = DataRoot::Choose(candidates);
        if (c.expected.empty()) {
            EXPECT_FALSE(chosen) << c.what;
        } else {
            ASSERT_TRUE(chosen) << c.what;
            EXPECT_EQ(fs::weakly_canonical(*chosen), fs::weakly_canonical(c.expected)) << c.what;
        }
    }
}

TEST(DataRootResolve, AbsolutePathsStayAndRelativeOnesGoBelowTheRoot) {
    EXPECT_EQ(DataRoot::Resolve("/abs/file.json"), "/abs/file.json");
    EXPECT_EQ(fs::path(DataRoot::Resolve("content/data/beach.json")),
              DataRoot::Path() / "content/data/beach.json");
    // The test run points TIDEBITE_DATA_DIR (or the working folder) at the checkout.
    EXPECT_TRUE(fs::exists(DataRoot::Resolve("content/data/beach.json")));
}

}  // namespace
}  // namespace tb
