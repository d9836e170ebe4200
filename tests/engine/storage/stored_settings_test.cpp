#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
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
    // The game's screens can tell that saving is failing for now.
    EXPECT_EQ(s->status().state, SettingsStore::State::Persistent);
    EXPECT_NE(s->status().reason.find("locked"), std::string::npos) << s->status().reason;
    s->SetString("_Equiped_Skin", "Tiger");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    LogCapture log;
    s->Flush();
    EXPECT_EQ(log.Count("could not write"), 1);
    EXPECT_TRUE(s->status().reason.empty()) << s->status().reason;
    s.reset();
    auto reopened = SettingsStore::OpenFile(path);
    EXPECT_EQ(reopened->GetInt("Credits"), 1100);
    EXPECT_EQ(reopened->GetString("_Equiped_Skin"), "Tiger");
}

// Another program (a backup, a settings editor) holding the write lock at start-up is passing: the
// store stays in use and saves once the lock is free.
TEST_F(StoreFileTest, StoreLockedByAnotherProgramAtStartStaysInUse) {
    { SettingsStore::OpenFile(path)->SetInt("Credits", 1500); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    auto s = SettingsStore::OpenFile(path);
    EXPECT_EQ(s->status().state, SettingsStore::State::Persistent);
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(s->GetInt("Credits"), 1500);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    s->SetInt("Credits", 1700);
    s.reset();
    EXPECT_EQ(SettingsStore::OpenFile(path)->GetInt("Credits"), 1700);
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
            s->EndOfFrame();  // as the game does: the three changes above are committed together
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
        // Whatever was salvaged is exactly what had been written.
        for (int i = 0; i < 400; ++i) {
            if (s->HasKey(fmt::format("key{}", i))) {
                EXPECT_EQ(s->GetString(fmt::format("key{}", i)), std::string(100, 'x'));
            }
        }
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

// Runs SQL on a store file the way another program would.
void RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\n" << sql;
    sqlite3_free(message);
    sqlite3_close(db);
}

std::string QueryOne(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string result = "<none>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        // An aggregate over no rows yet (a poll before the first commit) is a NULL, not a text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        result = text ? text : "<null>";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// Rows no writer of ours could have made, in a store that is otherwise sound: each is skipped with a
// warning and reads as the default, the good rows still load, and the store stays in use.
TEST_F(StoreFileTest, UnusableRowsAreSkippedAndTheStoreStays) {
    { auto s = SettingsStore::OpenFile(path); }
    RunSql(path,
           "INSERT INTO entries VALUES ('Credits', 1500), ('_max', 2147483647), ('_min', -2147483648),"
           " ('_wrapsTo3', 4294967299), ('_belowMin', -2147483649), ('_huge', 9223372036854775807),"
           " ('_null', NULL), ('_blob', x'00ff'), ('_real', 2.5), (x'41', 1), ('', 1)");
    LogCapture log;
    auto s = SettingsStore::OpenFile(path);
    EXPECT_EQ(s->status().state, SettingsStore::State::Persistent);
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(s->GetInt("Credits"), 1500);
    EXPECT_EQ(s->GetInt("_max"), INT32_MAX);
    EXPECT_EQ(s->GetInt("_min"), INT32_MIN);
    for (const char* key : {"_wrapsTo3", "_belowMin", "_huge", "_null", "_blob", "_real", "A"}) {
        EXPECT_FALSE(s->HasKey(key)) << key;
        EXPECT_EQ(s->GetInt(key, 7), 7) << key;
        EXPECT_TRUE(log.Contains(key == std::string("A") ? "key is a blob" : fmt::format("'{}' holds", key)))
            << key;
    }
    EXPECT_TRUE(log.Contains("holds 4294967299, beyond 32 bits"));
    EXPECT_TRUE(log.Contains("empty key"));
    s->SetInt("_wrapsTo3", 4);  // a skipped row is replaced by the game's next write
    s.reset();
    EXPECT_EQ(SettingsStore::OpenFile(path)->GetInt("_wrapsTo3"), 4);
}

// Files that open and read but whose writes can never succeed. The game must not pretend to save:
// it says so once, runs from what it read, and leaves the file exactly as it was.
struct Unwritable {
    const char* name;
    const char* sql;
    friend void PrintTo(const Unwritable& u, std::ostream* os) { *os << u.name; }
};

class UnwritableStoreTest : public StoreFileTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableStoreTest, RunsInMemoryFromWhatItReadAndLeavesTheFile) {
    RunSql(path, GetParam().sql);
    const std::string before =
        QueryOne(path, "SELECT group_concat(quote(key) || '=' || quote(value)) FROM entries");
    LogCapture log;
    {
        auto s = SettingsStore::OpenFile(path, 0.02);
        auto status = s->status();
        EXPECT_EQ(status.state, SettingsStore::State::MemoryFallback);
        EXPECT_FALSE(s->persistent());
        EXPECT_EQ(status.path, path);
        EXPECT_NE(status.reason.find("refuses writes"), std::string::npos) << status.reason;
        EXPECT_EQ(s->GetInt("Credits", 1000), 1500);
        s->SetInt("Credits", 1600);
        EXPECT_EQ(s->GetInt("Credits"), 1600);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        s->Flush();
    }
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("saves nothing"));
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(QueryOne(path, "SELECT group_concat(quote(key) || '=' || quote(value)) FROM entries"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, UnwritableStoreTest,
    ::testing::Values(
        Unwritable{
            "TableWithoutKeyHoldingNullKey",
            "CREATE TABLE entries(key, value); INSERT INTO entries VALUES (NULL, 1), ('Credits', 1500)"},
        Unwritable{"View", "CREATE VIEW entries AS SELECT 'Credits' AS key, 1500 AS value"},
        Unwritable{
            "TriggerRefusingWrites",
            "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
            "INSERT INTO entries VALUES ('Credits', 1500);"
            "CREATE TRIGGER no_insert BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'read only'); END"}),
    [](const auto& info) { return std::string(info.param.name); });

// A save file that cannot even be opened is not damaged: it stays where it is, untouched, and the
// run keeps its settings in memory. (Permissions do not stop root, so the table uses arrangements
// that fail for anyone, and an unreadable file opened as an unprivileged user.)
// Runs 'body' as an unprivileged user: directly when the tests already run as one, else in a child
// process that drops root (whom file permissions do not stop). Skips when no user can be taken.
void AsUnprivilegedUser(const std::string& dir, const std::function<void()>& body) {
    if (geteuid() != 0) return body();
    fs::permissions(dir, fs::perms::all);  // the child must reach the files
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot run as an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed (see above)";
}

struct Unopenable {
    const char* name;
    void (*arrange)(const std::string& path);
    friend void PrintTo(const Unopenable& u, std::ostream* os) { *os << u.name; }
};

class UnopenableStoreTest : public StoreFileTest, public ::testing::WithParamInterface<Unopenable> {
protected:
    void ExpectLeftAloneInMemory();
};

TEST_P(UnopenableStoreTest, IsLeftAloneAndTheRunKeepsItsSettingsInMemory) {
    GetParam().arrange(path);
    AsUnprivilegedUser(dir, [&] { ExpectLeftAloneInMemory(); });
}

void UnopenableStoreTest::ExpectLeftAloneInMemory() {
    LogCapture log;
    {
        auto s = SettingsStore::OpenFile(path);
        EXPECT_EQ(s->status().state, SettingsStore::State::MemoryFallback);
        EXPECT_NE(s->status().reason.find("left as it is"), std::string::npos) << s->status().reason;
        s->SetInt("Credits", 5);
        EXPECT_EQ(s->GetInt("Credits"), 5);
    }
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_FALSE(log.Contains("moved"));
    EXPECT_TRUE(MovedAside().empty());
    std::error_code ec;
    EXPECT_TRUE(fs::symlink_status(path, ec).type() != fs::file_type::not_found) << "the file was removed";
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, UnopenableStoreTest,
    ::testing::Values(Unopenable{"Directory", [](const std::string& p) { fs::create_directory(p); }},
                      Unopenable{"SymlinkLoop", [](const std::string& p) { fs::create_symlink(p, p); }},
                      Unopenable{"NoPermission",
                                 [](const std::string& p) {
                                     { SettingsStore::OpenFile(p)->SetInt("Credits", 1500); }
                                     fs::permissions(p, fs::perms::none);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A save file the player may read but not write (a normal user's read-only file).
TEST_F(StoreFileTest, ReadOnlyFileRunsInMemoryFromWhatItRead) {
    { SettingsStore::OpenFile(path)->SetInt("Credits", 1500); }
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    AsUnprivilegedUser(dir, [&] {
        LogCapture log;
        {
            auto s = SettingsStore::OpenFile(path);
            EXPECT_EQ(s->status().state, SettingsStore::State::MemoryFallback);
            EXPECT_NE(s->status().reason.find("read-only"), std::string::npos) << s->status().reason;
            EXPECT_EQ(s->GetInt("Credits"), 1500);
            s->SetInt("Credits", 1600);
        }
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_TRUE(MovedAside().empty());
    });
    EXPECT_EQ(QueryOne(path, "SELECT value FROM entries WHERE key = 'Credits'"), "1500");
}

// Damage confined to one page of a large store: the rows on either side of it are carried into the
// fresh file, so the player loses only what sat on the damaged page.
TEST_F(StoreFileTest, MovingADamagedFileAsideKeepsTheRowsThatStillRead) {
    {
        auto s = SettingsStore::OpenFile(path);
        for (int i = 0; i < 400; ++i)
            s->SetString(fmt::format("key{:03}", i), std::string(100, 'a' + i % 26));
    }
    RunSql(path, "PRAGMA wal_checkpoint(TRUNCATE)");
    const auto pages = fs::file_size(path) / 4096;
    ASSERT_GT(pages, 8u);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(pages / 2 * 4096));
        std::string junk(4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    int kept = 0;
    {
        LogCapture log;
        auto s = SettingsStore::OpenFile(path);
        EXPECT_TRUE(log.Contains("was unreadable"));
        ASSERT_EQ(s->status().state, SettingsStore::State::Persistent);
        for (int i = 0; i < 400; ++i) {
            auto key = fmt::format("key{:03}", i);
            if (!s->HasKey(key)) continue;
            ++kept;
            EXPECT_EQ(s->GetString(key), std::string(100, 'a' + i % 26)) << key;
        }
    }
    EXPECT_GE(kept, 300);
    EXPECT_LT(kept, 400);
    EXPECT_EQ(MovedAside().size(), 1u);
    // The salvaged rows are in the new file itself, not only in the first run's memory.
    EXPECT_EQ(QueryOne(path, "SELECT count(*) FROM entries"), std::to_string(kept));
}

// A second copy of the game on the same save folder waits briefly, then plays from the saved
// progress without writing, and says another copy is running.
TEST_F(StoreFileTest, SecondCopyOfTheGameIsToldAndWritesNothing) {
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        {
            auto s = SettingsStore::OpenFile(path);
            s->SetInt("Credits", 1300);
            s->Flush();
            char c = 1;
            if (write(ready[1], &c, 1) != 1) _exit(1);
            if (read(done[0], &c, 1) != 1) _exit(1);
            s->SetInt("Credits", 1400);
        }
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    {
        LogCapture log;
        auto second = SettingsStore::OpenFile(path);
        auto status = second->status();
        EXPECT_EQ(status.state, SettingsStore::State::MemoryFallback);
        EXPECT_NE(status.reason.find("another copy of the game is running"), std::string::npos)
            << status.reason;
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_EQ(second->GetInt("Credits"), 1300);
        second->SetInt("Credits", 9999);
    }
    ASSERT_EQ(write(done[1], &c, 1), 1);
    int exitStatus = 0;
    waitpid(child, &exitStatus, 0);
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
    // Once the first copy has quit, the folder is free again and holds the first copy's progress.
    auto later = SettingsStore::OpenFile(path);
    EXPECT_EQ(later->status().state, SettingsStore::State::Persistent);
    EXPECT_EQ(later->GetInt("Credits"), 1400);
}

// A reset renames the store (journal files too) and never deletes it: the old progress still opens
// from the renamed file, and the next store starts from defaults.
TEST_F(StoreFileTest, ResetMovesTheStoreAsideAndStartsFresh) {
    std::string movedTo, error;
    ASSERT_TRUE(SettingsStore::MoveAsideForReset(path, movedTo, error)) << error;
    EXPECT_TRUE(movedTo.empty()) << "nothing stored yet, nothing to move";

    FillSample(*SettingsStore::OpenFile(path));
    ASSERT_TRUE(SettingsStore::MoveAsideForReset(path, movedTo, error)) << error;
    EXPECT_TRUE(fs::path(movedTo).filename().string().starts_with("settings.db.reset-")) << movedTo;
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(path + suffix)) << suffix;

    auto fresh = SettingsStore::OpenFile(path);
    EXPECT_EQ(fresh->status().state, SettingsStore::State::Persistent);
    EXPECT_FALSE(fresh->HasKey("Credits"));
    ExpectSample(*SettingsStore::OpenFile(movedTo));
}

TEST_F(StoreFileTest, ResetIsRefusedWhileAnotherCopyOfTheGameUsesTheStore) {
    FillSample(*SettingsStore::OpenFile(path));
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        {
            auto s = SettingsStore::OpenFile(path);
            char c = 1;
            if (write(ready[1], &c, 1) != 1) _exit(1);
            if (read(done[0], &c, 1) != 1) _exit(1);
        }
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    std::string movedTo, error;
    EXPECT_FALSE(SettingsStore::MoveAsideForReset(path, movedTo, error));
    EXPECT_NE(error.find("another copy of the game is running"), std::string::npos) << error;
    ASSERT_EQ(write(done[1], &c, 1), 1);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(fs::exists(path));
    ExpectSample(*SettingsStore::OpenFile(path));
}

// Once the game marks frame ends, the writer commits whole frames: what one frame changed reaches
// the file together, never half of it (a crash between two commits would otherwise keep a price
// paid but not the item bought).
TEST_F(StoreFileTest, FramedStoreCommitsOnlyWholeFrames) {
    auto s = SettingsStore::OpenFile(path, 0.02);
    s->EndOfFrame();
    s->SetInt("Credits", 700);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // ten commit intervals
    EXPECT_EQ(QueryOne(path, "SELECT value FROM entries WHERE key = 'Credits'"), "<none>");
    s->SetString("_Purchased_Skin", "Tiger");
    s->EndOfFrame();
    std::string seen;
    for (int i = 0; i < 100 && seen != "700|Tiger"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        seen = QueryOne(path,
                        "SELECT group_concat(value, '|') FROM (SELECT value FROM entries WHERE key IN "
                        "('Credits', '_Purchased_Skin') ORDER BY key)");
        EXPECT_NE(seen, "700") << "half a frame was committed";
    }
    EXPECT_EQ(seen, "700|Tiger");
    // Closing commits even a frame that never ended.
    s->SetInt("Credits", 650);
    s.reset();
    EXPECT_EQ(SettingsStore::OpenFile(path)->GetInt("Credits"), 650);
}

TEST_F(StoreFileTest, StatusTellsWhetherChangesAreSaved) {
    auto memory = SettingsStore::InMemory();
    EXPECT_EQ(memory->status().state, SettingsStore::State::InMemory);
    EXPECT_TRUE(memory->status().path.empty());
    auto file = SettingsStore::OpenFile(path);
    EXPECT_EQ(file->status().state, SettingsStore::State::Persistent);
    EXPECT_EQ(file->status().path, path);
    EXPECT_TRUE(file->status().reason.empty());
}

TEST(StoredSettingsTest, ReadingTheOtherKindIsLoggedOncePerKey) {
    auto s = SettingsStore::InMemory();
    s->SetString("Credits", "lots");
    s->SetInt("_Equiped_Skin", 3);
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->GetInt("Credits", 1000), 1000);
        EXPECT_EQ(s->GetString("_Equiped_Skin", "WhiteShark"), "WhiteShark");
    }
    EXPECT_EQ(log.Count("'Credits' holds a text"), 1);
    EXPECT_EQ(log.Count("'_Equiped_Skin' holds an integer"), 1);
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
