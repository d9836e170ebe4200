#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/storage/stored_settings.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tidebite-store-XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/" + SettingsStore::kFileName;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("settings.db.unreadable-"))
                found.push_back(e.path());
        return found;
    }

    std::string dir, path;
};

void FillSample(SettingsStore& s) {
    s.SetInt("Credits", 1500);
    s.SetInt("_min", INT32_MIN);
    s.SetInt("_max", INT32_MAX);
    s.SetString("_Equiped_Skin", "Tiger");
    s.SetString("_empty", "");
    s.SetString("_utf8", "Ä — 鯊魚");
    s.SetString("x'); DROP TABLE entries; --", "quoted");
    s.SetInt("_Kind", 5);
    s.SetString("_Kind", "now a text");
    s.SetInt("_gone", 1);
    s.DeleteKey("_gone");
}

void ExpectSample(const SettingsStore& s) {
    EXPECT_EQ(s.GetInt("Credits", 1000), 1500);
    EXPECT_EQ(s.GetInt("_min"), INT32_MIN);
    EXPECT_EQ(s.GetInt("_max"), INT32_MAX);
    EXPECT_EQ(s.GetString("_Equiped_Skin", "WhiteShark"), "Tiger");
    EXPECT_TRUE(s.HasKey("_empty"));
    EXPECT_EQ(s.GetString("_empty", "default"), "");
    EXPECT_EQ(s.GetString("_utf8"), "Ä — 鯊魚");
    EXPECT_EQ(s.GetString("x'); DROP TABLE entries; --"), "quoted");
    // An entry of the other kind reads as the default.
    EXPECT_EQ(s.GetInt("_Kind", -7), -7);
    EXPECT_EQ(s.GetString("_Kind"), "now a text");
    EXPECT_EQ(s.GetString("Credits", "none"), "none");
    EXPECT_FALSE(s.HasKey("_gone"));
    EXPECT_FALSE(s.HasKey("credits"));  // keys are case-sensitive
}

TEST(StoredSettingsTest, MissingKeysGiveTheDefaults) {
    auto s = SettingsStore::InMemory();
    EXPECT_EQ(s->GetInt("Credits", 1000), 1000);
    EXPECT_EQ(s->GetInt("Credits"), 0);
    EXPECT_EQ(s->GetString("_Equiped_Skin", "WhiteShark"), "WhiteShark");
    EXPECT_EQ(s->GetString("_Equiped_Skin"), "");
    EXPECT_FALSE(s->HasKey("Credits"));
    s->DeleteKey("Credits");  // deleting nothing is harmless
    EXPECT_FALSE(s->SetInt("", 1));
    EXPECT_FALSE(s->HasKey(""));
}

TEST(StoredSettingsTest, InMemoryStoreKeepsValues) {
    auto s = SettingsStore::InMemory();
    FillSample(*s);
    ExpectSample(*s);
    EXPECT_FALSE(s->persistent());
}

TEST_F(StoreFileTest, ValuesSurviveClosingAndReopening) {
    {
        auto s = SettingsStore::OpenFile(path);
        ASSERT_TRUE(s->persistent());
        FillSample(*s);
        ExpectSample(*s);
    }
    auto reopened = SettingsStore::OpenFile(path);
    ExpectSample(*reopened);
    // A later session's changes land on top of the earlier ones.
    reopened->SetInt("Credits", 900);
    reopened->DeleteKey("_Equiped_Skin");
    reopened.reset();
    auto third = SettingsStore::OpenFile(path);
    EXPECT_EQ(third->GetInt("Credits"), 900);
    EXPECT_FALSE(third->HasKey("_Equiped_Skin"));
    EXPECT_TRUE(MovedAside().empty());
}

TEST_F(StoreFileTest, WriterCommitsOnItsOwnWithinTheInterval) {
    auto s = SettingsStore::OpenFile(path, 0.05);
    s->SetInt("Credits", 42);
    // A second connection sees the value once the writer thread has committed it; nobody flushed.
    bool seen = false;
    for (int i = 0; i < 100 && !seen; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        auto other = SettingsStore::OpenFile(path);
        seen = other->GetInt("Credits") == 42;
    }
    EXPECT_TRUE(seen);
}

// Another program holds the file's write lock for longer than the writer waits: the commit fails,
// is reported once, and the changes are written by a later attempt without losing any.
TEST_F(StoreFileTest, FailedCommitIsReportedOnceAndRetriedWithoutLoss) {
    auto s = SettingsStore::OpenFile(path, 0.05);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    s->SetInt("Credits", 1100);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // past the writer's 2 s wait for the lock
    s->SetString("_Equiped_Skin", "Tiger");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    LogCapture log;
    s->Flush();
    EXPECT_EQ(log.Count("could not write"), 1);
    s.reset();
    auto reopened = SettingsStore::OpenFile(path);
    EXPECT_EQ(reopened->GetInt("Credits"), 1100);
    EXPECT_EQ(reopened->GetString("_Equiped_Skin"), "Tiger");
}

// A process that keeps writing is killed without warning; the store it leaves must open cleanly and
// hold everything written more than a commit interval before the kill.
TEST_F(StoreFileTest, KilledWriterLeavesReadableStoreMissingOnlyTheLastMoments) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        auto s = SettingsStore::OpenFile(path);  // the interval the game uses
        for (int32_t i = 1;; ++i) {
            s->SetInt("counter", i);
            s->SetString("counter_text", std::to_string(i));
            s->SetString(fmt::format("key{}", i % 64), std::string(200, 'a' + i % 26));
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    close(fds[1]);
    int32_t reached = 0;
    while (reached < 600 && read(fds[0], &reached, sizeof reached) == sizeof reached) {
    }
    // What was written a second before the kill must be on disk (two commit intervals).
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    LogCapture log;
    auto s = SettingsStore::OpenFile(path);
    EXPECT_TRUE(s->persistent());
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_TRUE(MovedAside().empty());
    int32_t counter = s->GetInt("counter");
    EXPECT_GE(counter, reached);
    // Each commit is one transaction: values written together are never torn apart.
    EXPECT_EQ(s->GetString("counter_text"), std::to_string(counter));
}

struct Damage {
    const char* name;
    void (*apply)(const std::string& path);
    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

void WriteGarbage(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "this is not a database, just some bytes left by something else";
}

void WriteForeignTable(const std::string& path) {
    // A valid SQLite file whose 'entries' table has another layout.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE entries (id INTEGER, data BLOB)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

void DamagePages(const std::string& path) {
    {
        auto s = SettingsStore::OpenFile(path);
        for (int i = 0; i < 400; ++i) s->SetString(fmt::format("key{}", i), std::string(100, 'x'));
    }
    // Scribble over the b-tree pages behind the header page.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 + 8);
    std::string junk(8192, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

class DamagedStoreTest : public StoreFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndTheGameStartsFromDefaults) {
    GetParam().apply(path);
    LogCapture log;
    {
        auto s = SettingsStore::OpenFile(path);
        EXPECT_TRUE(log.Contains("was unreadable")) << "expected a logged message";
        EXPECT_TRUE(s->persistent());
        EXPECT_EQ(s->GetInt("Credits", 1000), 1000);
        EXPECT_FALSE(s->HasKey("key1"));
        s->SetInt("Credits", 1200);
    }
    EXPECT_EQ(MovedAside().size(), 1u);
    auto fresh = SettingsStore::OpenFile(path);
    EXPECT_EQ(fresh->GetInt("Credits"), 1200);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedStoreTest,
                         ::testing::Values(Damage{"Garbage", WriteGarbage},
                                           Damage{"ForeignTable", WriteForeignTable},
                                           Damage{"DamagedPages", DamagePages}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreFileTest, UnusableFolderFallsBackToMemoryWithoutCrashing) {
    std::ofstream(dir + "/plainfile") << "x";
    LogCapture log;
    auto s = SettingsStore::OpenFile(dir + "/plainfile/sub/settings.db");
    EXPECT_FALSE(s->persistent());
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("in memory only"));
    EXPECT_FALSE(log.Contains("moved"));  // there was no file to move
    s->SetInt("Credits", 5);
    EXPECT_EQ(s->GetInt("Credits"), 5);
}

TEST(StoredSettingsTest, DefaultSaveDirFollowsXdg) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(DefaultSaveDir(), "/data/home/tidebite");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    EXPECT_EQ(DefaultSaveDir(), std::string(std::getenv("HOME")) + "/.local/share/tidebite");
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace tb
