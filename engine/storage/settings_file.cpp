#include "engine/storage/settings_file.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace tb::storage {
namespace {

namespace fs = std::filesystem;

// Why an open failed, and whether the file itself is to blame (then it is moved aside).
struct OpenProblem {
    std::string reason;
    bool fileIsBad = false;
};

// Problems of access, not of the file's content: another process holds it, or it may not be written.
// Such a file is left where it is.
bool IsLockProblem(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_READONLY ||
           primary == SQLITE_PERM;
}

std::string SqliteError(sqlite3* db, int code) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

bool Exec(sqlite3* db, const char* sql, OpenProblem& problem) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    problem.reason = message ? message : sqlite3_errstr(rc);
    problem.fileIsBad = !IsLockProblem(rc);
    sqlite3_free(message);
    return false;
}

// Runs a one-row query and returns its first column as text.
std::optional<std::string> QueryText(sqlite3* db, const char* sql, OpenProblem& problem) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::optional<std::string> result;
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        result = text ? text : "";
    } else {
        problem.reason = SqliteError(db, rc);
        problem.fileIsBad = !IsLockProblem(rc);
    }
    sqlite3_finalize(stmt);
    return result;
}

bool LoadEntries(sqlite3* db, Entries& entries, OpenProblem& problem) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM entries", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER:
                entries[key] = static_cast<int32_t>(sqlite3_column_int64(stmt, 1));
                break;
            case SQLITE_TEXT:
                entries[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                                           static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
                break;
            default:
                Log::Warningf("Stored settings: entry '{}' holds neither an integer nor a text; ignored",
                              key);
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE) return true;
    problem.reason = SqliteError(db, rc);
    problem.fileIsBad = !IsLockProblem(rc);
    return false;
}

sqlite3* TryOpen(const std::string& path, Entries& entries, OpenProblem& problem) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok) {
        problem.reason = SqliteError(db, rc);
        problem.fileIsBad = !IsLockProblem(rc);
    }
    if (ok) sqlite3_busy_timeout(db, 2000);
    ok = ok && Exec(db, "PRAGMA synchronous=FULL", problem);
    if (ok) {
        auto mode = QueryText(db, "PRAGMA journal_mode=WAL", problem);
        ok = mode.has_value();
        if (ok && *mode != "wal") {
            problem = {"the file cannot use a write-ahead journal (" + *mode + ")", false};
            ok = false;
        }
    }
    if (ok) {
        auto check = QueryText(db, "PRAGMA quick_check", problem);
        ok = check.has_value();
        if (ok && *check != "ok") {
            problem = {"integrity check failed: " + *check, true};
            ok = false;
        }
    }
    ok = ok &&
         Exec(db, "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
              problem);
    entries.clear();
    ok = ok && LoadEntries(db, entries, problem);
    if (!ok) {
        sqlite3_close(db);
        entries.clear();
        return nullptr;
    }
    return db;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the file and its journal files to "<path>.unreadable-<time>"; false when it cannot.
bool MoveAside(const std::string& path, std::string& movedTo) {
    movedTo = path + ".unreadable-" + Timestamp();
    for (int n = 2; fs::exists(movedTo); ++n)
        movedTo = path + ".unreadable-" + Timestamp() + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, movedTo, ec);
    if (ec && fs::exists(path)) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix)) fs::rename(path + suffix, movedTo + suffix, ignored);
    }
    return true;
}

}  // namespace

std::unique_ptr<SettingsFile> SettingsFile::Open(const std::string& path, Entries& entries) {
    std::error_code ec;
    auto folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);

    const bool existed = fs::exists(path, ec);
    OpenProblem problem;
    if (sqlite3* db = TryOpen(path, entries, problem))
        return std::unique_ptr<SettingsFile>(new SettingsFile(db));
    if (!existed || !problem.fileIsBad) {
        Log::Errorf("Stored settings: cannot use {} ({}); this run keeps its settings in memory only", path,
                    problem.reason);
        return nullptr;
    }
    std::string movedTo;
    if (!MoveAside(path, movedTo)) {
        Log::Errorf(
            "Stored settings: {} is unreadable ({}) and cannot be moved aside; this run keeps its settings "
            "in memory only",
            path, problem.reason);
        return nullptr;
    }
    Log::Warningf("Stored settings: {} was unreadable ({}); moved it to {} and started from defaults", path,
                  problem.reason, movedTo);
    OpenProblem second;
    if (sqlite3* db = TryOpen(path, entries, second))
        return std::unique_ptr<SettingsFile>(new SettingsFile(db));
    Log::Errorf("Stored settings: cannot create {} ({}); this run keeps its settings in memory only", path,
                second.reason);
    return nullptr;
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
    rc = sqlite3_prepare_v2(db_,
                            "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                            -1, &upsert, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db_, "DELETE FROM entries WHERE key = ?1", -1, &erase, nullptr);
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
