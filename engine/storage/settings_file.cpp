#include "engine/storage/settings_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/store_lock.h"

namespace tb::storage {
namespace {

namespace fs = std::filesystem;

// How long a store waits for another process: SQLite's busy timeout, and the wait for another copy
// of the game to let go of the save folder (one that is just quitting).
constexpr int kWaitMilliseconds = 2000;
// A store full of rubbish should not flood the log: the first few skipped rows are told in full.
constexpr int kNamedSkips = 20;

constexpr const char* kUpsertSql =
    "INSERT INTO entries (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kEraseSql = "DELETE FROM entries WHERE key = ?1";

// How far an attempt to open the file got.
enum class Stage {
    Ready,        // read and writable
    CannotRead,   // the file could not be read for a reason outside it (access, locks, I/O): left alone
    FileIsBad,    // the file opened but failed its checks: to be moved aside
    CannotWrite,  // read, but refuses writes: left alone, its entries used in memory
};

struct Problem {
    Stage stage = Stage::Ready;
    std::string reason;
};

// Codes that blame the file's content. Anything else (busy, locked, read-only, cannot open, I/O, out
// of memory or disk) is about access to the file and never a reason to move it aside.
bool BlamesTheFile(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // our fixed statements only fail to compile against a foreign layout
        case SQLITE_MISMATCH:
        case SQLITE_SCHEMA:
            return true;
        default:
            return false;
    }
}

std::string SqliteError(sqlite3* db, int code) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

// Sets 'problem' for a failed read step; the stage follows from the code.
bool ReadFailed(sqlite3* db, int code, Problem& problem) {
    problem = {BlamesTheFile(code) ? Stage::FileIsBad : Stage::CannotRead, SqliteError(db, code)};
    return false;
}

// Runs a one-row query and returns its first column as text; the error code otherwise.
std::optional<std::string> QueryText(sqlite3* db, const char* sql, int& code) {
    sqlite3_stmt* stmt = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::optional<std::string> result;
    if (code == SQLITE_OK) code = sqlite3_step(stmt);
    if (code == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        result = text ? text : "";
        code = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return result;
}

const char* TypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_TEXT:
            return "a text";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "NULL";
    }
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Names the rows a reader had to skip: the first few with the reason, the rest by key on one line,
// so a store full of rubbish cannot flood the log yet every replaced entry is still named.
class SkippedRows {
public:
    explicit SkippedRows(std::string source) : source_(std::move(source)) {}
    ~SkippedRows() {
        if (count_ > kNamedSkips)
            Log::Warningf(
                "Stored settings: {}: {} more unusable entries skipped, the game uses its defaults: {}",
                source_, count_ - kNamedSkips, rest_);
    }
    void Skip(std::string_view key, const std::string& what) {
        if (++count_ <= kNamedSkips) {
            Log::Warningf("Stored settings: {}: {}; skipped, the game uses its default", source_, what);
        } else if (rest_.size() < kLongestList) {
            if (!rest_.empty()) rest_ += ", ";
            rest_ += key.empty() ? std::string("(no key)") : fmt::format("'{}'", key);
        }
    }

private:
    static constexpr size_t kLongestList = 4000;
    std::string source_;
    std::string rest_;
    int count_ = 0;
};

// Takes one (key, value) row into 'entries' when it holds something the store could have written:
// a text key and a 32-bit integer or a text.
void ReadRow(sqlite3_stmt* stmt, Entries& entries, SkippedRows& skipped) {
    int keyType = sqlite3_column_type(stmt, 0);
    if (keyType != SQLITE_TEXT) {
        skipped.Skip({}, fmt::format("an entry whose key is {}", TypeName(keyType)));
        return;
    }
    std::string key = ColumnText(stmt, 0);
    if (key.empty()) {
        skipped.Skip({}, "an entry with an empty key");
        return;
    }
    int valueType = sqlite3_column_type(stmt, 1);
    if (valueType == SQLITE_INTEGER) {
        int64_t value = sqlite3_column_int64(stmt, 1);
        if (value < INT32_MIN || value > INT32_MAX) {
            skipped.Skip(key, fmt::format("entry '{}' holds {}, beyond 32 bits", key, value));
            return;
        }
        entries[key] = static_cast<int32_t>(value);
    } else if (valueType == SQLITE_TEXT) {
        entries[key] = ColumnText(stmt, 1);
    } else {
        skipped.Skip(key, fmt::format("entry '{}' holds {}", key, TypeName(valueType)));
    }
}

// Reads every row 'sql' yields; the code that ended the scan (SQLITE_DONE when it ran to the end).
int ReadRows(sqlite3* db, const char* sql, Entries& entries, SkippedRows& skipped) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ReadRow(stmt, entries, skipped);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

bool HasEntriesTable(sqlite3* db, Problem& problem) {
    int rc = SQLITE_OK;
    auto count = QueryText(db, "SELECT count(*) FROM sqlite_master WHERE name = 'entries'", rc);
    if (!count) return ReadFailed(db, rc, problem);
    return *count != "0";
}

// SQLite's integrity report runs to a line per damaged cell; the log gets a short form of it.
std::string OneLine(std::string text) {
    constexpr size_t kLongest = 160;
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

// The checks that decide whether the file is sound, then the load.
bool ReadStore(sqlite3* db, const std::string& path, Entries& entries, Problem& problem) {
    int rc = SQLITE_OK;
    auto check = QueryText(db, "PRAGMA quick_check", rc);
    if (!check) return ReadFailed(db, rc, problem);
    if (*check != "ok") {
        problem = {Stage::FileIsBad, "integrity check failed: " + OneLine(*check)};
        return false;
    }
    if (!HasEntriesTable(db, problem)) return problem.stage == Stage::Ready;
    SkippedRows skipped(path);
    rc = ReadRows(db, "SELECT key, value FROM entries", entries, skipped);
    return rc == SQLITE_DONE || ReadFailed(db, rc, problem);
}

bool WriteFailed(sqlite3* db, int code, Problem& problem) {
    problem = {Stage::CannotWrite, SqliteError(db, code)};
    return false;
}

bool Exec(sqlite3* db, const char* sql, Problem& problem) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || WriteFailed(db, rc, problem);
}

// Makes sure commits can work before the game relies on them: the journal, the table, and one
// rolled-back write through the very statements commits use (a read-only file, a view or a foreign
// table without a key all fail here instead of failing every commit of the run).
bool PrepareForWriting(sqlite3* db, const std::string& path, Problem& problem) {
    if (sqlite3_db_readonly(db, "main") == 1) {
        problem = {Stage::CannotWrite, "the file is read-only"};
        return false;
    }
    if (!Exec(db, "PRAGMA synchronous=FULL", problem)) return false;
    int rc = SQLITE_OK;
    auto mode = QueryText(db, "PRAGMA journal_mode=WAL", rc);
    if (!mode) return WriteFailed(db, rc, problem);
    if (*mode != "wal") {
        problem = {Stage::CannotWrite, "the file cannot use a write-ahead journal (" + *mode + ")"};
        return false;
    }
    if (!Exec(db, "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
              problem))
        return false;
    rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_BUSY) {
        // Another program (no copy of the game: the save folder's lock keeps those out) is writing
        // the file right now. That passes; commits wait for it and retry.
        Log::Warningf(
            "Stored settings: {} is being written by another program; saving goes ahead and waits for it",
            path);
        return true;
    }
    if (rc != SQLITE_OK) return WriteFailed(db, rc, problem);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    rc = sqlite3_prepare_v2(db, kUpsertSql, -1, &upsert, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kEraseSql, -1, &erase, nullptr);
    if (rc == SQLITE_OK) {
        // The empty key is one no caller can store, so the trial touches nothing real.
        sqlite3_bind_text(upsert, 1, "", 0, SQLITE_STATIC);
        sqlite3_bind_int64(upsert, 2, 0);
        rc = sqlite3_step(upsert);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) WriteFailed(db, rc, problem);
    sqlite3_finalize(upsert);
    sqlite3_finalize(erase);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

// Opens the file, reads it and readies it for writing. The connection is kept only when Ready.
sqlite3* TryOpen(const std::string& path, Entries& entries, Problem& problem) {
    entries.clear();
    problem = {};
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        ReadFailed(db, rc, problem);
    } else {
        sqlite3_busy_timeout(db, kWaitMilliseconds);
        if (ReadStore(db, path, entries, problem) && PrepareForWriting(db, path, problem)) return db;
    }
    sqlite3_close(db);
    if (problem.stage != Stage::CannotWrite) entries.clear();
    return nullptr;
}

// Whatever rows of a store can be read, for a copy of the game that may not write it. Never fails.
void ReadWhatYouCan(const std::string& path, Entries& entries) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, kWaitMilliseconds);
        SkippedRows skipped(path);
        ReadRows(db, "SELECT key, value FROM entries", entries, skipped);
    }
    sqlite3_close(db);
}

// The rows of a damaged store that still read back. A scan stops at the first damaged page, so the
// keys are also read from the far end backwards, which reaches the rows behind the damage.
Entries Salvage(const std::string& path) {
    // Reading a file in WAL mode makes its journal files; only those it came with are kept beside it.
    std::vector<std::string> madeByReading;
    for (const char* suffix : {"-wal", "-shm"})
        if (!fs::exists(path + suffix)) madeByReading.push_back(path + suffix);
    Entries found;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        SkippedRows skipped(path);
        ReadRows(db, "SELECT key, value FROM entries", found, skipped);
        Entries fromTheEnd;
        ReadRows(db, "SELECT key, value FROM entries ORDER BY key DESC", fromTheEnd, skipped);
        found.merge(fromTheEnd);
    }
    sqlite3_close(db);
    for (auto& made : madeByReading) {
        std::error_code ignored;
        fs::remove(made, ignored);
    }
    return found;
}

// Why an existing file cannot even be opened, leaving SQLite out of it; nullopt when it can be (or
// there is no file yet). Such a file is not damaged and is never moved.
std::optional<std::string> WhyUnopenable(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0) return std::nullopt;  // nothing there: a fresh store
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fmt::format("cannot open {}: {}", path, std::strerror(errno));
    struct stat target {};
    bool regular = fstat(fd, &target) == 0 && S_ISREG(target.st_mode);
    close(fd);
    if (!regular) return fmt::format("{} is not a regular file", path);
    return std::nullopt;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the file and its journal files to "<path>.<why>-<time>"; false when it cannot. The journal
// files go with it: a fresh file beside a stale write-ahead log would replay the old entries into it.
bool MoveAside(const std::string& path, const std::string& why, std::string& movedTo) {
    movedTo = path + "." + why + "-" + Timestamp();
    for (int n = 2; fs::exists(movedTo); ++n)
        movedTo = path + "." + why + "-" + Timestamp() + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, movedTo, ec);
    if (ec && fs::exists(path)) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix)) fs::rename(path + suffix, movedTo + suffix, ignored);
    }
    return true;
}

std::unique_ptr<SettingsFile> NotThisRun(std::string& whyNot, std::string reason) {
    Log::Errorf("Stored settings: {}; this run keeps its settings in memory only and saves nothing", reason);
    whyNot = std::move(reason);
    return nullptr;
}

}  // namespace

bool SettingsFile::Reset(const std::string& path, std::string& movedTo, std::string& error) {
    movedTo.clear();
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;  // nothing stored yet: already fresh
    StoreLock::Outcome lockOutcome{};
    auto lock = StoreLock::Acquire(path + ".lock", std::chrono::milliseconds(kWaitMilliseconds), lockOutcome);
    if (lockOutcome == StoreLock::Outcome::HeldElsewhere) {
        error = fmt::format("another copy of the game is running on the save folder {}",
                            fs::path(path).parent_path().string());
        return false;
    }
    if (MoveAside(path, "reset", movedTo)) return true;
    error = fmt::format("{} cannot be moved aside", path);
    return false;
}

SettingsFile::SettingsFile(sqlite3* db, std::unique_ptr<StoreLock> lock) : db_(db), lock_(std::move(lock)) {}

std::unique_ptr<SettingsFile> SettingsFile::Open(const std::string& path, Entries& entries,
                                                 std::string& whyNot) {
    entries.clear();
    whyNot.clear();
    std::error_code ec;
    auto folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);

    StoreLock::Outcome lockOutcome{};
    auto lock = StoreLock::Acquire(path + ".lock", std::chrono::milliseconds(kWaitMilliseconds), lockOutcome);
    if (lockOutcome == StoreLock::Outcome::HeldElsewhere) {
        ReadWhatYouCan(path, entries);  // the player still sees their progress
        return NotThisRun(whyNot, fmt::format("another copy of the game is running on the save folder {}",
                                              folder.string()));
    }
    if (auto why = WhyUnopenable(path)) return NotThisRun(whyNot, *why + "; the file is left as it is");

    Problem problem;
    if (sqlite3* db = TryOpen(path, entries, problem))
        return std::unique_ptr<SettingsFile>(new SettingsFile(db, std::move(lock)));
    if (problem.stage == Stage::CannotWrite)
        return NotThisRun(whyNot, fmt::format("{} refuses writes ({})", path, problem.reason));
    if (problem.stage == Stage::CannotRead)
        return NotThisRun(whyNot,
                          fmt::format("cannot use {} ({}); the file is left as it is", path, problem.reason));

    std::string movedTo;
    if (!MoveAside(path, "unreadable", movedTo))
        return NotThisRun(
            whyNot, fmt::format("{} is unreadable ({}) and cannot be moved aside", path, problem.reason));
    Entries salvaged = Salvage(movedTo);
    Log::Warningf(
        "Stored settings: {} was unreadable ({}); moved it to {}, kept the {} entries that still read "
        "back, the rest start from defaults",
        path, problem.reason, movedTo, salvaged.size());
    sqlite3* db = TryOpen(path, entries, problem);
    entries = salvaged;
    if (!db) return NotThisRun(whyNot, fmt::format("cannot create {} ({})", path, problem.reason));
    auto file = std::unique_ptr<SettingsFile>(new SettingsFile(db, std::move(lock)));
    Changes carried;
    for (auto& [key, value] : salvaged) carried.emplace(key, value);
    std::string error;
    if (!file->Commit(carried, error))
        return NotThisRun(whyNot, fmt::format("cannot write {} ({})", path, error));
    return file;
}

SettingsFile::~SettingsFile() {
    sqlite3_close(db_);
}

bool SettingsFile::Commit(const Changes& changes, std::string& error) {
    if (changes.empty()) return true;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    auto fail = [&](int rc) {
        error = SqliteError(db_, rc);
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_prepare_v2(db_, kUpsertSql, -1, &upsert, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kEraseSql, -1, &erase, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    for (auto& [key, value] : changes) {
        sqlite3_stmt* stmt = value ? upsert : erase;
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            if (auto* i = std::get_if<int32_t>(&*value))
                sqlite3_bind_int64(stmt, 2, *i);
            else {
                auto& text = std::get<std::string>(*value);
                sqlite3_bind_text(stmt, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) return fail(rc);
    }
    sqlite3_finalize(upsert);
    sqlite3_finalize(erase);
    upsert = erase = nullptr;
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return true;
}

}  // namespace tb::storage
